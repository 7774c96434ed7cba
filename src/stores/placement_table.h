// The placements as the settings table holds them: one "name", "tl" and "br" entry each, in list
// order, and the lines that name their placement (placement_lines.h) where a placement has a
// monitor set, is maximized or fits one program's windows alone.
#pragma once

#include "settings/settings_table.h"
#include "stores/placement_store.h"

namespace tarnwick {

// Fills `placements` from the table's entries. A placement whose corner is missing (a file edited
// by hand) or does not read as a point gets (0,0) there; one whose set, mark or program no line
// surely gives belongs to every set, is not maximized and fits every program.
void readPlacements(const SettingsTable& table, PlacementStore& placements);

// Replaces the table's placement entries with `placements`.
void writePlacements(SettingsTable& table, const PlacementStore& placements);

} // namespace tarnwick

// The placements as the settings table holds them: one "name", "tl", "br" and "monitors" entry
// each, in list order.
#pragma once

#include "settings/settings_table.h"
#include "stores/placement_store.h"

namespace tarnwick {

// Fills `placements` from the table's entries. A placement whose corner is missing (a file edited
// by hand) or does not read as a point gets (0,0) there; one without a "monitors" entry belongs to
// every set.
void readPlacements(const SettingsTable& table, PlacementStore& placements);

// Replaces the table's placement entries with `placements`.
void writePlacements(SettingsTable& table, const PlacementStore& placements);

} // namespace tarnwick

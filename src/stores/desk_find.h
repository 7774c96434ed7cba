// Finding a placement with the monitors present in mind: of the placements that fit a title, those
// stored on the current set come first, then those of every set. Placements of another set are
// taken only where the user asks by hand and no other fits.
#pragma once

#include "stores/monitor_set.h"
#include "stores/placement_store.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace tarnwick {

enum class DeskReach {
    presentSet, // what moves by itself (apply on open, Apply all): the current set and every set
    anySet,     // what the user asks for by hand: then another set's, as a last resort
};

// The placement a window titled `title` goes into on `current`: PlacementStore::find's rule (exact
// names before patterns, oldest first) within the current set, then every set, then, for
// DeskReach::anySet, the other sets.
std::optional<std::size_t> findOnDesk(const PlacementStore& placements, std::string_view title,
                                      const MonitorSet& current, DeskReach reach);

// The oldest placement named exactly `name` of the current set, else of every set (the one that
// storing `name` again on `current` replaces), else, for DeskReach::anySet, of another set.
std::optional<std::size_t> findNamedOnDesk(const PlacementStore& placements, std::string_view name,
                                           const MonitorSet& current,
                                           DeskReach reach = DeskReach::presentSet);

} // namespace tarnwick

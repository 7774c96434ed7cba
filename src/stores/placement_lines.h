// The lines a placement gains beside its "name", "tl" and "br" lines ("monitorsof",
// "maximizedof", "programof"): each names the placement it belongs to by that placement's corners and name,
// so that an older Tarnwick, which keeps lines it does not know as they stand, cannot shift them
// onto another placement by removing or adding one. A line whose placement is gone, or whose
// placement cannot be told apart from another of the same corners and name, gives nothing.
#pragma once

#include "settings/settings_table.h"
#include "stores/placement_store.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

// A placement's corners and name, as its own three lines hold them.
struct PlacementIdentity {
    Point topLeft;
    Point bottomRight;
    std::string name;
};

bool operator==(const PlacementIdentity& a, const PlacementIdentity& b);

PlacementIdentity identityOf(const Placement& placement);

// One such line's value: `(10,20) (810,620) "Editor" value`, the name in double quotes with each
// quote in it doubled, the value after one space (none when it is empty).
struct PlacementLine {
    PlacementIdentity placement;
    std::string value;
};

std::string placementLineText(const PlacementLine& line);

// None when `text` is not placementLineText's form.
std::optional<PlacementLine> readPlacementLine(std::string_view text);

// The values that `key`'s lines give the placements, one for each position; none where no line
// is sure to be that placement's. The lines of one corners and name go to the placements of the
// same, in order, only when there are as many of each: after an older version removed or added
// one of two look-alikes, no line can be told to be whose.
std::vector<std::optional<std::string>> readPlacementLines(const SettingsTable& table, std::string_view key,
                                                           const std::vector<Placement>& placements);

// Replaces `key`'s lines with one for each placement that `valueOf` gives a value, and for each
// placement that looks like such a one (same corners and name) one with `neutral`, so that the
// look-alikes' lines still line up when they are read.
void writePlacementLines(SettingsTable& table, std::string_view key, const PlacementStore& placements,
                         const std::function<std::optional<std::string>(const Placement&)>& valueOf,
                         std::string_view neutral);

} // namespace tarnwick

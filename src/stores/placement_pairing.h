// Several windows of one title and several placements of that name: which window goes where.
// The windows are paired with the placements so that they move least in all, no two windows
// sharing a placement while another stays empty; windows beyond the placements' count are left
// over. Worked out per name, so the cost grows with the windows and placements of one name, not
// with the whole list.
#pragma once

#include "stores/monitor_set.h"
#include "stores/placement_store.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

// How far a window's rectangle is from a placement's: the sum of the distances of their four
// edges, so that a window of another size at the same spot is still near. Each is taken as the
// rectangle between its corners (orderedRect), as a placement written bottom right first is applied.
long long rectDistance(const PlacementRect& a, const PlacementRect& b);

// How well a placement suits a window besides its distance: one of the window's own program, one
// for any program, or one it may not take (another program's).
enum class Suit { own, any, barred };
using SuitOf = std::function<Suit(std::size_t window, std::size_t placement)>;

// How `placement` suits a window of `program` (fitsProgram): a window without a program known
// finds every placement its own.
Suit suitOf(const Placement& placement, std::string_view program);

// For each of `windows`, the index into `placements` it goes to; `unpaired` for a window left
// over once every placement is taken. Of all pairings, the one whose distances (rectDistance) add
// up to least; between pairings that move the windows equally far, the earlier windows take the
// earlier placements. A single window takes its nearest placement. With `suit`, no window takes a
// placement barred to it, and as many as can take one of their own program before distance counts.
inline constexpr std::size_t unpaired = static_cast<std::size_t>(-1);
std::vector<std::size_t> pairByDistance(const std::vector<PlacementRect>& windows,
                                        const std::vector<PlacementRect>& placements,
                                        const SuitOf& suit = {});

// A window to be paired: the name of the placements it may take, where it is now and its program
// (empty: none known, and every placement of the name fits it).
struct NamedWindow {
    std::string name;
    PlacementRect rect{};
    std::string program{};
};

// For each of `windows`, the position in `store` of the placement of its name it goes to, by
// pairByDistance within each name among the placements that may be taken on `current`
// (positionsNamedOnDesk), each window's own program's first and another program's never
// (fitsProgram); `unpaired` when its name has none, or every one went to a nearer window.
std::vector<std::size_t> pairWithPlacements(const PlacementStore& store,
                                            const std::vector<NamedWindow>& windows,
                                            const MonitorSet& current);

} // namespace tarnwick

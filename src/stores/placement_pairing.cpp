#include "stores/placement_pairing.h"

#include "stores/desk_find.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

namespace tarnwick {

namespace {

struct Pair {
    long long distance;
    std::size_t window;
    std::size_t placement;
};

bool nearerFirst(const Pair& a, const Pair& b)
{
    if (a.distance != b.distance)
        return a.distance < b.distance;
    if (a.window != b.window)
        return a.window < b.window;
    return a.placement < b.placement;
}

long long edgeDistance(long a, long b)
{
    return std::llabs(static_cast<long long>(a) - b);
}

} // namespace

long long rectDistance(const PlacementRect& a, const PlacementRect& b)
{
    return edgeDistance(a.left, b.left) + edgeDistance(a.top, b.top) + edgeDistance(a.right, b.right) +
           edgeDistance(a.bottom, b.bottom);
}

std::vector<std::size_t> pairByDistance(const std::vector<PlacementRect>& windows,
                                        const std::vector<PlacementRect>& placements)
{
    std::vector<std::size_t> seats(windows.size(), unpaired);
    if (windows.empty() || placements.empty())
        return seats;
    if (windows.size() == 1) {
        // Nothing to share out: the first placement, as the double click finds it.
        seats[0] = 0;
        return seats;
    }
    std::vector<Pair> pairs;
    pairs.reserve(windows.size() * placements.size());
    for (std::size_t w = 0; w < windows.size(); ++w) {
        for (std::size_t p = 0; p < placements.size(); ++p)
            pairs.push_back({rectDistance(windows[w], placements[p]), w, p});
    }
    std::sort(pairs.begin(), pairs.end(), nearerFirst);
    std::vector<bool> taken(placements.size(), false);
    std::size_t left = std::min(windows.size(), placements.size());
    for (const Pair& pair : pairs) {
        if (left == 0)
            break;
        if (seats[pair.window] != unpaired || taken[pair.placement])
            continue;
        seats[pair.window] = pair.placement;
        taken[pair.placement] = true;
        --left;
    }
    return seats;
}

std::vector<std::size_t> pairWithPlacements(const PlacementStore& store,
                                            const std::vector<NamedWindow>& windows,
                                            const MonitorSet& current)
{
    std::vector<std::size_t> seats(windows.size(), unpaired);
    // The windows of each name, in the order given (the store's own kind of map: one less in the
    // program).
    std::unordered_map<std::string, std::vector<std::size_t>> byName;
    for (std::size_t i = 0; i < windows.size(); ++i)
        byName[windows[i].name].push_back(i);
    std::vector<PlacementRect> windowRects;
    std::vector<PlacementRect> placementRects;
    for (const auto& [name, members] : byName) {
        const std::vector<std::size_t> positions = positionsNamedOnDesk(store, name, current);
        if (positions.empty())
            continue;
        windowRects.clear();
        placementRects.clear();
        for (std::size_t member : members)
            windowRects.push_back(windows[member].rect);
        for (std::size_t position : positions)
            placementRects.push_back(store[position].rect);
        const std::vector<std::size_t> paired = pairByDistance(windowRects, placementRects);
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (paired[i] != unpaired)
                seats[members[i]] = positions[paired[i]];
        }
    }
    return seats;
}

} // namespace tarnwick

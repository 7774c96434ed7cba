#include "stores/placement_pairing.h"

#include "stores/desk_find.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <unordered_map>

namespace tarnwick {

namespace {

long long edgeDistance(long a, long b)
{
    return std::llabs(static_cast<long long>(a) - b);
}

long long orderedDistance(const PlacementRect& a, const PlacementRect& b)
{
    return edgeDistance(a.left, b.left) + edgeDistance(a.top, b.top) + edgeDistance(a.right, b.right) +
           edgeDistance(a.bottom, b.bottom);
}

// What a pairing costs: the windows put where they may not go first, then those of a program put
// into a placement for any program, then the distance moved, then an order that settles a tie
// between pairings of the same distance. Adding and comparing the numbers apart keeps each exact,
// where one number scaled to hold them all could overflow with far coordinates.
struct Cost {
    long long barred = 0;
    long long foreign = 0;
    long long distance = 0;
    long long order = 0;
};

Cost operator+(const Cost& a, const Cost& b)
{
    return {a.barred + b.barred, a.foreign + b.foreign, a.distance + b.distance, a.order + b.order};
}

Cost operator-(const Cost& a, const Cost& b)
{
    return {a.barred - b.barred, a.foreign - b.foreign, a.distance - b.distance, a.order - b.order};
}

bool operator<(const Cost& a, const Cost& b)
{
    if (a.barred != b.barred)
        return a.barred < b.barred;
    if (a.foreign != b.foreign)
        return a.foreign < b.foreign;
    return a.distance != b.distance ? a.distance < b.distance : a.order < b.order;
}

// More than any pairing costs: more barred pairs than a list has windows.
constexpr Cost unreachable{std::numeric_limits<long long>::max() / 4, 0, 0, 0};

// The assignment of least total cost of `rows` to distinct columns (rows <= columns), by the
// Hungarian method with potentials: each row in turn is added along the cheapest path of
// reassignments, which costs rows * rows * columns steps at most. Returns the column of each row.
template <typename CostOf>
std::vector<std::size_t> leastCostAssignment(std::size_t rows, std::size_t columns, CostOf cost)
{
    // Rows and columns count from 1 here; column 0 holds the row being added.
    std::vector<Cost> rowPotential(rows + 1), columnPotential(columns + 1);
    std::vector<std::size_t> rowOf(columns + 1, 0), previous(columns + 1, 0);
    std::vector<Cost> slack(columns + 1);
    std::vector<bool> reached(columns + 1);
    for (std::size_t row = 1; row <= rows; ++row) {
        rowOf[0] = row;
        std::size_t column = 0;
        std::fill(slack.begin(), slack.end(), unreachable);
        std::fill(reached.begin(), reached.end(), false);
        do {
            reached[column] = true;
            const std::size_t from = rowOf[column];
            Cost step = unreachable;
            std::size_t next = 0;
            for (std::size_t j = 1; j <= columns; ++j) {
                if (reached[j])
                    continue;
                const Cost reduced = cost(from - 1, j - 1) - rowPotential[from] - columnPotential[j];
                if (reduced < slack[j]) {
                    slack[j] = reduced;
                    previous[j] = column;
                }
                if (slack[j] < step) {
                    step = slack[j];
                    next = j;
                }
            }
            for (std::size_t j = 0; j <= columns; ++j) {
                if (reached[j]) {
                    rowPotential[rowOf[j]] = rowPotential[rowOf[j]] + step;
                    columnPotential[j] = columnPotential[j] - step;
                } else {
                    slack[j] = slack[j] - step;
                }
            }
            column = next;
        } while (rowOf[column] != 0);
        // Along the path back, each column takes the row that reached it.
        do {
            const std::size_t before = previous[column];
            rowOf[column] = rowOf[before];
            column = before;
        } while (column != 0);
    }
    std::vector<std::size_t> columnOfRow(rows, unpaired);
    for (std::size_t j = 1; j <= columns; ++j) {
        if (rowOf[j] != 0)
            columnOfRow[rowOf[j] - 1] = j - 1;
    }
    return columnOfRow;
}

} // namespace

Suit suitOf(const Placement& placement, std::string_view program)
{
    if (!fitsProgram(placement, program))
        return Suit::barred;
    return placement.program.empty() && !program.empty() ? Suit::any : Suit::own;
}

long long rectDistance(const PlacementRect& a, const PlacementRect& b)
{
    return orderedDistance(orderedRect(a), orderedRect(b));
}

std::vector<std::size_t> pairByDistance(const std::vector<PlacementRect>& windows,
                                        const std::vector<PlacementRect>& placements, const SuitOf& suit)
{
    std::vector<std::size_t> seats(windows.size(), unpaired);
    if (windows.empty() || placements.empty())
        return seats;
    const std::size_t windowCount = windows.size(), placementCount = placements.size();
    std::vector<PlacementRect> windowRects(windowCount), placementRects(placementCount);
    std::transform(windows.begin(), windows.end(), windowRects.begin(), orderedRect);
    std::transform(placements.begin(), placements.end(), placementRects.begin(), orderedRect);
    // Between pairings of one distance, the one where earlier windows sit at earlier placements (a
    // placement's position weighs more the earlier its window is) and, of more windows than
    // placements, the earlier windows are the ones placed.
    const auto cost = [&](std::size_t window, std::size_t placement) {
        const long long order =
            static_cast<long long>(window) +
            static_cast<long long>(placement) * static_cast<long long>(windowCount - window);
        const Suit suits = suit ? suit(window, placement) : Suit::own;
        // A barred pair is no pair: the window ends unpaired, and how far it is from that placement
        // must not steer where the others go.
        if (suits == Suit::barred)
            return Cost{1, 0, 0, 0};
        return Cost{0, suits == Suit::any, orderedDistance(windowRects[window], placementRects[placement]),
                    order};
    };
    if (windowCount <= placementCount) {
        seats = leastCostAssignment(windowCount, placementCount, cost);
    } else {
        // More windows than placements: each placement takes a window, and the rest are left over.
        const std::vector<std::size_t> windowOf =
            leastCostAssignment(placementCount, windowCount, [&](std::size_t placement, std::size_t window) {
                return cost(window, placement);
            });
        for (std::size_t placement = 0; placement < placementCount; ++placement)
            seats[windowOf[placement]] = placement;
    }
    // Where too few may take what is left, the least cost still seats some where they may not go.
    for (std::size_t window = 0; window < windowCount; ++window) {
        if (seats[window] != unpaired && suit && suit(window, seats[window]) == Suit::barred)
            seats[window] = unpaired;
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
    for (const auto& group : byName) {
        // Named apart rather than bound in the loop: C++17 lets no lambda capture a structured binding.
        const std::vector<std::size_t>& members = group.second;
        const std::vector<std::size_t> positions = positionsNamedOnDesk(store, group.first, current);
        if (positions.empty())
            continue;
        windowRects.clear();
        placementRects.clear();
        for (std::size_t member : members)
            windowRects.push_back(windows[member].rect);
        for (std::size_t position : positions)
            placementRects.push_back(store[position].rect);
        const auto suit = [&](std::size_t window, std::size_t placement) {
            return suitOf(store[positions[placement]], windows[members[window]].program);
        };
        const std::vector<std::size_t> paired = pairByDistance(windowRects, placementRects, suit);
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (paired[i] != unpaired)
                seats[members[i]] = positions[paired[i]];
        }
    }
    return seats;
}

} // namespace tarnwick

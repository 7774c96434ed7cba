// Several windows of one title against several placements of that name.
#include "stores/placement_pairing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using tarnwick::PlacementRect;
using tarnwick::PlacementStore;
using tarnwick::unpaired;

PlacementRect at(long left, long top)
{
    return {left, top, left + 400, top + 300};
}

TEST(PlacementPairing, WindowsTakeThePlacementsThatMoveThemLeastInAll)
{
    const std::size_t none = unpaired;
    struct Case {
        const char* what;
        std::vector<PlacementRect> windows, placements;
        std::vector<std::size_t> expected;
    };
    const Case cases[] = {
        {"two windows, each nearest a placement of its own",
         {at(900, 0), at(10, 0)},
         {at(0, 0), at(1000, 0)},
         {1, 0}},
        {"two windows near the first placement: the nearer keeps it, the other takes the second",
         {at(30, 0), at(5, 0)},
         {at(0, 0), at(1000, 0)},
         {1, 0}},
        {"three windows, two placements: the farthest is left over",
         {at(0, 0), at(2000, 0), at(990, 0)},
         {at(0, 0), at(1000, 0)},
         {0, none, 1}},
        {"equidistant windows: the earlier window first",
         {at(500, 0), at(500, 0)},
         {at(0, 0), at(1000, 0)},
         {0, 1}},
        {"equidistant placements: the earlier placement first",
         {at(500, 0), at(500, 100)},
         {at(0, 0), at(1000, 0)},
         {0, 1}},
        {"a window of another size at a placement's spot is nearest it",
         {{1000, 0, 1100, 50}, {0, 0, 800, 600}},
         {at(0, 0), at(1000, 0)},
         {1, 0}},
        {"one window sitting on the second placement keeps it", {at(1000, 0)}, {at(0, 0), at(1000, 0)}, {1}},
        {"the nearest pair first would send the far window across the near one: 850 against 550",
         {at(450, 0), at(0, 0)},
         {at(300, 0), at(700, 0)},
         {1, 0}},
        {"a window on a placement written bottom right first is at that placement",
         {{0, 0, 400, 400}},
         {{300, 300, 700, 700}, {400, 400, 0, 0}},
         {1}},
        {"a window whose corners come the other way round is measured the same way",
         {{400, 400, 0, 0}},
         {{300, 300, 700, 700}, {0, 0, 400, 400}},
         {1}},
        {"equidistant windows, one placement: the earlier window takes it",
         {at(500, 0), at(1500, 0)},
         {at(1000, 0)},
         {0, none}},
        {"two windows, one placement: the nearer takes it", {at(900, 0), at(10, 0)}, {at(0, 0)}, {none, 0}},
        {"no placement", {at(0, 0), at(1, 1)}, {}, {none, none}},
        {"far coordinates do not overflow",
         {{-2147483647 - 1, 0, 2147483647, 1}, at(0, 0)},
         {at(0, 0), {-2147483647 - 1, 0, 2147483647, 1}},
         {1, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, tarnwick::pairByDistance(c.windows, c.placements)) << c.what;
}

// The total distance of a pairing, and the least of all pairings found by trying every one.
long long totalDistance(const std::vector<PlacementRect>& windows,
                        const std::vector<PlacementRect>& placements, const std::vector<std::size_t>& seats)
{
    long long total = 0;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (seats[i] != unpaired)
            total += tarnwick::rectDistance(windows[i], placements[seats[i]]);
    }
    return total;
}

long long leastByTryingAll(const std::vector<PlacementRect>& windows,
                           const std::vector<PlacementRect>& placements, std::vector<std::size_t>& seats,
                           std::vector<bool>& taken, std::size_t window)
{
    if (window == windows.size())
        return totalDistance(windows, placements, seats);
    long long least = -1;
    const std::size_t left = windows.size() - window;
    std::size_t free = 0;
    for (bool t : taken)
        free += t ? 0 : 1;
    // Left over only while the windows still to come outnumber the free placements.
    if (left > free) {
        seats[window] = unpaired;
        least = leastByTryingAll(windows, placements, seats, taken, window + 1);
    }
    for (std::size_t p = 0; p < placements.size(); ++p) {
        if (taken[p])
            continue;
        taken[p] = true;
        seats[window] = p;
        const long long total = leastByTryingAll(windows, placements, seats, taken, window + 1);
        if (least < 0 || total < least)
            least = total;
        taken[p] = false;
    }
    return least;
}

TEST(PlacementPairing, RandomDesksArePairedAtTheLeastTotalDistance)
{
    std::mt19937 random(40);
    std::uniform_int_distribution<long> coordinate(-500, 2500), size(100, 900), count(1, 5);
    const auto randomRects = [&](long n) {
        std::vector<PlacementRect> rects;
        for (long i = 0; i < n; ++i) {
            const long left = coordinate(random), top = coordinate(random);
            rects.push_back({left, top, left + size(random), top + size(random)});
        }
        return rects;
    };
    for (int desk = 0; desk < 300; ++desk) {
        const std::vector<PlacementRect> windows = randomRects(count(random)),
                                         placements = randomRects(count(random));
        const std::vector<std::size_t> seats = tarnwick::pairByDistance(windows, placements);
        std::vector<std::size_t> tried(windows.size(), unpaired);
        std::vector<bool> taken(placements.size(), false);
        const long long least = leastByTryingAll(windows, placements, tried, taken, 0);
        EXPECT_EQ(least, totalDistance(windows, placements, seats))
            << "desk " << desk << ": " << windows.size() << " windows, " << placements.size()
            << " placements";
        std::vector<std::size_t> used;
        for (std::size_t seat : seats) {
            if (seat != unpaired)
                used.push_back(seat);
        }
        std::sort(used.begin(), used.end());
        EXPECT_EQ(std::min(windows.size(), placements.size()), used.size())
            << "desk " << desk << ": every window or every placement is paired";
        EXPECT_TRUE(std::adjacent_find(used.begin(), used.end()) == used.end())
            << "desk " << desk << ": a placement taken twice";
    }
}

TEST(PlacementPairing, WindowsShareOutThePlacementsOfTheirOwnNameAndDeskOnly)
{
    const tarnwick::MonitorSet laptop = tarnwick::makeMonitorSet({{0, 0, 1920, 1080}}, 0);
    const tarnwick::MonitorSet docked =
        tarnwick::makeMonitorSet({{0, 0, 1920, 1080}, {1920, 0, 3840, 1080}}, 0);
    PlacementStore store;
    store.add({"Notes", at(0, 0)});                              // 0
    store.add({"Mail", at(1000, 0)});                            // 1
    store.add({"Notes", at(990, 0), tarnwick::deskOf(docked)});  // 2: another desk's
    store.add({"Notes", at(1000, 0), tarnwick::deskOf(laptop)}); // 3
    store.add({"Other", at(2000, 0)});                           // 4
    store.add({"* - Pad", at(0, 500)});                          // 5
    store.add({"* - Pad", at(900, 500)});                        // 6
    const std::vector<tarnwick::NamedWindow> windows = {
        {"Notes", at(990, 0)}, {"Notes", at(10, 0)},      {"Notes", at(3000, 0)}, {"Mail", at(0, 0)},
        {"Unknown", at(0, 0)}, {"* - Pad", at(880, 500)}, {"* - Pad", at(0, 490)}};
    const std::vector<std::size_t> expected = {3, 0, unpaired, 1, unpaired, 6, 5};
    EXPECT_EQ(expected, tarnwick::pairWithPlacements(store, windows, laptop))
        << "Notes pair among 0 and 3 (2 is the docked desk's) with one left over; Mail is alone at its one "
           "placement; Other is untouched; a name with * pairs like any other";
}

} // namespace

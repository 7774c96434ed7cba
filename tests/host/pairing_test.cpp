// Several windows of one title against several placements of that name.
#include "stores/placement_pairing.h"

#include <gtest/gtest.h>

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

TEST(PlacementPairing, EachWindowTakesTheNearestPlacementNoNearerWindowHasTaken)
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
        {"one window goes to the first placement, however near the others",
         {at(1000, 0)},
         {at(0, 0), at(1000, 0)},
         {0}},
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

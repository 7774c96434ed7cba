// The watch of new windows while they settle: when a watched window is placed (again), and that
// the watch stays bounded and lets go of windows whose time is over or that are gone.
#include "app/settling_watch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace {

using tarnwick::PlacementRect;
using tarnwick::SettlingWatch;

void* window(std::uintptr_t number)
{
    return reinterpret_cast<void*>(number);
}

PlacementRect elsewhere()
{
    return {0, 0, 50, 50};
}

TEST(SettlingWatch, AWindowIsPlacedWhenReadyAndOnceMoreWhenItsProgramMovesIt)
{
    SettlingWatch watch;
    ASSERT_TRUE(tarnwick::startWatching(watch, window(1), 1000));
    tarnwick::WatchedWindow* watched = tarnwick::watchedWindow(watch, window(1));
    ASSERT_NE(nullptr, watched);
    EXPECT_EQ(1000u + tarnwick::settlingMilliseconds, watched->until);
    const PlacementRect placed{10, 20, 410, 320}, opened{300, 320, 700, 620};
    EXPECT_TRUE(tarnwick::needsPlacing(*watched, opened, placed)) << "not placed yet";
    tarnwick::notePlaced(*watched, opened, placed);
    EXPECT_FALSE(tarnwick::needsPlacing(*watched, placed, placed)) << "where it was put";
    EXPECT_TRUE(tarnwick::needsPlacing(*watched, opened, placed)) << "its program moved it back";
    tarnwick::notePlaced(*watched, opened, placed);
    EXPECT_FALSE(tarnwick::needsPlacing(*watched, elsewhere(), placed)) << "twice in all, then it is left";

    // Created again with the same handle: a new window, watched from the start.
    ASSERT_TRUE(tarnwick::startWatching(watch, window(1), 2000));
    EXPECT_EQ(1u, watch.windows.size());
    EXPECT_TRUE(tarnwick::needsPlacing(*tarnwick::watchedWindow(watch, window(1)), opened, placed));
    tarnwick::stopWatching(watch, window(1));
    EXPECT_EQ(nullptr, tarnwick::watchedWindow(watch, window(1))) << "a drag ends the watch";
}

// Looks at a window placed once from `opened` to `placed`, in order; each says where the window
// was and where its title's placement would put it, and whether it is placed again then.
TEST(SettlingWatch, APendingMoveIsNotTheProgramsAndANewTitlesPlacementIsTaken)
{
    const PlacementRect placed{10, 20, 410, 320}, opened{300, 320, 700, 620}, other{500, 0, 900, 300};
    struct Look {
        PlacementRect current, target;
        bool placesAgain;
    };
    struct Case {
        const char* what;
        std::vector<Look> looks;
    };
    const Case cases[] = {
        {"a busy program: where it opened until the move lands, then moved back by its program",
         {{opened, placed, false}, {opened, placed, false}, {placed, placed, false}, {opened, placed, true}}},
        {"moved by its program before the move was seen to land, elsewhere", {{elsewhere(), placed, true}}},
        {"renamed to a title of another placement, wherever it is", {{placed, other, true}}},
        {"renamed while the first move is still pending", {{opened, other, true}}},
        {"a title of the same placement again", {{placed, placed, false}, {placed, placed, false}}},
    };
    for (const Case& c : cases) {
        SettlingWatch watch;
        tarnwick::startWatching(watch, window(1), 0);
        tarnwick::WatchedWindow& watched = *tarnwick::watchedWindow(watch, window(1));
        tarnwick::notePlaced(watched, opened, placed);
        for (std::size_t i = 0; i < c.looks.size(); ++i) {
            const Look& look = c.looks[i];
            EXPECT_EQ(look.placesAgain, tarnwick::needsPlacing(watched, look.current, look.target))
                << c.what << ", look " << i;
        }
    }
}

std::set<std::uintptr_t> live;

bool isAlive(void* handle)
{
    return live.count(reinterpret_cast<std::uintptr_t>(handle)) != 0;
}

TEST(SettlingWatch, StaysBoundedAndLetsGoOfSettledAndClosedWindows)
{
    SettlingWatch watch;
    live.clear();
    for (std::uintptr_t i = 1; i <= tarnwick::settlingWatchBound; ++i) {
        ASSERT_TRUE(tarnwick::startWatching(watch, window(i), i)) << i;
        live.insert(i);
    }
    EXPECT_FALSE(tarnwick::startWatching(watch, window(1000), 100)) << "a burst beyond the bound";
    EXPECT_EQ(tarnwick::settlingWatchBound, watch.windows.size());

    live.erase(2); // closed
    tarnwick::dropSettled(watch, 10 + tarnwick::settlingMilliseconds, isAlive);
    // Windows 1 to 10 have had their time (their "now" was their number); 2 is gone as well.
    EXPECT_EQ(tarnwick::settlingWatchBound - 10, watch.windows.size());
    EXPECT_EQ(nullptr, tarnwick::watchedWindow(watch, window(10)));
    EXPECT_NE(nullptr, tarnwick::watchedWindow(watch, window(11)));
    EXPECT_TRUE(tarnwick::startWatching(watch, window(1000), 100)) << "room again";
    tarnwick::dropSettled(watch, 1'000'000, isAlive);
    EXPECT_TRUE(watch.windows.empty());
}

} // namespace

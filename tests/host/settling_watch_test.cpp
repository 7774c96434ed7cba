// The watch of new windows while they settle: when a watched window is placed (again), and that
// the watch stays bounded and lets go of windows whose time is over or that are gone.
#include "app/settling_watch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

namespace {

using tarnwick::PlacementRect;
using tarnwick::SettlingWatch;

void* window(std::uintptr_t number)
{
    return reinterpret_cast<void*>(number);
}

TEST(SettlingWatch, AWindowIsPlacedWhenReadyAndOnceMoreWhenItsProgramMovesIt)
{
    SettlingWatch watch;
    ASSERT_TRUE(tarnwick::startWatching(watch, window(1), 1000));
    tarnwick::WatchedWindow* watched = tarnwick::watchedWindow(watch, window(1));
    ASSERT_NE(nullptr, watched);
    EXPECT_EQ(1000u + tarnwick::settlingMilliseconds, watched->until);
    const PlacementRect placed{10, 20, 410, 320}, elsewhere{300, 320, 700, 620};
    EXPECT_TRUE(tarnwick::needsPlacing(*watched, elsewhere)) << "not placed yet";
    tarnwick::notePlaced(*watched, placed);
    EXPECT_FALSE(tarnwick::needsPlacing(*watched, placed)) << "where it was put";
    EXPECT_TRUE(tarnwick::needsPlacing(*watched, elsewhere)) << "its program moved it";
    tarnwick::notePlaced(*watched, placed);
    EXPECT_FALSE(tarnwick::needsPlacing(*watched, elsewhere)) << "twice in all, then it is left";

    // Created again with the same handle: a new window, watched from the start.
    ASSERT_TRUE(tarnwick::startWatching(watch, window(1), 2000));
    EXPECT_EQ(1u, watch.windows.size());
    EXPECT_TRUE(tarnwick::needsPlacing(*tarnwick::watchedWindow(watch, window(1)), elsewhere));
    tarnwick::stopWatching(watch, window(1));
    EXPECT_EQ(nullptr, tarnwick::watchedWindow(watch, window(1))) << "a drag ends the watch";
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

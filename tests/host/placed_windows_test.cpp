// The set of windows put back, which must not grow without limit.
#include "app/placed_windows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

namespace {

using tarnwick::PlacedWindows;

// Windows are numbers here; the live ones are in a set, and every question about one is counted.
std::set<std::uintptr_t> live;
int asked = 0;

bool isAlive(void* window)
{
    ++asked;
    return live.count(reinterpret_cast<std::uintptr_t>(window)) != 0;
}

void* window(std::uintptr_t number)
{
    return reinterpret_cast<void*>(number);
}

TEST(PlacedWindows, DropTheWindowsThatAreGoneOnceTheSetHasGrownPastItsBound)
{
    PlacedWindows placed;
    live.clear();
    asked = 0;
    // Placed windows that then close, past the bound.
    const std::uintptr_t many = tarnwick::placedWindowsBound + 1;
    for (std::uintptr_t i = 1; i <= many; ++i)
        tarnwick::rememberPlaced(placed, window(i));
    live = {1, 2, 3};
    EXPECT_TRUE(tarnwick::wasPlaced(placed, window(2), isAlive));
    EXPECT_EQ(3u, placed.windows.size()) << "the windows that are gone are dropped";
    EXPECT_EQ(static_cast<int>(many), asked) << "each window is asked about once";
    EXPECT_FALSE(tarnwick::wasPlaced(placed, window(many), isAlive));

    // Under the bound, nothing is asked.
    asked = 0;
    tarnwick::rememberPlaced(placed, window(many + 1));
    EXPECT_FALSE(tarnwick::wasPlaced(placed, window(many + 2), isAlive));
    EXPECT_EQ(0, asked);

    // Live windows past the bound raise it: the next consultations ask nothing.
    for (std::uintptr_t i = 1000; i < 1000 + 2 * many; ++i) {
        live.insert(i);
        tarnwick::rememberPlaced(placed, window(i));
    }
    tarnwick::wasPlaced(placed, window(1000), isAlive);
    const std::size_t kept = placed.windows.size();
    EXPECT_EQ(3 + 2 * many, kept) << "live windows stay; the one of " << many + 1 << " is gone";
    asked = 0;
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE(tarnwick::wasPlaced(placed, window(1001), isAlive));
    EXPECT_EQ(0, asked) << "the bound grew with the live windows";

    // A window created with a handle that was put back before is a new window.
    tarnwick::forgetPlaced(placed, window(1001));
    EXPECT_FALSE(tarnwick::wasPlaced(placed, window(1001), isAlive));
}

} // namespace

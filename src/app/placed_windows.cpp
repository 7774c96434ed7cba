/*
 * Keeps a set of window handles and sweeps out dead ones only during a lookup that finds the set
 * over its bound.
 */
#include "app/placed_windows.h"

#include <algorithm>

namespace tarnwick {

namespace {

void dropDeadWindows(PlacedWindows& placed, WindowAlive alive)
{
    for (auto it = placed.windows.begin(); it != placed.windows.end();) {
        if (alive(*it))
            ++it;
        else
            it = placed.windows.erase(it);
    }
    // With 50 of 65 windows left the bound becomes 100; with 10 left it is 64.
    placed.bound = std::max(placedWindowsBound, 2 * placed.windows.size());
}

} // namespace

bool wasPlaced(PlacedWindows& placed, void* window, WindowAlive alive)
{
    if (placed.windows.size() > placed.bound)
        dropDeadWindows(placed, alive);
    return placed.windows.count(window) != 0;
}

void rememberPlaced(PlacedWindows& placed, void* window)
{
    placed.windows.insert(window);
}

void forgetPlaced(PlacedWindows& placed, void* window)
{
    placed.windows.erase(window);
}

} // namespace tarnwick

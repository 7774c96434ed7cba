// One window in Apply all's plan: what the preview draws, Apply all carries out and Undo keeps.
#pragma once

#include <windows.h>

#include <cstddef>

namespace tarnwick {

// One window in Apply all's plan, and the placement it goes into.
struct PlannedMove {
    HWND window;
    std::size_t placement; // its position in the store
    bool inPlace;          // where it goes already (maximized there, for a maximized window's placement)
    RECT rect;             // where it goes (landingRect of the placement)
    RECT now;              // where it is now: for a minimized or maximized window, restored
    bool maximize;         // maximized once it is there
    bool minimized;        // stays minimized: the placement becomes where it is restored to
};

// Whether the plan's window would move or change its show state: one that would not shows no
// frame and has nothing to take back.
inline bool movesAnything(const PlannedMove& move)
{
    return !move.inPlace;
}

} // namespace tarnwick

// The windows that apply on open has put back, each once while it lives. A window is known by
// its handle; the set drops the handles of windows that are gone whenever it is consulted and has
// grown past a bound, so that it stays small however long Tarnwick runs. Portable, so that the
// host benchmarks measure the same code as the program runs.
#pragma once

#include <cstddef>
#include <unordered_set>

namespace tarnwick {

inline constexpr std::size_t placedWindowsBound = 64;

struct PlacedWindows {
    std::unordered_set<void*> windows;
    // Past this size, a consultation first drops the windows that are gone; it then grows with
    // the windows that are left, so that a desktop full of live windows is not walked every time.
    std::size_t bound = placedWindowsBound;
};

// Whether a window handle still names a window (IsWindow in the program).
using WindowAlive = bool (*)(void* window);

// Whether `window` was put back before.
bool wasPlaced(PlacedWindows& placed, void* window, WindowAlive alive);

void rememberPlaced(PlacedWindows& placed, void* window);

// A window was created with this handle: it is a new window, whatever had the handle before.
void forgetPlaced(PlacedWindows& placed, void* window);

} // namespace tarnwick

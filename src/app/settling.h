// Moves that land: the short timer that runs while a new window settles (apply on open's watch)
// or while an apply waits to be checked, and those checks. The hidden window's routing makes the
// tick: apply on open's watched windows first, then the checks that are due. After Apply from the menu, the
// double click, the put-back key and Apply all, the window is looked at once, shortly after: when its program
// moved or resized it (a program that follows the scale of the monitor it lands on, one that moves itself
// back), it is put there once more, and then left, whatever it does.
#pragma once

#include "app/settling_state.h"

#include <windows.h>

namespace tarnwick {

struct AppState;

// The hidden window's timer while something settles; none while nothing does.
inline constexpr UINT_PTR settlingTimer = 2;
inline constexpr UINT settlingTickMilliseconds = 250;
// How long after a move its window is looked at again.
inline constexpr ULONGLONG landingCheckMilliseconds = 500;

// `window` was just moved to `expected`: look again shortly. With `maximize`, it is maximized as
// soon as it is there, or when the look is due: the maximize must come after the move, which
// may still be on its way to the window's thread.
void checkLandingLater(AppState& state, HWND window, const RECT& expected, bool maximize = false);

// Sets the timer unless it runs already.
void keepSettling(AppState& state);

// The user took `window` (the start of a drag): its pending check, if any, is dropped.
void forgetLanding(AppState& state, HWND window);

// The timer's part: the moves due for a check are looked at once, and forgotten.
void checkDueLandings(AppState& state);

// Stops the timer when no check is pending and nothing else (`watching`) needs it.
void stopSettlingWhenIdle(AppState& state, bool watching);

} // namespace tarnwick

// Apply all: every window the user works in goes into the placement of its title at once, from
// the popup, the Apply-all key, or by itself after the monitors change or the system wakes up
// while apply on open is on.
#pragma once

#include "app/apply_all_plan.h"

#include <windows.h>

#include <cstddef>
#include <vector>

namespace tarnwick {

struct AppState;

// The hidden window's timer that waits for the desk to settle before the windows go back.
inline constexpr UINT_PTR applyAllTimer = 1;

// How long the desk must stay unchanged after a display change or a resume: a dock, a resolution
// change or a remote session sends several messages in a row.
inline constexpr UINT deskSettleMilliseconds = 2000;

// What Apply all would do now, without doing it: every open top-level window that may be placed
// unasked, with the placement it goes into (see applyAll). The preview draws this plan and Apply all
// carries it out, so both always make the same choice.
std::vector<PlannedMove> planApplyAll(const AppState& state);

// Moves every open top-level window that may be placed unasked (window_gate.h) into the placement
// its title finds on the current monitor set (or every set), without activating it or changing the
// Z order; the windows of one title, one alone as well as several, share out the placements of that
// name so that they move least in all (placement_pairing.h), those beyond their count going to the
// first. A window already in place is not moved again. A maximized window moves only into a
// maximized window's placement, where it is maximized again (which activates it); a minimized one
// stays minimized and is given the placement as the rectangle it is restored to (placeMinimized).
// Returns how many were put back, counting those already in place.
std::size_t applyAll(AppState& state);

// The "Apply all" item and key: applyAll, with the default beep when no window was moved. Returns
// how many were moved.
std::size_t applyAllCommand(AppState& state);

// WM_DISPLAYCHANGE, WM_POWERBROADCAST with `event` and the session's return (bringsDeskBack in
// monitors.h: an unlock, a remote or console connection): the current
// monitor set is read again, and while apply on open is on, a display change, a resume from sleep
// (PBT_APMRESUMEAUTOMATIC) or the session's return starts, or starts again, the wait after which applyAll
// runs.
void onDeskChanged(AppState& state);
bool isResume(WPARAM event);

// The wait is over: the monitor set is read again, then applyAll, without a beep.
void onDeskSettled(AppState& state);

} // namespace tarnwick

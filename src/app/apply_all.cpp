#include "app/apply_all.h"

#include "app/app_state.h"
#include "app/monitors.h"
#include "app/placements.h"
#include "app/settling.h"
#include "app/window_gate.h"
#include "stores/desk_find.h"

namespace tarnwick {

namespace {

struct Pass {
    AppState* state;
    std::size_t moved = 0;
};

BOOL CALLBACK applyToWindow(HWND window, LPARAM parameter)
{
    Pass& pass = *reinterpret_cast<Pass*>(parameter);
    if (!mayPlaceUnasked(window))
        return TRUE;
    // A window whose placements all belong to other monitors stays where it is.
    const auto position = placementForWindow(*pass.state, window, DeskReach::presentSet);
    if (!position)
        return TRUE;
    checkLandingLater(*pass.state, window, moveOntoPlacement(window, pass.state->placements[*position]));
    ++pass.moved;
    return TRUE;
}

} // namespace

std::size_t applyAll(AppState& state)
{
    // EnumWindows sends nothing to the windows it lists; each move is queued to its window's
    // thread without waiting for it.
    Pass pass{&state};
    EnumWindows(applyToWindow, reinterpret_cast<LPARAM>(&pass));
    return pass.moved;
}

std::size_t applyAllCommand(AppState& state)
{
    const std::size_t moved = applyAll(state);
    if (moved == 0)
        MessageBeep(MB_OK); // a command that does nothing would seem dead
    return moved;
}

void onDeskChanged(AppState& state)
{
    // The menus and the Store follow the monitors at once; the windows only once they have settled.
    readCurrentMonitors(state);
    // With the option off, nothing moves by itself.
    if (state.applyOnOpen.on)
        SetTimer(state.window, applyAllTimer, deskSettleMilliseconds, nullptr);
}

bool isResume(WPARAM event)
{
    return event == PBT_APMRESUMEAUTOMATIC;
}

void onDeskSettled(AppState& state)
{
    KillTimer(state.window, applyAllTimer);
    // Monitors that wake up after a resume or an unlock may come without a display change.
    readCurrentMonitors(state);
    if (state.applyOnOpen.on)
        applyAll(state);
}

} // namespace tarnwick

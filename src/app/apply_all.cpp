#include "app/apply_all.h"

#include "app/app_state.h"
#include "app/placements.h"
#include "app/settling.h"
#include "app/window_gate.h"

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
    const auto position = placementForWindow(pass.state->placements, window);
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
    if (state.applyOnOpen.on)
        applyAll(state);
}

} // namespace tarnwick

#include "app/apply_all.h"

#include "app/app_state.h"
#include "app/monitors.h"
#include "app/placements.h"
#include "app/settling.h"
#include "app/undo.h"
#include "app/window_gate.h"
#include "stores/desk_find.h"
#include "stores/placement_pairing.h"

#include <vector>

namespace tarnwick {

namespace {

// A window whose title finds a placement, as the gate saw it.
struct Found {
    WindowLook look;
    std::size_t position; // what its title finds: the first placement of that name
    RECT rect;            // restored, for a minimized or maximized window
};

struct Pass {
    const AppState* state;
    std::vector<Found> found;
};

BOOL CALLBACK collectWindow(HWND window, LPARAM parameter)
{
    Pass& pass = *reinterpret_cast<Pass*>(parameter);
    // Each window is read once: under Wine every read of another program's window is a round trip
    // to the server, and a desk of hundreds of windows with nothing to move must cost little more
    // than those reads.
    WindowLook look = lookAtWindow(window);
    if (!mayPlaceUnasked(*pass.state, look))
        return TRUE;
    // A window whose placements all belong to other monitors stays where it is.
    const auto position = placementForTitle(*pass.state, look.title, look.program, DeskReach::presentSet);
    if (position) {
        const RECT rect = restoredRect(look);
        pass.found.push_back({std::move(look), *position, rect});
    }
    return TRUE;
}

} // namespace

std::vector<PlannedMove> planApplyAll(const AppState& state)
{
    // EnumWindows sends nothing to the windows it lists.
    Pass pass{&state, {}};
    EnumWindows(collectWindow, reinterpret_cast<LPARAM>(&pass));
    const std::vector<Found>& found = pass.found;
    // Windows of one title share out the placements of its name so that they move least in all,
    // one alone taking its nearest; those beyond their count go to the first.
    std::vector<NamedWindow> named;
    named.reserve(found.size());
    for (const Found& window : found)
        named.push_back({state.placements[window.position].name, window.rect, window.look.program});
    const std::vector<std::size_t> seats = pairWithPlacements(state.placements, named, state.monitors);
    const ScreenBounds screen = readScreenBounds();
    std::vector<PlannedMove> plan;
    plan.reserve(found.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        const Found& window = found[i];
        const std::size_t position = seats[i] == unpaired ? window.position : seats[i];
        const Placement& placement = state.placements[position];
        const LONG_PTR style = window.look.style;
        const bool minimized = (style & WS_MINIMIZE) != 0;
        const bool maximized = (style & WS_MAXIMIZE) != 0;
        // A minimized window stays so, and only the rectangle it comes back to changes
        // (placeMinimized decides about one that comes back maximized).
        if (!minimized && !mayTakePlacement(maximized, placement))
            continue;
        const RECT rect = landingRect(placement, style, window.rect, screen);
        // A window already where it would go is not moved again: nothing is sent to its program.
        const bool inPlace = maximized ? isMaximizedInPlacement(window.look.window, placement)
                                       : !placement.maximized &&
                                             EqualRect(&rect, minimized ? &window.rect : &window.look.rect);
        plan.push_back(
            {window.look.window, position, inPlace, rect, window.rect, placement.maximized, minimized});
    }
    return plan;
}

std::size_t applyAll(AppState& state)
{
    const std::vector<PlannedMove> plan = planApplyAll(state);
    rememberApplyAll(state, plan);
    // Each move is queued to its window's thread without waiting for it.
    std::size_t placed = 0;
    for (const PlannedMove& move : plan) {
        const Placement& placement = state.placements[move.placement];
        if (move.inPlace) {
            ++placed;
        } else if (move.minimized) {
            placed += placeMinimized(move.window, placement) ? 1 : 0;
        } else {
            putIntoPlacement(state, move.window, placement);
            ++placed;
        }
    }
    return placed;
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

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

// A window whose title finds a placement, with where it is now.
struct Found {
    HWND window;
    std::size_t position; // what its title finds: the first placement of that name
    RECT rect;            // restored, for a maximized window
};

struct Pass {
    const AppState* state;
    std::vector<Found> found;
};

BOOL CALLBACK collectWindow(HWND window, LPARAM parameter)
{
    Pass& pass = *reinterpret_cast<Pass*>(parameter);
    // The title's look-up first: it costs one read of the title, the gate many calls, and most
    // windows of a desk find no placement. A window whose placements all belong to other monitors
    // stays where it is.
    const auto position = placementForWindow(*pass.state, window, DeskReach::presentSet);
    if (position && mayPlaceUnasked(window))
        pass.found.push_back({window, *position, restoredWindowRect(window)});
    return TRUE;
}

} // namespace

std::vector<PlannedMove> planApplyAll(const AppState& state)
{
    // EnumWindows sends nothing to the windows it lists.
    Pass pass{&state, {}};
    EnumWindows(collectWindow, reinterpret_cast<LPARAM>(&pass));
    const std::vector<Found>& found = pass.found;
    // Windows of one title share out the placements of its name, each the nearest one left; those
    // beyond their count go to the first.
    std::vector<NamedWindow> named;
    named.reserve(found.size());
    for (const Found& window : found)
        named.push_back({state.placements[window.position].name, window.rect});
    const std::vector<std::size_t> seats = pairWithPlacements(state.placements, named, state.monitors);
    std::vector<PlannedMove> plan;
    plan.reserve(found.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        HWND window = found[i].window;
        const std::size_t position = seats[i] == unpaired ? found[i].position : seats[i];
        const Placement& placement = state.placements[position];
        if (mayTakePlacement(window, placement))
            plan.push_back({window, position, isMaximizedInPlacement(window, placement),
                            onScreenRect(placement.rect), found[i].rect, placement.maximized});
    }
    return plan;
}

bool movesAnything(const PlannedMove& move)
{
    // Only a window that is in a maximized window's placement already stays as it is there; any
    // other is moved unless it stands exactly where it goes.
    return !move.inPlace && (move.maximize || !EqualRect(&move.rect, &move.now));
}

std::size_t applyAll(AppState& state)
{
    const std::vector<PlannedMove> plan = planApplyAll(state);
    rememberApplyAll(state, plan);
    // Each move is queued to its window's thread without waiting for it.
    for (const PlannedMove& move : plan) {
        if (!move.inPlace)
            putIntoPlacement(state, move.window, state.placements[move.placement]);
    }
    return plan.size();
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

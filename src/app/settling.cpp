#include "app/settling.h"

#include "app/app_state.h"
#include "app/apply_on_open.h"

#include <algorithm>

namespace tarnwick {

namespace {

bool sameRect(const RECT& a, const RECT& b)
{
    return EqualRect(&a, &b) != FALSE;
}

// One look at a move: wherever its program took the window since, it goes back once more, with
// the same asynchronous move, without activation. A window that was minimized or maximized since
// is the user's or its program's choice; one that is gone needs nothing.
void checkLanding(const Landing& landing)
{
    HWND window = landing.window;
    RECT now{};
    if (!IsWindow(window) || IsIconic(window) || IsZoomed(window) || !GetWindowRect(window, &now) ||
        sameRect(now, landing.expected))
        return;
    const RECT& r = landing.expected;
    SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);
}

void checkDueLandings(AppState& state, ULONGLONG now)
{
    auto& landings = state.settling.landings;
    auto due = std::stable_partition(landings.begin(), landings.end(),
                                     [&](const Landing& landing) { return landing.due > now; });
    for (auto landing = due; landing != landings.end(); ++landing)
        checkLanding(*landing);
    landings.erase(due, landings.end());
}

} // namespace

void checkLandingLater(AppState& state, HWND window, const RECT& expected)
{
    auto& landings = state.settling.landings;
    // A window applied again before its check is checked against its newest placement.
    landings.erase(std::remove_if(landings.begin(), landings.end(),
                                  [&](const Landing& landing) { return landing.window == window; }),
                   landings.end());
    landings.push_back({window, expected, GetTickCount64() + landingCheckMilliseconds});
    keepSettling(state);
}

void keepSettling(AppState& state)
{
    if (state.settling.ticking)
        return;
    // Set once and left running while it is needed: setting it again at every new window would
    // put off its tick for as long as windows keep coming.
    state.settling.ticking = SetTimer(state.window, settlingTimer, settlingTickMilliseconds, nullptr) != 0;
}

void onSettlingTick(AppState& state)
{
    settleWatchedWindows(state);
    checkDueLandings(state, GetTickCount64());
    if (state.settling.landings.empty() && !isWatchingWindows(state)) {
        KillTimer(state.window, settlingTimer);
        state.settling.ticking = false;
    }
}

} // namespace tarnwick

#include "app/settling.h"

#include "app/app_state.h"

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

// A window put into a maximized window's placement is maximized once the move has landed, on the
// monitor it landed on. One that was minimized or maximized since, or is gone, is left.
void maximizeLanded(const Landing& landing)
{
    HWND window = landing.window;
    if (IsWindow(window) && !IsIconic(window) && !IsZoomed(window))
        ShowWindowAsync(window, SW_MAXIMIZE);
}

bool hasLanded(const Landing& landing)
{
    RECT now{};
    return GetWindowRect(landing.window, &now) && sameRect(now, landing.expected);
}

} // namespace

void checkDueLandings(AppState& state)
{
    const ULONGLONG now = GetTickCount64();
    auto& landings = state.settling.landings;
    auto due = std::stable_partition(landings.begin(), landings.end(), [&](const Landing& landing) {
        return landing.due > now && !(landing.maximize && hasLanded(landing));
    });
    for (auto landing = due; landing != landings.end(); ++landing) {
        if (landing->maximize)
            maximizeLanded(*landing);
        else
            checkLanding(*landing);
    }
    landings.erase(due, landings.end());
}

void checkLandingLater(AppState& state, HWND window, const RECT& expected, bool maximize)
{
    // A window applied again before its check is checked against its newest placement.
    forgetLanding(state, window);
    state.settling.landings.push_back(
        {window, expected, GetTickCount64() + landingCheckMilliseconds, maximize});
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

void forgetLanding(AppState& state, HWND window)
{
    auto& landings = state.settling.landings;
    landings.erase(std::remove_if(landings.begin(), landings.end(),
                                  [&](const Landing& landing) { return landing.window == window; }),
                   landings.end());
}

void stopSettlingWhenIdle(AppState& state, bool watching)
{
    if (!state.settling.landings.empty() || watching)
        return;
    KillTimer(state.window, settlingTimer);
    state.settling.ticking = false;
}

} // namespace tarnwick

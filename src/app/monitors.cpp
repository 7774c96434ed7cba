/*
 * Reads the attached monitors into a set kept in the application state and regroups the placement
 * menus when that set changes. Separately, it asks the system for session change notices through
 * functions looked up at run time; the state holds both these functions and the granted
 * registration. A refused first request starts a timer on the hidden window, so that window must
 * exist before watchSessionChanges runs.
 */
#include "app/monitors.h"

#include "app/app_state.h"
#include "app/placement_menus.h"

#include <wtsapi32.h>

#include <utility>
#include <vector>

namespace tarnwick {

namespace {

struct Listing {
    std::vector<MonitorRect> monitors;
    std::size_t primary = 0;
};

BOOL CALLBACK listMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM parameter)
{
    Listing& listing = *reinterpret_cast<Listing*>(parameter);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoA(monitor, &info))
        return TRUE;
    // The index is taken before the push, so a primary monitor listed after two others gets 2;
    // with none marked it stays 0.
    if (info.dwFlags & MONITORINFOF_PRIMARY)
        listing.primary = listing.monitors.size();
    const RECT& r = info.rcMonitor;
    listing.monitors.push_back({r.left, r.top, r.right, r.bottom});
    return listing.monitors.size() < monitorSetLimit;
}

} // namespace

MonitorSet presentMonitors()
{
    Listing listing;
    EnumDisplayMonitors(nullptr, nullptr, listMonitor, reinterpret_cast<LPARAM>(&listing));
    return makeMonitorSet(std::move(listing.monitors), listing.primary);
}

void setCurrentMonitors(AppState& state, MonitorSet monitors)
{
    if (monitors == state.monitors)
        return;
    state.monitors = std::move(monitors);
    // Comes after the assignment, because the regrouping compares each placement's desk with
    // state.monitors.
    regroupPlacementEntries(state);
}

void readCurrentMonitors(AppState& state)
{
    setCurrentMonitors(state, presentMonitors());
}

SessionNoticeCalls systemSessionNoticeCalls()
{
    HMODULE wts = LoadLibraryExA("wtsapi32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!wts)
        return {};
    FARPROC registerNotice = GetProcAddress(wts, "WTSRegisterSessionNotification");
    FARPROC unregisterNotice = GetProcAddress(wts, "WTSUnRegisterSessionNotification");
    // One function without the other counts as neither, so no registration is made that could not
    // be given back. The library stays loaded, since the returned pointers lead into it.
    if (!registerNotice || !unregisterNotice)
        return {};
    return {reinterpret_cast<BOOL(WINAPI*)(HWND, DWORD)>(reinterpret_cast<void*>(registerNotice)),
            reinterpret_cast<BOOL(WINAPI*)(HWND)>(reinterpret_cast<void*>(unregisterNotice))};
}

namespace {

bool askForSessionNotices(AppState& state)
{
    const SessionNoticeCalls& calls = state.sessionCalls;
    if (!calls.registerNotice || !calls.registerNotice(state.window, NOTIFY_FOR_THIS_SESSION))
        return false;
    state.sessionNotice = OwnedSessionNotice(state.window, calls.unregisterNotice);
    return true;
}

// Signalled once the terminal services are ready; a system without the event (or one that does not
// let us see it) is simply asked again.
bool terminalServicesMayBeReady()
{
    OwnedHandle ready(OpenEventA(SYNCHRONIZE, FALSE, "Global\\TermSrvReadyEvent"));
    // The zero timeout only polls the event, so the message loop is not held up.
    return !ready || WaitForSingleObject(ready.get(), 0) == WAIT_OBJECT_0;
}

} // namespace

void watchSessionChanges(AppState& state, SessionNoticeCalls calls)
{
    // Emptied before asking anew: otherwise storing the new registration would run the old owner's
    // unregister call on the window after the new request.
    state.sessionNotice = {};
    state.sessionCalls = calls;
    if (!calls.registerNotice)
        return;
    // Refused with RPC_S_INVALID_BINDING before the terminal services have started.
    if (!askForSessionNotices(state))
        SetTimer(state.window, sessionNoticeTimer, sessionNoticeRetryMilliseconds, nullptr);
}

void retrySessionNotice(AppState& state)
{
    if (!state.sessionNotice && terminalServicesMayBeReady() && !askForSessionNotices(state))
        return;
    KillTimer(state.window, sessionNoticeTimer);
}

bool bringsDeskBack(WPARAM event)
{
    return event == WTS_SESSION_UNLOCK || event == WTS_REMOTE_CONNECT || event == WTS_CONSOLE_CONNECT;
}

} // namespace tarnwick

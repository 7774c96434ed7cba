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
    regroupPlacementEntries(state);
}

void readCurrentMonitors(AppState& state)
{
    setCurrentMonitors(state, presentMonitors());
}

void watchSessionUnlock(HWND window)
{
    using Register = BOOL(WINAPI*)(HWND, DWORD);
    HMODULE wts = LoadLibraryExA("wtsapi32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    FARPROC found = wts ? GetProcAddress(wts, "WTSRegisterSessionNotification") : nullptr;
    // The registration ends with the window, which lives as long as the process.
    if (found)
        reinterpret_cast<Register>(reinterpret_cast<void*>(found))(window, NOTIFY_FOR_THIS_SESSION);
}

bool isUnlock(WPARAM event)
{
    return event == WTS_SESSION_UNLOCK;
}

} // namespace tarnwick

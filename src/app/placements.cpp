#include "app/placements.h"

#include "app/app_state.h"
#include "app/placement_menus.h"
#include "app/settling.h"
#include "settings/settings_keys.h"
#include "settings/settings_table.h"
#include "stores/desk_find.h"
#include "stores/placement_table.h"

#include <algorithm>

namespace tarnwick {

void loadPlacements(AppState& state)
{
    ensureRemoveMenu(state);
    readPlacements(settingsTable(), state.placements);
    for (std::size_t i = 0; i < state.placements.size(); ++i)
        addPlacementEntries(state, static_cast<int>(i));
}

SettingsFileResult savePlacements(AppState& state)
{
    SettingsTable& table = settingsTable();
    if (table.count(nameKey) == 0 && state.placements.empty() && table.count(applyOnOpenKey) == 0)
        return {true, 0};
    // The file of an older Windows is replaced by one in UTF-8 only once a copy of it is kept:
    // an older Tarnwick, or the user, may still want the bytes as they were.
    if (state.legacyCopyDue) {
        if (SettingsFileResult kept = keepLegacySettingsCopy(settingsFileName); !kept)
            return kept;
        state.legacyCopyDue = false;
    }
    writePlacements(table, state.placements);
    return saveSettings(table, settingsFileName);
}

ScreenBounds readScreenBounds()
{
    ScreenBounds screen;
    screen.desk = {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                   GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                   GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    screen.borderX = 2LL * (GetSystemMetrics(SM_CXSIZEFRAME) + GetSystemMetrics(SM_CXPADDEDBORDER));
    screen.borderY = 2LL * (GetSystemMetrics(SM_CYSIZEFRAME) + GetSystemMetrics(SM_CXPADDEDBORDER));
    return screen;
}

RECT onScreenRect(const RECT& stored)
{
    return onScreenRect(stored, readScreenBounds());
}

RECT onScreenRect(const RECT& stored, const ScreenBounds& screen)
{
    const RECT rect = orderedRect(stored);
    const RECT& desk = screen.desk;
    // A window that covers the whole screen may reach past its edges by its sizing border on each
    // side (as a maximized one does): such a placement still lands exactly.
    const bool fitsDesk =
        widthOf(rect) <= widthOf(desk) + screen.borderX && heightOf(rect) <= heightOf(desk) + screen.borderY;
    if (fitsDesk && MonitorFromRect(&rect, MONITOR_DEFAULTTONULL))
        return rect;
    // On no monitor (one that has gone, or a hand-edited file), or larger than every monitor
    // together, where its corners would lie off the screen: into the nearest work area, keeping
    // the size where it fits.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoA(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    long long width = std::min(widthOf(rect), widthOf(work));
    long long height = std::min(heightOf(rect), heightOf(work));
    long long left = std::clamp<long long>(rect.left, work.left, work.right - std::max(width, 0LL));
    long long top = std::clamp<long long>(rect.top, work.top, work.bottom - std::max(height, 0LL));
    return {static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(left + width),
            static_cast<LONG>(top + height)};
}

RECT landingRect(const Placement& placement, LONG_PTR style, const RECT& restored, const ScreenBounds& screen)
{
    if (style & WS_THICKFRAME)
        return onScreenRect(placement.rect, screen);
    const RECT corner = orderedRect(placement.rect);
    return onScreenRect({corner.left, corner.top, static_cast<LONG>(corner.left + widthOf(restored)),
                         static_cast<LONG>(corner.top + heightOf(restored))},
                        screen);
}

RECT landingRect(HWND window, const Placement& placement)
{
    return landingRect(placement, GetWindowLongPtrA(window, GWL_STYLE), restoredWindowRect(window));
}

std::optional<std::size_t> placementForTitle(const AppState& state, const WindowTitle& title,
                                             std::string_view program, DeskReach reach)
{
    return title.exact ? findOnDesk(state.placements, title.text, state.monitors, reach, windowOf(program))
                       : std::nullopt;
}

void applyPlacement(AppState& state, const Placement& placement)
{
    HWND target = state.target;
    // Chosen by the user: apply on open's watch must not take this move for its program's and
    // put the window back, and the window is not placed by it again.
    stopWatching(state.applyOnOpen.watch, target);
    rememberPlaced(state.applyOnOpen.placed, target);
    // A minimized or maximized window is brought back to normal first, or it would ignore the
    // move or keep it only as its restore position. SW_RESTORE takes a minimized window back to
    // the state it had before, which may be maximized, and a maximized one to normal.
    // The restores of another program's window run on its thread at its own time, so both are
    // decided from the state before the first: after it, the window may be neither minimized
    // nor maximized yet for a moment.
    const bool minimized = IsIconic(target) != FALSE;
    if (minimized || IsZoomed(target))
        ShowWindowAsync(target, SW_RESTORE);
    if (minimized)
        ShowWindowAsync(target, SW_RESTORE); // it may have come back maximized
    // Queued to the target's thread after the restores: neither waits for that thread, so a hung
    // window cannot freeze the tray.
    putIntoPlacement(state, target, placement);
    SetForegroundWindow(target);
}

RECT moveOntoPlacement(HWND window, const Placement& placement)
{
    RECT rect = landingRect(window, placement);
    // A maximized window keeps a move only as its restore position, on the monitor it is on: it is
    // restored first, and maximized again once the move has landed (putIntoPlacement). Neither
    // step waits for the window's thread.
    if (placement.maximized && IsZoomed(window))
        ShowWindowAsync(window, SW_SHOWNOACTIVATE);
    SetWindowPos(window, nullptr, rect.left, rect.top, static_cast<int>(widthOf(rect)),
                 static_cast<int>(heightOf(rect)), SWP_NOZORDER | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);
    return rect;
}

RECT putIntoPlacement(AppState& state, HWND window, const Placement& placement)
{
    const RECT rect = moveOntoPlacement(window, placement);
    checkLandingLater(state, window, rect, placement.maximized);
    return rect;
}

bool mayTakePlacement(bool maximized, const Placement& placement)
{
    return placement.maximized || !maximized;
}

bool placeMinimized(HWND window, const Placement& placement)
{
    WINDOWPLACEMENT now{};
    now.length = sizeof now;
    // SetWindowPlacement waits for the window's thread: a hung program is left as it is.
    if (IsHungAppWindow(window) || !GetWindowPlacement(window, &now) ||
        !mayTakePlacement((now.flags & WPF_RESTORETOMAXIMIZED) != 0, placement))
        return false;
    const RECT normal = now.rcNormalPosition;
    RECT rect = landingRect(placement, GetWindowLongPtrA(window, GWL_STYLE), normal);
    // The restore rectangle is given in the coordinates of its monitor's work area, except for tool
    // windows (restoredWindowRect reads it back the same way).
    if (!(GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW)) {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoA(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &monitor);
        OffsetRect(&rect, monitor.rcMonitor.left - monitor.rcWork.left,
                   monitor.rcMonitor.top - monitor.rcWork.top);
    }
    WINDOWPLACEMENT placed = now;
    placed.rcNormalPosition = rect;
    // It stays minimized, and nothing comes to the front.
    placed.showCmd = SW_SHOWMINNOACTIVE;
    placed.flags =
        placement.maximized ? (now.flags | WPF_RESTORETOMAXIMIZED) : (now.flags & ~WPF_RESTORETOMAXIMIZED);
    placed.flags &= ~static_cast<UINT>(WPF_SETMINPOSITION);
    return SetWindowPlacement(window, &placed) != FALSE;
}

bool isMaximizedInPlacement(HWND window, const Placement& placement)
{
    const RECT rect = onScreenRect(placement.rect);
    return placement.maximized && IsZoomed(window) &&
           MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST) ==
               MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST);
}

SettingsFileResult saveAfterChange(AppState& state)
{
    SettingsFileResult saved = savePlacements(state);
    if (!saved)
        tellFailedSave(saved);
    return saved;
}

void tellFailedSave(const SettingsFileResult& saved)
{
    showFileWarning(
        failedSaveText, settingsFileName, saved.error,
        "They are kept while Tarnwick runs and saved again at your next change and when you exit.", MB_OK);
}

bool applyByName(AppState& state)
{
    // Asked by hand: a placement of other monitors does when no other fits.
    const auto position = placementForTitle(state, {state.currentName, state.currentNameExact},
                                            state.currentProgram, DeskReach::anySet);
    if (!position || !state.target || !IsWindow(state.target))
        return false;
    applyPlacement(state, state.placements[*position]);
    return true;
}

} // namespace tarnwick

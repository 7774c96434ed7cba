#include "app/tray.h"

#include "app/app_state.h"
#include "app/commands.h"
#include "app/tray_icon.h"
#include "app/window_gate.h"
#include "resources/resource.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace tarnwick {

namespace {

constexpr std::size_t storeNameLimit = 120;

} // namespace

std::string tooltipText(const std::string& title)
{
    std::string tip = "Tarnwick - store [" + title + "]";
    if (tip.size() > trayTipLimit) {
        tip.resize(trayTipLimit);
        tip[trayTipLimit - 1] = ']';
    }
    return tip;
}

std::string storeItemText(const std::string& name)
{
    return "Store: " + name.substr(0, storeNameLimit);
}

namespace {

// The top-level window under a point of the screen.
HWND topLevelWindowAt(POINT point)
{
    HWND window = WindowFromPoint(point);
    return window ? GetAncestor(window, GA_ROOT) : nullptr;
}

// Whether `window` is under the pointer: where the current message was sent (GetMessagePos), or
// where the pointer is now, since not every shell posts the icon's messages with the position.
bool isUnderPointer(HWND window)
{
    DWORD sent = GetMessagePos();
    POINT now{};
    GetCursorPos(&now);
    return window == topLevelWindowAt({static_cast<short>(LOWORD(sent)), static_cast<short>(HIWORD(sent))}) ||
           window == topLevelWindowAt(now);
}

// Windows that never become the target, whatever brought the user to Tarnwick: its own (the
// hidden window, its dialogs) and the shell's.
bool isOwnOrShellWindow(HWND window)
{
    return window && (isOwnWindow(window) || isShellWindow(window));
}

// For the icon's own messages, also the window that hosts the icon, which takes the activation
// when the user clicks beside it. That host is whatever window the pointer is over on its way to
// the icon, whichever shell draws it.
bool isNeverTheTarget(HWND window)
{
    return window && (isOwnOrShellWindow(window) || isUnderPointer(window));
}

// The topmost window a user works in: the one they were in before they reached for the icon,
// when what is in front now is the taskbar's flyout, the tray or Tarnwick.
HWND topWorkWindow()
{
    for (HWND window = GetTopWindow(nullptr); window; window = GetWindow(window, GW_HWNDNEXT))
        if (isWorkWindow(window) && !isUnderPointer(window))
            return window;
    return nullptr;
}

// Opens the popup with `window` as its owner; returns when it closes. A global key does nothing
// meanwhile.
void trackPopup(AppState& state, POINT at, UINT alignment)
{
    // The popup's owner must be the foreground window: otherwise the popup does not close when
    // the user clicks elsewhere, and gets no keys.
    SetForegroundWindow(state.window);
    setMenuItemText(state.popupMenu, ID_STORE, literalMenuText(storeItemText(state.currentName)));
    enableMenuItem(state.popupMenu, ID_STORE, canStore(state));
    state.popupOpen = true;
    TrackPopupMenu(state.popupMenu, alignment, at.x, at.y, 0, state.window, nullptr);
    state.popupOpen = false;
}

} // namespace

void takeTarget(AppState& state, HWND window)
{
    state.target = window;
    state.currentName = windowTitle(window);
    if (!state.trayIcon)
        return;
    const std::string tip = tooltipText(state.currentName);
    if (tip == state.trayIcon->szTip)
        return;
    setTrayTip(*state.trayIcon, tip);
    Shell_NotifyIconA(NIM_MODIFY, state.trayIcon.get());
}

void captureTarget(AppState& state)
{
    HWND foreground = GetForegroundWindow();
    if (isNeverTheTarget(foreground)) {
        if (HWND worked = topWorkWindow())
            takeTarget(state, worked);
        return;
    }
    // No window in front before any was taken: there is nothing to name yet.
    if (!foreground && !state.target)
        return;
    // Even the same window is read again: its title may have changed since.
    takeTarget(state, foreground);
}

void captureTargetForKey(AppState& state)
{
    HWND foreground = GetForegroundWindow();
    if (foreground && !isOwnOrShellWindow(foreground))
        takeTarget(state, foreground);
}

void activateTarget(AppState& state)
{
    SetForegroundWindow(state.target);
}

void showPopup(AppState& state)
{
    POINT cursor{};
    GetCursorPos(&cursor);
    trackPopup(state, cursor, TPM_RIGHTALIGN);
}

POINT popupCornerForTarget(HWND target)
{
    RECT rect{};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!target || !IsWindow(target) || !GetWindowRect(target, &rect) ||
        !GetMonitorInfoA(MonitorFromWindow(target, MONITOR_DEFAULTTONEAREST), &monitor)) {
        POINT cursor{};
        GetCursorPos(&cursor);
        return cursor;
    }
    const RECT& work = monitor.rcWork;
    return {std::clamp(rect.left, work.left, std::max(work.left, work.right - 1)),
            std::clamp(rect.top, work.top, std::max(work.top, work.bottom - 1))};
}

void showPopupForKey(AppState& state)
{
    const bool atTarget = state.target && IsWindow(state.target);
    trackPopup(state, popupCornerForTarget(state.target),
               atTarget ? TPM_LEFTALIGN | TPM_TOPALIGN : TPM_RIGHTALIGN);
}

} // namespace tarnwick

#include "app/tray.h"

#include "app/app_state.h"
#include "app/commands.h"
#include "app/store_all.h"
#include "app/tray_icon.h"
#include "app/undo.h"
#include "app/window_gate.h"
#include "app/window_program.h"
#include "resources/resource.h"
#include "stores/placement_index.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace tarnwick {

namespace {

constexpr std::size_t storeNameLimit = 120;

} // namespace

std::string tooltipText(const std::string& title)
{
    const std::string tip = "Tarnwick - store [" + title + "]";
    if (tip.size() <= trayTipLimit)
        return tip;
    return std::string(wholeCharacters(tip, trayTipLimit - 1)) + "]";
}

std::string storeItemText(const std::string& name)
{
    return "Store: " + std::string(wholeCharacters(name, storeNameLimit));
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

// Windows that never become the target of the icon's messages, whatever brought the user to
// Tarnwick: its own (the hidden window, its dialogs), the shell's, and the window that hosts the
// icon, which takes the activation when the user clicks beside it. That host is whatever window
// the pointer is over on its way to the icon, whichever shell draws it.
bool isNeverTheTarget(HWND window)
{
    return window && (isOwnWindow(window) || isShellWindow(window) || isUnderPointer(window));
}

bool isTopmost(HWND window)
{
    return (GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

// The topmost window a user works in: the one they were in before they reached for the icon or
// the key, when what is in front now is the desktop, the taskbar's flyout, the tray or Tarnwick.
// An always-on-top window (a clock, a video) stands above it without being worked in: one is
// taken only when there is no other. For the icon's messages, the window under the pointer hosts
// the icon and is passed over.
HWND topWorkWindow(bool passOverPointer)
{
    HWND firstTopmost = nullptr;
    for (HWND window = GetTopWindow(nullptr); window; window = GetWindow(window, GW_HWNDNEXT)) {
        if (!isWorkWindow(window) || (passOverPointer && isUnderPointer(window)))
            continue;
        if (!isTopmost(window))
            return window;
        if (!firstTopmost)
            firstTopmost = window;
    }
    return firstTopmost;
}

// The popup closed without a command, or with one that brings no window to the front: the
// keyboard goes back to the window that had it before the key, instead of staying with Tarnwick's
// hidden window, where what the user types next would go nowhere.
void giveForegroundBack(HWND before)
{
    HWND front = GetForegroundWindow();
    if (before && IsWindow(before) && (!front || isOwnWindow(front)) && !isOwnWindow(before))
        SetForegroundWindow(before);
}

// Opens the popup with the hidden window as its owner; returns when it closes, with the command
// chosen when `flags` hold TPM_RETURNCMD (else the command comes as WM_COMMAND). A global key does
// nothing meanwhile.
UINT trackPopup(AppState& state, POINT at, UINT flags)
{
    // The popup's owner must be the foreground window: otherwise the popup does not close when
    // the user clicks elsewhere, and gets no keys.
    SetForegroundWindow(state.window);
    setMenuItemText(state.popupMenu, ID_STORE,
                    literalMenuText(storeItemText(placementName(state.currentName))));
    enableMenuItem(state.popupMenu, ID_STORE, canStore(state));
    enableMenuItem(state.popupMenu, ID_STORE_ALL, canStoreAll(state));
    showUndoItem(state);
    state.popupOpen = true;
    const BOOL chosen = TrackPopupMenu(state.popupMenu, flags, at.x, at.y, 0, state.window, nullptr);
    state.popupOpen = false;
    return static_cast<UINT>(chosen);
}

} // namespace

void takeTarget(AppState& state, HWND window)
{
    WindowTitle title = readWindowTitle(window);
    state.target = window;
    state.currentName = std::move(title.text);
    state.currentNameExact = title.exact;
    state.currentProgram = programOfWindow(window);
    showTargetInTip(state);
}

void dropTarget(AppState& state)
{
    state.target = nullptr;
    state.currentName.clear();
    state.currentNameExact = true;
    state.currentProgram.clear();
    showTargetInTip(state);
}

void showTargetInTip(AppState& state)
{
    if (!state.trayIcon)
        return;
    const std::string tip = state.target ? tooltipText(state.currentName) : "Tarnwick";
    if (tip == state.trayIcon->szTip)
        return;
    setTrayTip(*state.trayIcon, tip);
    Shell_NotifyIconA(NIM_MODIFY, state.trayIcon.get());
}

void captureTarget(AppState& state)
{
    HWND foreground = GetForegroundWindow();
    if (isNeverTheTarget(foreground)) {
        if (HWND worked = topWorkWindow(true))
            takeTarget(state, worked);
        return;
    }
    // No window in front before any was taken: there is nothing to name yet.
    if (!foreground && !state.target)
        return;
    // Even the same window is read again: its title may have changed since.
    takeTarget(state, foreground);
}

bool captureTargetForKey(AppState& state)
{
    HWND foreground = GetForegroundWindow();
    HWND target = isWorkWindow(foreground) ? foreground : topWorkWindow(false);
    if (!target) {
        dropTarget(state);
        return false;
    }
    takeTarget(state, target);
    return true;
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
    HWND before = GetForegroundWindow();
    const bool atTarget = state.target && IsWindow(state.target);
    const UINT command =
        trackPopup(state, popupCornerForTarget(state.target),
                   TPM_RETURNCMD | (atTarget ? TPM_LEFTALIGN | TPM_TOPALIGN : TPM_RIGHTALIGN));
    if (command != 0)
        dispatchCommand(state, command);
    giveForegroundBack(before);
}

} // namespace tarnwick

#include "app/tray.h"

#include "app/app_state.h"
#include "app/commands.h"
#include "resources/resource.h"
#include "stores/placement_menus.h"

#include <algorithm>
#include <cstring>

namespace tarnwick {

namespace {

constexpr std::size_t tooltipLimit = 63;
constexpr std::size_t storeNameLimit = 120;

} // namespace

std::string tooltipText(const std::string& title)
{
    std::string tip = "Tarnwick - store [" + title + "]";
    if (tip.size() > tooltipLimit) {
        tip.resize(tooltipLimit);
        tip[tooltipLimit - 1] = ']';
    }
    return tip;
}

void setTrayTip(NOTIFYICONDATAA& icon, std::string_view tip)
{
    static_assert(sizeof icon.szTip > tooltipLimit);
    std::size_t length = std::min(tip.size(), tooltipLimit);
    std::memcpy(icon.szTip, tip.data(), length);
    icon.szTip[length] = '\0';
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

bool hasClass(HWND window, const char* className)
{
    char name[64] = {};
    return GetClassNameA(window, name, sizeof name) > 0 && std::strcmp(name, className) == 0;
}

// Windows that are in front without being what the user works in: Tarnwick's own (its hidden
// window, its dialogs); the desktop, with the "WorkerW" windows that draw the wallpaper; and the
// window that hosts the tray icon, which takes the activation when the user clicks beside the
// icon. That host is whatever window the pointer is over on its way to the icon, whichever shell
// draws it.
bool isNeverTheTarget(HWND window)
{
    if (!window)
        return false;
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process == GetCurrentProcessId() || window == GetDesktopWindow() || window == GetShellWindow() ||
           hasClass(window, "WorkerW") || isUnderPointer(window);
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
    // No window in front before any was taken: there is nothing to name yet.
    if (isNeverTheTarget(foreground) || (!foreground && !state.target))
        return;
    // Even the same window is read again: its title may have changed since.
    takeTarget(state, foreground);
}

void activateTarget(AppState& state)
{
    SetForegroundWindow(state.target);
}

void showPopup(AppState& state)
{
    // The popup's owner must be the foreground window: otherwise the popup does not close when
    // the user clicks elsewhere.
    SetForegroundWindow(state.window);
    setMenuItemText(state.popupMenu, ID_STORE, literalMenuText(storeItemText(state.currentName)));
    enableMenuItem(state.popupMenu, ID_STORE, canStore(state));
    POINT cursor{};
    GetCursorPos(&cursor);
    TrackPopupMenu(state.popupMenu, TPM_RIGHTALIGN, cursor.x, cursor.y, 0, state.window, nullptr);
}

} // namespace tarnwick

#include "app/tray.h"

#include "app/app_state.h"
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

void captureTarget(AppState& state)
{
    HWND foreground = GetForegroundWindow();
    if (foreground == state.window || foreground == state.target)
        return;
    std::string title = windowTitle(foreground);
    state.currentName = title;
    if (state.trayIcon)
        setTrayTip(*state.trayIcon, tooltipText(title));
    state.target = foreground;
    if (state.trayIcon)
        Shell_NotifyIconA(NIM_MODIFY, state.trayIcon.get());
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
    setMenuItemText(state.popupMenu, ID_STORE, storeItemText(state.currentName));
    enableMenuItem(state.popupMenu, ID_STORE,
                   state.placements.size() < static_cast<std::size_t>(menuPlacementLimit));
    POINT cursor{};
    GetCursorPos(&cursor);
    TrackPopupMenu(state.popupMenu, TPM_RIGHTALIGN, cursor.x, cursor.y, 0, state.window, nullptr);
}

} // namespace tarnwick

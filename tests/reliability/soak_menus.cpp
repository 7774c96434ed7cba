/*
 * Drives the program's popup menu from outside with posted messages and judges it by pixel heights
 * alone. readMenus opens the popup, measures it, walks by key to the Remove submenu, measures that
 * and closes both again. MenuModel::check takes such heights, learns its reference sizes from the
 * first usable ones and holds later ones to them. It needs a reading with no placements before it
 * can judge any with entries.
 */
#include "soak_menus.h"

#include "app/hotkeys.h"
#include "support/poll.h"

#include <string>
#include <vector>

namespace tarnwick::soak {

namespace {

constexpr UINT trayNotify = WM_USER + 1; // the tray icon's callback message

void pressKey(HWND menu, WPARAM key)
{
    PostMessageA(menu, WM_KEYDOWN, key, 0);
    // Bits 30 and 31 say that the key was down and is now released, as in a real WM_KEYUP.
    PostMessageA(menu, WM_KEYUP, key, 0xC0000000);
}

int heightOf(HWND window)
{
    RECT r = windowRect(window);
    return r.bottom - r.top;
}

void open(const TarnwickRun& program, MenuOpener opener)
{
    // Posted, not sent: a menu runs its own message loop, so a sent message could stay unanswered
    // until the menu closed.
    if (opener == MenuOpener::icon)
        PostMessageA(program.window(), trayNotify, 1, WM_RBUTTONDOWN);
    else // as the system posts the default menu key, Windows+Alt+W
        PostMessageA(program.window(), WM_HOTKEY, menuHotKey, MAKELPARAM(MOD_WIN | MOD_ALT, 'W'));
}

} // namespace

MenuHeights readMenus(const TarnwickRun& program, std::size_t entries, MenuOpener opener)
{
    MenuHeights heights;
    open(program, opener);
    const char* how = opener == MenuOpener::icon ? "from the icon" : "by the menu key";
    std::vector<HWND> menus;
    if (!test::waitFor([&] { return (menus = visibleWindows(program, "#32768")).size() == 1; }, patience)) {
        fail(std::string("the popup menu did not open ") + how);
        return heights;
    }
    HWND popup = menus.front();
    heights.popup = heightOf(popup);
    // Down past the apply entries and the separator to Remove, then open it.
    for (std::size_t i = 0; i < entries + 1; ++i)
        pressKey(popup, VK_DOWN);
    // With 3 entries, four Downs went before this: three to the last entry, the fourth over the
    // separator to Remove.
    pressKey(popup, VK_RIGHT);
    if (entries > 0) {
        if (test::waitFor([&] { return (menus = visibleWindows(program, "#32768")).size() == 2; }, 3000)) {
            for (HWND menu : menus)
                if (menu != popup)
                    heights.submenu = heightOf(menu);
        } else {
            fail("the Remove submenu did not open with " + std::to_string(entries) + " placements, popup " +
                 how);
        }
    }
    // Escape closes the innermost open menu.
    for (int i = 0; i < 4 && !(menus = visibleWindows(program, "#32768")).empty(); ++i) {
        std::size_t open = menus.size();
        // With two menus open, the submenu is whichever is not the popup, in either list order.
        HWND innermost = menus.size() == 1 || menus.front() != popup ? menus.front() : menus.back();
        pressKey(innermost, VK_ESCAPE);
        // Wait for this menu to go, or the next round could send Escape to one already closing.
        test::waitFor([&] { return visibleWindows(program, "#32768").size() < open; }, 2000);
    }
    if (!visibleWindows(program, "#32768").empty())
        fail(std::string("the popup menu opened ") + how + " did not close on Escape");
    return heights;
}

void MenuModel::check(const MenuHeights& h, std::size_t n)
{
    if (h.popup < 0)
        return;
    ++checks;
    if (n == 0 && basePopup < 0)
        basePopup = h.popup;
    if (basePopup >= 0 && n > 0 && item < 0) {
        // With a base of 60 and 3 entries, a popup of 120 gives 20 per item; 121 would leave a
        // remainder and fail.
        item = (h.popup - basePopup) / static_cast<int>(n);
        if (item <= 0 || (h.popup - basePopup) % static_cast<int>(n) != 0)
            fail("the popup grew by " + std::to_string(h.popup - basePopup) + " pixels for " +
                 std::to_string(n) + " entries");
    }
    // A submenu of 66 with 3 entries of 20 leaves a frame of 6, so 5 entries must give 106.
    if (item > 0 && h.submenu >= 0 && submenuFrame < 0)
        submenuFrame = h.submenu - static_cast<int>(n) * item;
    if (basePopup >= 0 && item > 0 && h.popup != basePopup + static_cast<int>(n) * item)
        fail("the popup is " + std::to_string(h.popup) + " pixels high with " + std::to_string(n) +
             " placements, expected " + std::to_string(basePopup + static_cast<int>(n) * item));
    if (submenuFrame >= 0 && n > 0 && h.submenu != submenuFrame + static_cast<int>(n) * item)
        fail("the Remove submenu is " + std::to_string(h.submenu) + " pixels high with " + std::to_string(n) +
             " placements, expected " + std::to_string(submenuFrame + static_cast<int>(n) * item));
}

} // namespace tarnwick::soak

// The popup menu as a user sees it: opened from the icon or by the menu key, its height and its
// Remove submenu's read from the menu windows, and closed again with Escape.
#pragma once

#include "soak_support.h"

#include <cstddef>

namespace tarnwick::soak {

// How the popup is opened: a right click on the icon, or the menu key (for the window in front).
enum class MenuOpener { icon, key };

// The popup's height and the Remove submenu's, read from the menu windows a user would see.
// Menus of another process cannot be read item by item under Wine, but every entry adds one
// item's height to both. -1 where a menu did not open.
struct MenuHeights {
    int popup = -1;
    int submenu = -1;
};

// Opens the popup, reads it with `entries` placements, and closes it.
MenuHeights readMenus(const TarnwickRun& program, std::size_t entries, MenuOpener opener);

// Checks the heights against the first ones seen: each entry adds the same item height.
struct MenuModel {
    int basePopup = -1;    // popup height with no placements
    int item = -1;         // one entry's height
    int submenuFrame = -1; // submenu height less its entries
    int checks = 0;

    void check(const MenuHeights& h, std::size_t n);
};

} // namespace tarnwick::soak

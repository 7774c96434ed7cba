// The "Other monitors" submenus while they are there: a record of the application record, without
// functions.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace tarnwick {

// The "Other monitors" submenus of the popup and of the Remove submenu, while there are such
// placements: their submenus, one per set, stand in the order of `desks`.
struct OtherDeskMenus {
    HMENU apply = nullptr;
    HMENU remove = nullptr;
    std::vector<std::string> desks; // each set's file text, as read
};

} // namespace tarnwick

// What the tests of the started program share: how long they wait for it, and how they see its
// tray icon and its boxes from outside.
#pragma once

#include "support/window_lookup.h"

#include <windows.h>
// after windows.h, which it builds on
#include <shellapi.h>

#include <string>

namespace tarnwick::test {

constexpr DWORD patience = 20000; // ms for anything the program must do

// Whether the program's icon is in the tray: only the icon's owner can modify it.
inline bool iconInTray(HWND window)
{
    NOTIFYICONDATAA icon{};
    icon.cbSize = NOTIFYICONDATAA_V1_SIZE;
    icon.hWnd = window;
    icon.uID = 1;
    return Shell_NotifyIconA(NIM_MODIFY, &icon) != FALSE;
}

// The text of a message box of another process: it stands in the box's static control 0xFFFF.
inline std::string messageBoxText(HWND box)
{
    return windowText(GetDlgItem(box, 0xFFFF), 5000);
}

} // namespace tarnwick::test

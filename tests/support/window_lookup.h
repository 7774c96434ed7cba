// Reading other programs' windows, for the test programs that look at the desktop from inside
// Wine: the end-to-end probe and the soak driver.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace tarnwick::test {

// Cross-process text reads go through WM_GETTEXT, which Wine marshals; GetWindowTextA would only
// return the creation title of another process's window. "<no answer>" when the window's thread
// does not answer within the time-out.
inline std::string windowText(HWND window, DWORD timeoutMilliseconds)
{
    char text[1024] = "";
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                             SMTO_ABORTIFHUNG, timeoutMilliseconds, &copied))
        return "<no answer>";
    return std::string(text, copied < sizeof text ? copied : sizeof text - 1);
}

inline std::string className(HWND window)
{
    char name[256] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

inline BOOL CALLBACK collectWindow(HWND window, LPARAM list)
{
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

inline std::vector<HWND> topLevelWindows()
{
    std::vector<HWND> windows;
    EnumWindows(collectWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

// Every child of the window, and their children in turn.
inline std::vector<HWND> descendantWindows(HWND parent)
{
    std::vector<HWND> windows;
    EnumChildWindows(parent, collectWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

} // namespace tarnwick::test

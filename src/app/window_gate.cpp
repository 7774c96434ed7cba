#include "app/window_gate.h"

#include "app/desktop.h"

#include <dwmapi.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

namespace tarnwick {

namespace {

// Menus, tooltips and splash screens have no title, or one of blanks.
bool hasTitle(HWND window)
{
    return windowTitle(window).find_first_not_of(" \t\r\n") != std::string::npos;
}

} // namespace

bool hasClass(HWND window, const char* className)
{
    char name[64] = {};
    return GetClassNameA(window, name, sizeof name) > 0 && std::strcmp(name, className) == 0;
}

bool isOwnWindow(HWND window)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return window && process == GetCurrentProcessId();
}

bool isShellWindow(HWND window)
{
    static const char* const shellClasses[] = {"WorkerW", "Shell_TrayWnd", "Shell_SecondaryTrayWnd",
                                               "NotifyIconOverflowWindow",
                                               "TopLevelWindowForOverflowXamlIsland",
                                               // Wine's notification area without a desktop shell
                                               "__winex11_standalone_tray"};
    return window == GetDesktopWindow() || window == GetShellWindow() ||
           std::any_of(std::begin(shellClasses), std::end(shellClasses),
                       [&](const char* name) { return hasClass(window, name); });
}

// dwmapi.dll is loaded by hand, from the system folder only, so that the program imports nothing
// beyond the libraries every process has.
bool isCloaked(HWND window)
{
    using GetAttribute = HRESULT(WINAPI*)(HWND, DWORD, void*, DWORD);
    static const GetAttribute getAttribute = []() -> GetAttribute {
        HMODULE dwm = LoadLibraryExA("dwmapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        FARPROC found = dwm ? GetProcAddress(dwm, "DwmGetWindowAttribute") : nullptr;
        return reinterpret_cast<GetAttribute>(reinterpret_cast<void*>(found));
    }();
    DWORD cloaked = 0;
    return getAttribute && SUCCEEDED(getAttribute(window, DWMWA_CLOAKED, &cloaked, sizeof cloaked)) &&
           cloaked != 0;
}

bool isWorkWindow(HWND window)
{
    return window && IsWindowVisible(window) && !IsIconic(window) &&
           !(GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) && hasTitle(window) &&
           !isOwnWindow(window) && !isShellWindow(window) && !isCloaked(window);
}

bool mayPlaceUnasked(HWND window)
{
    return isWorkWindow(window) && !GetWindow(window, GW_OWNER) &&
           (GetWindowLongPtrA(window, GWL_STYLE) & WS_THICKFRAME) && !hasClass(window, "#32770");
}

} // namespace tarnwick

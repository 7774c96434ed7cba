#include "app/window_gate.h"

#include "app/app_state.h"
#include "app/desktop.h"
#include "app/window_program.h"
#include "stores/desk_find.h"
#include "stores/placement_index.h"

#include <dwmapi.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

namespace tarnwick {

namespace {

// Menus, tooltips and splash screens have no title, or one of blanks.
bool hasTitle(const WindowTitle& title)
{
    return title.text.find_first_not_of(" \t\r\n") != std::string::npos;
}

bool isShellClass(const std::string& className)
{
    static const char* const shellClasses[] = {"WorkerW", "Shell_TrayWnd", "Shell_SecondaryTrayWnd",
                                               "NotifyIconOverflowWindow",
                                               "TopLevelWindowForOverflowXamlIsland",
                                               // Wine's notification area without a desktop shell
                                               "__winex11_standalone_tray"};
    return std::any_of(std::begin(shellClasses), std::end(shellClasses),
                       [&](const char* name) { return className == name; });
}

std::string classOf(HWND window)
{
    char name[64] = {};
    return GetClassNameA(window, name, sizeof name) > 0 ? name : "";
}

// Shown, titled, neither a tool window nor Tarnwick's or the shell's, not cloaked: minimized or not.
bool isUserWindow(const WindowLook& look)
{
    return look.window && (look.style & WS_VISIBLE) && !(look.exStyle & WS_EX_TOOLWINDOW) &&
           hasTitle(look.title) && !isShellClass(look.className) && look.window != GetDesktopWindow() &&
           look.process != GetCurrentProcessId() && look.window != GetShellWindow() &&
           !isCloaked(look.window);
}

// A main window made of a dialog (a task manager, a settings program) is placed only where its own
// placement asks for it by name: any other window of that class is a message box or a dialog.
bool isPlaceableDialog(const AppState& state, const WindowLook& look)
{
    return (look.style & WS_THICKFRAME) && look.title.exact &&
           findNamedOnDesk(state.placements, placementName(look.title.text), state.monitors,
                           DeskReach::presentSet, windowOf(look.program))
               .has_value();
}

} // namespace

bool hasClass(HWND window, const char* className)
{
    return classOf(window) == className;
}

bool isOwnWindow(HWND window)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return window && process == GetCurrentProcessId();
}

bool isShellWindow(HWND window)
{
    return window == GetDesktopWindow() || window == GetShellWindow() || isShellClass(classOf(window));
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

WindowLook lookAtWindow(HWND window)
{
    WindowLook look;
    look.window = window;
    look.style = GetWindowLongPtrA(window, GWL_STYLE);
    // A hidden window is none the gate takes: the desk's many hidden windows are not read further.
    if (!(look.style & WS_VISIBLE))
        return look;
    look.title = readWindowTitle(window);
    look.className = classOf(window);
    look.exStyle = GetWindowLongPtrA(window, GWL_EXSTYLE);
    look.owner = GetWindow(window, GW_OWNER);
    GetWindowRect(window, &look.rect);
    GetWindowThreadProcessId(window, &look.process);
    look.program = programOfProcess(look.process);
    return look;
}

RECT restoredRect(const WindowLook& look)
{
    return look.style & (WS_MINIMIZE | WS_MAXIMIZE) ? restoredWindowRect(look.window) : look.rect;
}

bool isWorkWindow(HWND window)
{
    const WindowLook look = lookAtWindow(window);
    return isUserWindow(look) && !(look.style & WS_MINIMIZE);
}

bool mayPlaceUnasked(const AppState& state, const WindowLook& look)
{
    return isUserWindow(look) && !look.owner &&
           (look.className != "#32770" || isPlaceableDialog(state, look));
}

bool mayPlaceUnasked(const AppState& state, HWND window)
{
    return mayPlaceUnasked(state, lookAtWindow(window));
}

} // namespace tarnwick

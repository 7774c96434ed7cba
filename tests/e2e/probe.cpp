// Looks at the desktop from inside Wine for the end-to-end scenarios. Windows of other
// processes on the same wineserver answer window queries and sent messages, so the scenarios
// can read what a person would see: windows, their rectangles and texts, menus and tooltips.
//
//   probe list                    every top-level window: handle, class, title, visible, rect
//   probe show CLASS TITLE        the first top-level window with that class and title ("-" for
//                                 any): "visible", "rect", "title" and one "child" line per
//                                 control (id, class, screen rect, text); exits with 1 when there is none
//   probe count CLASS TITLE       number of visible top-level windows with that class and title
//   probe foreground              class and title of the foreground window, and the class and
//                                 control id of the keyboard focus in its thread
//   probe activate CLASS TITLE    brings that window to the foreground
//   probe tooltips                text of every visible tooltip window
//   probe region CLASS TITLE X Y [X Y ...]
//                                 for each point (relative to the window's top left corner),
//                                 "in" or "out" of the window's region; "no region" when the
//                                 window has none
//   probe highlight               the colour of highlighted menu items, as #RRGGBB
//   probe monitors                one line per monitor, as the system reports them:
//                                 "monitor LEFT TOP RIGHT BOTTOM work LEFT TOP RIGHT BOTTOM",
//                                 then "primary" for the primary one
//   probe send CLASS TITLE MESSAGE
//                                 sends MESSAGE (a number) with no parameters and prints the result
//   probe post CLASS TITLE MESSAGE
//                                 posts MESSAGE (a number) with no parameters
#include "support/window_lookup.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace tarnwick::test;

namespace {

constexpr DWORD patience = 2000; // ms a window's thread has to answer

std::string windowText(HWND window)
{
    return tarnwick::test::windowText(window, patience);
}

bool matches(HWND window, const char* wantedClass, const char* wantedTitle)
{
    if (std::strcmp(wantedClass, "-") != 0 && className(window) != wantedClass)
        return false;
    if (std::strcmp(wantedTitle, "-") != 0 && windowText(window) != wantedTitle)
        return false;
    return true;
}

// Visible windows first, so a shown popup wins over a hidden one of the same class.
HWND findWindow(const char* wantedClass, const char* wantedTitle)
{
    HWND hidden = nullptr;
    for (HWND window : topLevelWindows()) {
        if (!matches(window, wantedClass, wantedTitle))
            continue;
        if (IsWindowVisible(window))
            return window;
        if (!hidden)
            hidden = window;
    }
    return hidden;
}

void printRect(const char* label, HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    std::printf("%s %ld %ld %ld %ld\n", label, rect.left, rect.top, rect.right, rect.bottom);
}

int list()
{
    for (HWND window : topLevelWindows()) {
        RECT rect{};
        GetWindowRect(window, &rect);
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        std::printf("%p pid %lu class \"%s\" title \"%s\" visible %s rect %ld %ld %ld %ld\n",
                    static_cast<void*>(window), process, className(window).c_str(),
                    windowText(window).c_str(), IsWindowVisible(window) ? "yes" : "no", rect.left, rect.top,
                    rect.right, rect.bottom);
    }
    return 0;
}

int show(const char* wantedClass, const char* wantedTitle)
{
    HWND window = findWindow(wantedClass, wantedTitle);
    if (!window) {
        std::printf("error no window of class \"%s\" titled \"%s\"\n", wantedClass, wantedTitle);
        return 1;
    }
    std::printf("visible %s\n", IsWindowVisible(window) ? "yes" : "no");
    printRect("rect", window);
    std::printf("title %s\n", windowText(window).c_str());
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT rect{};
        GetWindowRect(child, &rect);
        std::printf("child %d %s %ld %ld %ld %ld %s\n", GetDlgCtrlID(child), className(child).c_str(),
                    rect.left, rect.top, rect.right, rect.bottom, windowText(child).c_str());
    }
    return 0;
}

int count(const char* wantedClass, const char* wantedTitle)
{
    int visible = 0;
    for (HWND window : topLevelWindows())
        if (IsWindowVisible(window) && matches(window, wantedClass, wantedTitle))
            ++visible;
    std::printf("%d\n", visible);
    return 0;
}

int foreground()
{
    HWND window = GetForegroundWindow();
    if (!window) {
        std::printf("none\n");
        return 0;
    }
    std::printf("class %s\ntitle %s\n", className(window).c_str(), windowText(window).c_str());
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    if (GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread) && thread.hwndFocus)
        std::printf("focus %s %d\n", className(thread.hwndFocus).c_str(), GetDlgCtrlID(thread.hwndFocus));
    else
        std::printf("focus none\n");
    return 0;
}

int activate(const char* wantedClass, const char* wantedTitle)
{
    HWND window = findWindow(wantedClass, wantedTitle);
    if (!window) {
        std::printf("error no window of class \"%s\" titled \"%s\"\n", wantedClass, wantedTitle);
        return 1;
    }
    SetForegroundWindow(window);
    return foreground();
}

int tooltips()
{
    for (HWND window : topLevelWindows())
        if (IsWindowVisible(window) && className(window) == "tooltips_class32")
            std::printf("tooltip %s\n", windowText(window).c_str());
    return 0;
}

int region(const char* wantedClass, const char* wantedTitle, int count, char** points)
{
    HWND window = findWindow(wantedClass, wantedTitle);
    if (!window) {
        std::printf("error no window of class \"%s\" titled \"%s\"\n", wantedClass, wantedTitle);
        return 1;
    }
    HRGN shape = CreateRectRgn(0, 0, 0, 0);
    if (GetWindowRgn(window, shape) == ERROR) {
        std::printf("no region\n");
        DeleteObject(shape);
        return 0;
    }
    for (int i = 0; i + 1 < count; i += 2) {
        int x = std::atoi(points[i]), y = std::atoi(points[i + 1]);
        std::printf("%d %d %s\n", x, y, PtInRegion(shape, x, y) ? "in" : "out");
    }
    DeleteObject(shape);
    return 0;
}

int highlight()
{
    COLORREF colour = GetSysColor(COLOR_MENUHILIGHT);
    std::printf("#%02X%02X%02X\n", GetRValue(colour), GetGValue(colour), GetBValue(colour));
    return 0;
}

BOOL CALLBACK printMonitor(HMONITOR handle, HDC, LPRECT, LPARAM)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoA(handle, &monitor)) {
        std::printf("error GetMonitorInfoA failed with %lu\n", GetLastError());
        return TRUE;
    }
    const RECT& area = monitor.rcMonitor;
    const RECT& work = monitor.rcWork;
    std::printf("monitor %ld %ld %ld %ld work %ld %ld %ld %ld%s\n", area.left, area.top, area.right,
                area.bottom, work.left, work.top, work.right, work.bottom,
                monitor.dwFlags & MONITORINFOF_PRIMARY ? " primary" : "");
    return TRUE;
}

int monitors()
{
    if (!EnumDisplayMonitors(nullptr, nullptr, printMonitor, 0)) {
        std::printf("error EnumDisplayMonitors failed with %lu\n", GetLastError());
        return 1;
    }
    return 0;
}

int send(const char* wantedClass, const char* wantedTitle, UINT message, bool wait)
{
    HWND window = findWindow(wantedClass, wantedTitle);
    if (!window) {
        std::printf("error no window of class \"%s\" titled \"%s\"\n", wantedClass, wantedTitle);
        return 1;
    }
    if (!wait)
        return PostMessageA(window, message, 0, 0) ? 0 : 1;
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(window, message, 0, 0, SMTO_NORMAL, 10000, &result)) {
        std::printf("error no answer, error %lu\n", GetLastError());
        return 1;
    }
    std::printf("result %lu\n", static_cast<unsigned long>(result));
    return 0;
}

int usage()
{
    std::printf("usage: probe list | show CLASS TITLE | count CLASS TITLE | foreground | tooltips"
                " | region CLASS TITLE X Y... | highlight | monitors | send CLASS TITLE MESSAGE | post CLASS "
                "TITLE MESSAGE\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    const std::string command = argv[1];
    if (command == "list" && argc == 2)
        return list();
    if (command == "show" && argc == 4)
        return show(argv[2], argv[3]);
    if (command == "count" && argc == 4)
        return count(argv[2], argv[3]);
    if (command == "foreground" && argc == 2)
        return foreground();
    if (command == "activate" && argc == 4)
        return activate(argv[2], argv[3]);
    if (command == "tooltips" && argc == 2)
        return tooltips();
    if (command == "highlight" && argc == 2)
        return highlight();
    if (command == "monitors" && argc == 2)
        return monitors();
    if (command == "region" && argc >= 6 && argc % 2 == 0)
        return region(argv[2], argv[3], argc - 4, argv + 4);
    if ((command == "send" || command == "post") && argc == 5)
        return send(argv[2], argv[3], static_cast<UINT>(std::strtoul(argv[4], nullptr, 0)),
                    command == "send");
    return usage();
}

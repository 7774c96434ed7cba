// Watches the desktop from inside Wine for the start-up benchmark:
//   tray_probe list                      every top-level window, and the children of the tray
//   tray_probe wait-icon TIMEOUT_MS      says "ready", then waits until one more tray icon shows and
//                                        prints the wall-clock time of that moment (ns since 1970)
//   tray_probe popup CLASS TIMEOUT_MS    right-clicks CLASS's tray icon by its callback message and
//                                        prints the milliseconds until the popup menu shows, then
//                                        closes the menu again
//   tray_probe preview CLASS WINDOWS RUNS TIMEOUT_MS
//                                        opens WINDOWS windows titled "Window 0 - Editor" and on,
//                                        then RUNS times: opens CLASS's popup, waits half a second as
//                                        a hand would, moves the highlight up onto "Apply all" (Exit,
//                                        Apply on open, Apply all) and prints
//                                        the milliseconds from those keys until CLASS's window (the
//                                        frames) shows, then from the next key until it is hidden
//   tray_probe close CLASS TIMEOUT_MS    asks the window of CLASS to close
//   tray_probe hold-windows COUNT        opens COUNT windows titled "Window <i> - Editor" exactly where
//                                        the benchmark's settings file places them, says "ready" and
//                                        runs until one of them is asked to close
//   tray_probe apply-all CLASS RUNS      RUNS times each, alternately: the floor (one pass over every
//                                        top-level window reading what Apply all's gate needs) and
//                                        Apply all sent to CLASS's window, answered once it is done;
//                                        prints "floor <ms>" and "applyall <ms>" for each run
// Exits with 0 when it saw what it waited for, 1 on a time-out or a missing window.
#include "resources/resource.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr char trayTitle[] = "Wine System Tray";
constexpr char trayIconClass[] = "__winex11_tray_icon";
constexpr char menuClass[] = "#32768";
constexpr UINT trayNotifyMessage = WM_USER + 1;
constexpr WPARAM trayIconId = 1;

double nowMs()
{
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Wall-clock time, comparable with the shell's clock on the same machine.
unsigned long long epochNs()
{
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    ULARGE_INTEGER ticks;
    ticks.LowPart = now.dwLowDateTime;
    ticks.HighPart = now.dwHighDateTime;
    constexpr unsigned long long epochDifference = 116444736000000000ULL; // 1601 to 1970, in 100 ns
    return (ticks.QuadPart - epochDifference) * 100;
}

void say(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
}

BOOL CALLBACK printWindow(HWND window, LPARAM depth)
{
    char className[256] = "", title[256] = "";
    GetClassNameA(window, className, sizeof className);
    GetWindowTextA(window, title, sizeof title);
    RECT rect{};
    GetWindowRect(window, &rect);
    say("%*s%p class=\"%s\" title=\"%s\" visible=%d rect=(%ld,%ld,%ld,%ld)\n", static_cast<int>(depth * 2),
        "", static_cast<void*>(window), className, title, IsWindowVisible(window) ? 1 : 0, rect.left,
        rect.top, rect.right, rect.bottom);
    if (depth == 0 && std::strcmp(title, trayTitle) == 0)
        EnumChildWindows(window, printWindow, 1);
    return TRUE;
}

// Wine shows each icon of its stand-alone tray as a child window of the tray.
BOOL CALLBACK countIcon(HWND window, LPARAM count)
{
    char className[64] = "";
    GetClassNameA(window, className, sizeof className);
    if (std::strcmp(className, trayIconClass) == 0 && IsWindowVisible(window))
        ++*reinterpret_cast<int*>(count);
    return TRUE;
}

int trayIcons()
{
    int count = 0;
    HWND tray = FindWindowA(nullptr, trayTitle);
    if (tray && IsWindowVisible(tray))
        EnumChildWindows(tray, countIcon, reinterpret_cast<LPARAM>(&count));
    return count;
}

int waitIcon(DWORD timeoutMs)
{
    const int before = trayIcons();
    say("ready icons=%d\n", before);
    const double deadline = nowMs() + timeoutMs;
    while (nowMs() < deadline) {
        int now = trayIcons();
        if (now > before) {
            say("added %llu icons=%d\n", epochNs(), now);
            return 0;
        }
        Sleep(1);
    }
    say("timeout\n");
    return 1;
}

HWND visibleMenu()
{
    HWND menu = FindWindowA(menuClass, nullptr);
    return menu && IsWindowVisible(menu) ? menu : nullptr;
}

bool waitFor(bool (*condition)(), double deadline)
{
    while (nowMs() < deadline) {
        if (condition())
            return true;
        Sleep(0);
    }
    return false;
}

int popup(const char* windowClass, DWORD timeoutMs)
{
    HWND owner = FindWindowA(windowClass, nullptr);
    if (!owner) {
        say("no window of class %s\n", windowClass);
        return 1;
    }
    const double deadline = nowMs() + timeoutMs;
    if (!waitFor([] { return visibleMenu() == nullptr; }, deadline)) {
        say("a popup menu is already open\n");
        return 1;
    }
    const double start = nowMs();
    PostMessageA(owner, trayNotifyMessage, trayIconId, WM_RBUTTONDOWN);
    if (!waitFor([] { return visibleMenu() != nullptr; }, deadline)) {
        say("timeout\n");
        return 1;
    }
    const double opened = nowMs() - start;
    // The menu's own loop reads the key from its thread's queue and closes the menu.
    PostMessageA(visibleMenu(), WM_KEYDOWN, VK_ESCAPE, 0);
    if (!waitFor([] { return visibleMenu() == nullptr; }, deadline)) {
        say("opened %.3f ms, but the menu did not close\n", opened);
        return 1;
    }
    say("opened %.3f ms\n", opened);
    return 0;
}

// The probe's own windows are painted and answered while it waits.
void pumpOwnWindows()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
}

template <typename Condition> bool waitPumping(Condition condition, double deadline)
{
    while (nowMs() < deadline) {
        if (condition())
            return true;
        pumpOwnWindows();
        Sleep(0);
    }
    return false;
}

bool openWindows(int count)
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = "TarnwickBenchWindow";
    if (!RegisterClassA(&windowClass))
        return false;
    for (int i = 0; i < count; ++i) {
        const std::string title = "Window " + std::to_string(i) + " - Editor";
        HWND window = CreateWindowExA(0, windowClass.lpszClassName, title.c_str(), WS_OVERLAPPEDWINDOW, 600,
                                      500, 300, 200, nullptr, nullptr, windowClass.hInstance, nullptr);
        if (!window)
            return false;
        ShowWindow(window, SW_SHOWNOACTIVATE);
    }
    pumpOwnWindows();
    return true;
}

int preview(const char* windowClass, int windows, int runs, DWORD timeoutMs)
{
    HWND owner = FindWindowA(windowClass, nullptr);
    if (!owner || !openWindows(windows)) {
        say("no window of class %s, or the windows did not open\n", windowClass);
        return 1;
    }
    auto key = [](WPARAM key) { PostMessageA(visibleMenu(), WM_KEYDOWN, key, 0); };
    auto framesShown = [&] { return IsWindowVisible(owner) != FALSE; };
    for (int run = 1; run <= runs; ++run) {
        const double deadline = nowMs() + timeoutMs;
        PostMessageA(owner, trayNotifyMessage, trayIconId, WM_RBUTTONDOWN);
        if (!waitPumping([] { return visibleMenu() != nullptr; }, deadline)) {
            say("timeout: no popup\n");
            return 1;
        }
        // A hand takes half a second at least to reach Apply all: then the keys. The message sent
        // first returns once the popup's owner has done what it does while the popup waits.
        const double reached = nowMs() + 500;
        waitPumping([&] { return nowMs() >= reached; }, deadline);
        DWORD_PTR answer = 0;
        SendMessageTimeoutA(owner, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &answer);
        // Up from no highlight: Exit, Apply on open, then Apply all. The time counts all three
        // highlights, the first two of which show nothing.
        const double start = nowMs();
        for (int up = 0; up < 3; ++up)
            key(VK_UP);
        if (!waitPumping(framesShown, deadline)) {
            say("timeout: no frames\n");
            return 1;
        }
        const double shown = nowMs() - start;
        const double leaving = nowMs();
        key(VK_UP); // Store all
        if (!waitPumping([&] { return !framesShown(); }, deadline)) {
            say("timeout: the frames stayed\n");
            return 1;
        }
        const double hidden = nowMs() - leaving;
        key(VK_ESCAPE);
        if (!waitPumping([] { return visibleMenu() == nullptr; }, deadline)) {
            say("timeout: the popup stayed\n");
            return 1;
        }
        say("run %d shown %.3f ms hidden %.3f ms\n", run, shown, hidden);
    }
    return 0;
}

int closeWindow(const char* windowClass, DWORD timeoutMs)
{
    HWND window = FindWindowA(windowClass, nullptr);
    if (!window) {
        say("no window of class %s\n", windowClass);
        return 1;
    }
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    HANDLE handle = OpenProcess(SYNCHRONIZE, FALSE, process);
    PostMessageA(window, WM_CLOSE, 0, 0);
    if (!handle)
        return 0;
    DWORD waited = WaitForSingleObject(handle, timeoutMs);
    CloseHandle(handle);
    say(waited == WAIT_OBJECT_0 ? "closed\n" : "still running\n");
    return waited == WAIT_OBJECT_0 ? 0 : 1;
}

constexpr char deskClass[] = "TarnwickBenchDesk";

LRESULT CALLBACK deskProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The rectangle of placement i in the benchmark's settings file (run-wine-bench's placements_file).
RECT placedRect(int i)
{
    return {i % 200, i % 100, 800 + i, 600 + i};
}

int holdWindows(int count)
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = deskProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = deskClass;
    if (!RegisterClassA(&windowClass))
        return 1;
    for (int i = 0; i < count; ++i) {
        const RECT r = placedRect(i);
        const std::string title = "Window " + std::to_string(i) + " - Editor";
        HWND window =
            CreateWindowExA(0, deskClass, title.c_str(), WS_OVERLAPPEDWINDOW, r.left, r.top, r.right - r.left,
                            r.bottom - r.top, nullptr, nullptr, windowClass.hInstance, nullptr);
        if (!window)
            return 1;
        ShowWindow(window, SW_SHOWNOACTIVATE);
        SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    say("ready\n");
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0)
        DispatchMessageA(&message);
    return 0;
}

struct FloorPass {
    int windows = 0;
    LONG_PTR sum = 0; // what was read, so that nothing is left unread
};

// What Apply all's gate needs of every window, each read once: the title, the class, both styles
// (visibility and show state among them), the owner, the rectangle and the process (whose program
// a placement may name).
BOOL CALLBACK readWindow(HWND window, LPARAM parameter)
{
    FloorPass& pass = *reinterpret_cast<FloorPass*>(parameter);
    wchar_t title[128];
    char className[64];
    RECT rect{};
    const int length = GetWindowTextW(window, title, 128);
    GetClassNameA(window, className, sizeof className);
    const LONG_PTR style = GetWindowLongPtrA(window, GWL_STYLE);
    const LONG_PTR exStyle = GetWindowLongPtrA(window, GWL_EXSTYLE);
    HWND owner = GetWindow(window, GW_OWNER);
    GetWindowRect(window, &rect);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    pass.sum += length + className[0] + style + exStyle + reinterpret_cast<LONG_PTR>(owner) + rect.left +
                static_cast<LONG_PTR>(process);
    ++pass.windows;
    return TRUE;
}

int applyAll(const char* windowClass, int runs)
{
    HWND owner = FindWindowA(windowClass, nullptr);
    if (!owner) {
        say("no window of class %s\n", windowClass);
        return 1;
    }
    for (int run = 0; run < runs; ++run) {
        FloorPass pass;
        double start = nowMs();
        EnumWindows(readWindow, reinterpret_cast<LPARAM>(&pass));
        const double floor = nowMs() - start;
        DWORD_PTR answer = 0;
        start = nowMs();
        if (!SendMessageTimeoutA(owner, WM_COMMAND, ID_APPLY_ALL, 0, SMTO_NORMAL, 60000, &answer)) {
            say("Apply all was not answered\n");
            return 1;
        }
        const double applied = nowMs() - start;
        say("floor %.3f\napplyall %.3f\n", floor, applied);
    }
    return 0;
}

int usage()
{
    say("usage: tray_probe list | wait-icon TIMEOUT_MS | popup CLASS TIMEOUT_MS | preview CLASS WINDOWS RUNS "
        "TIMEOUT_MS | close CLASS TIMEOUT_MS |\n"
        "       hold-windows COUNT | apply-all CLASS RUNS\n");
    return 2;
}

DWORD milliseconds(const char* text)
{
    return static_cast<DWORD>(std::strtoul(text, nullptr, 10));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    const std::string command = argv[1];
    if (command == "list" && argc == 2) {
        EnumWindows(printWindow, 0);
        return 0;
    }
    if (command == "wait-icon" && argc == 3)
        return waitIcon(milliseconds(argv[2]));
    if (command == "popup" && argc == 4)
        return popup(argv[2], milliseconds(argv[3]));
    if (command == "preview" && argc == 6)
        return preview(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), milliseconds(argv[5]));
    if (command == "close" && argc == 4)
        return closeWindow(argv[2], milliseconds(argv[3]));
    if (command == "hold-windows" && argc == 3)
        return holdWindows(std::atoi(argv[2]));
    if (command == "apply-all" && argc == 4)
        return applyAll(argv[2], std::atoi(argv[3]));
    return usage();
}

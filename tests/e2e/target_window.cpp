// The user's other application in the end-to-end scenarios: a plain top-level window with a
// given title and rectangle that the tray program is pointed at.
//
//   target_window open TITLE LEFT TOP WIDTH HEIGHT [HOW]
//       Opens the window, brings it to the foreground, prints "ready" and runs until the
//       window is closed. HOW opens it otherwise, and then the window shows itself while it is
//       being created, so that it is on the screen when its creation is announced:
//         background  shown without being activated
//         tool        the same, as a tool window
//         maximized   shown maximized
//         hidden      not shown at all
//   target_window report TITLE
//       Prints "rect LEFT TOP RIGHT BOTTOM" and "foreground yes|no" for the window opened
//       under TITLE; exits with 1 when there is none.
//   target_window activate TITLE
//       Brings that window to the foreground, as a click on it would.
//   target_window close TITLE
//       Asks that window to close.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char className[] = "TarnwickE2ETarget";

struct Opening {
    const char* how;
    DWORD extendedStyle;
    int showWhileCreated; // -1: the window is shown and activated after it is created
};

const Opening openings[] = {
    {"front", 0, -1},
    {"background", 0, SW_SHOWNOACTIVATE},
    {"tool", WS_EX_TOOLWINDOW, SW_SHOWNOACTIVATE},
    {"maximized", 0, SW_SHOWMAXIMIZED},
    {"hidden", 0, SW_HIDE},
};

const Opening* opening = &openings[0];

LRESULT CALLBACK targetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE && opening->showWhileCreated >= 0) {
        ShowWindow(window, opening->showWhileCreated);
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int openWindow(const char* title, int left, int top, int width, int height)
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = targetProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = className;
    if (!RegisterClassA(&windowClass)) {
        std::printf("error RegisterClassA failed with %lu\n", GetLastError());
        return 2;
    }
    HWND window = CreateWindowExA(opening->extendedStyle, className, title, WS_OVERLAPPEDWINDOW, left, top,
                                  width, height, nullptr, nullptr, instance, nullptr);
    if (!window) {
        std::printf("error CreateWindowExA failed with %lu\n", GetLastError());
        return 2;
    }
    if (opening->showWhileCreated < 0) {
        ShowWindow(window, SW_SHOWNORMAL);
        // A window manager could have moved it while mapping; the scenarios need the exact
        // rectangle.
        MoveWindow(window, left, top, width, height, TRUE);
        SetForegroundWindow(window);
    }
    UpdateWindow(window);
    std::printf("ready\n");
    std::fflush(stdout);

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}

HWND findTarget(const char* title)
{
    return FindWindowA(className, title);
}

int report(const char* title)
{
    HWND window = findTarget(title);
    if (!window) {
        std::printf("error no target window titled \"%s\"\n", title);
        return 1;
    }
    RECT rect{};
    GetWindowRect(window, &rect);
    std::printf("rect %ld %ld %ld %ld\n", rect.left, rect.top, rect.right, rect.bottom);
    std::printf("foreground %s\n", GetForegroundWindow() == window ? "yes" : "no");
    return 0;
}

int activate(const char* title)
{
    HWND window = findTarget(title);
    if (!window) {
        std::printf("error no target window titled \"%s\"\n", title);
        return 1;
    }
    SetForegroundWindow(window);
    std::printf("foreground %s\n", GetForegroundWindow() == window ? "yes" : "no");
    return 0;
}

int close(const char* title)
{
    HWND window = findTarget(title);
    if (!window)
        return 1;
    PostMessageA(window, WM_CLOSE, 0, 0);
    return 0;
}

int usage()
{
    std::printf(
        "usage: target_window open TITLE LEFT TOP WIDTH HEIGHT [front|background|tool|maximized|hidden]"
        " | report TITLE | activate TITLE | close TITLE\n");
    return 2;
}

const Opening* openingNamed(const char* how)
{
    for (const Opening& candidate : openings) {
        if (std::strcmp(candidate.how, how) == 0)
            return &candidate;
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return usage();
    const char* command = argv[1];
    const char* title = argv[2];
    if (std::strcmp(command, "open") == 0 && (argc == 7 || argc == 8)) {
        opening = argc == 8 ? openingNamed(argv[7]) : &openings[0];
        if (!opening)
            return usage();
        return openWindow(title, std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                          std::atoi(argv[6]));
    }
    if (std::strcmp(command, "report") == 0 && argc == 3)
        return report(title);
    if (std::strcmp(command, "activate") == 0 && argc == 3)
        return activate(title);
    if (std::strcmp(command, "close") == 0 && argc == 3)
        return close(title);
    return usage();
}

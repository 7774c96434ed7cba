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
//         owned       shown without being activated, with a second window of the same title
//                     that it owns (a dialog of the program), shown the same way
//         dialog      shown without being activated, as a window of the dialog class that has a
//                     sizing border and no owner
//         messagebox  the same without a sizing border, as a message box has
//         fixed       shown without being activated, without a sizing border
//         minimized   shown minimized
//       and, shown without being activated, as programs that do not hold still when they open:
//         jumpback    moves itself back to where it opened 400 ms after it opened, once
//         latetitle   opens untitled and takes TITLE 800 ms later
//         rename      opens titled "Untitled" and takes TITLE 900 ms later
//         busy        reads no message for 700 ms after it opened, then moves itself back to
//                     where it opened 500 ms later, once
//         showlater   opens hidden and shows itself a second later
//         dpiresize   grows by a quarter the first time another program moves it, as a program
//                     does when it lands on a monitor with another scale
//         minsize     cannot be made smaller than it opened
//       The window counts the moves and resizes that others ask of it in GWLP_USERDATA, and has
//       the property "TarnwickTestDone" once its delayed step (jumpback, latetitle, rename, busy,
//       showlater) is done.
//       In TITLE, \uXXXX stands for that UTF-16 character: a title the ANSI code page may not hold.
//   target_window crowd TITLE LEFT TOP WIDTH HEIGHT COUNT
//       Opens COUNT windows titled "TITLE 1" to "TITLE COUNT" there, each shown without being
//       activated, prints "ready" and runs until one of them is closed.
//   target_window report TITLE
//       Prints "rect LEFT TOP RIGHT BOTTOM", "foreground yes|no" and "step done|pending" (its
//       delayed step) for the window opened under TITLE; exits with 1 when there is none.
//   target_window activate TITLE
//       Brings that window to the foreground, as a click on it would.
//   target_window close TITLE
//       Asks that window to close.
//   target_window move TITLE LEFT TOP WIDTH HEIGHT
//       Moves that window there, without activating it, as its own program or the user might.
#include "support/escaped_title.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char className[] = "TarnwickE2ETarget";
const wchar_t wideClassName[] = L"TarnwickE2ETarget";

// What the window does after it opened, on its own.
enum class Step { none, jumpBack, lateTitle, rename, busy, showLater, dpiResize, minimumSize };

struct Opening {
    const char* how;
    DWORD extendedStyle;
    DWORD style;
    int showWhileCreated; // -1: the window is shown and activated after it is created
    Step step;
    UINT delay; // milliseconds before a delayed step
};

constexpr DWORD fixedStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

const Opening openings[] = {
    {"front", 0, WS_OVERLAPPEDWINDOW, -1, Step::none, 0},
    {"background", 0, WS_OVERLAPPEDWINDOW, SW_SHOWNOACTIVATE, Step::none, 0},
    {"tool", WS_EX_TOOLWINDOW, WS_OVERLAPPEDWINDOW, SW_SHOWNOACTIVATE, Step::none, 0},
    {"maximized", 0, WS_OVERLAPPEDWINDOW, SW_SHOWMAXIMIZED, Step::none, 0},
    {"hidden", 0, WS_OVERLAPPEDWINDOW, SW_HIDE, Step::none, 0},
    {"owned", 0, WS_OVERLAPPEDWINDOW, SW_SHOWNOACTIVATE, Step::none, 0},
    {"dialog", 0, WS_OVERLAPPEDWINDOW, SW_SHOWNOACTIVATE, Step::none, 0},
    {"messagebox", 0, WS_POPUP | WS_CAPTION | WS_SYSMENU, SW_SHOWNOACTIVATE, Step::none, 0},
    {"fixed", 0, fixedStyle, SW_SHOWNOACTIVATE, Step::none, 0},
    {"minimized", 0, WS_OVERLAPPEDWINDOW, SW_SHOWMINNOACTIVE, Step::none, 0},
    {"jumpback", 0, WS_OVERLAPPEDWINDOW, SW_SHOWNOACTIVATE, Step::jumpBack, 400},
    {"latetitle", 0, WS_OVERLAPPEDWINDOW, SW_SHOWNOACTIVATE, Step::lateTitle, 800},
    {"rename", 0, WS_OVERLAPPEDWINDOW, SW_SHOWNOACTIVATE, Step::rename, 900},
    {"busy", 0, WS_OVERLAPPEDWINDOW, SW_SHOWNOACTIVATE, Step::busy, 500},
    {"showlater", 0, WS_OVERLAPPEDWINDOW, SW_HIDE, Step::showLater, 1000},
    {"dpiresize", 0, WS_OVERLAPPEDWINDOW, SW_SHOWNOACTIVATE, Step::dpiResize, 0},
    {"minsize", 0, WS_OVERLAPPEDWINDOW, SW_SHOWNOACTIVATE, Step::minimumSize, 0},
};

const Opening* opening = &openings[0];
RECT opened{};      // where the window opened
std::wstring title; // its title once it has one
bool selfMoving = false;
bool resized = false; // dpiresize: the one resize is done

void moveSelf(HWND window, const RECT& rect)
{
    selfMoving = true;
    SetWindowPos(window, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    selfMoving = false;
}

void doDelayedStep(HWND window)
{
    KillTimer(window, 1);
    if (opening->step == Step::jumpBack || opening->step == Step::busy)
        moveSelf(window, opened);
    else if (opening->step == Step::lateTitle || opening->step == Step::rename)
        SetWindowTextW(window, title.c_str());
    else if (opening->step == Step::showLater)
        ShowWindow(window, SW_SHOWNOACTIVATE);
    SetPropA(window, "TarnwickTestDone", reinterpret_cast<HANDLE>(1));
}

// A move or resize that another program asks of the window.
void countMove(HWND window, const WINDOWPOS& position)
{
    if (selfMoving || (position.flags & SWP_NOMOVE && position.flags & SWP_NOSIZE))
        return;
    SetWindowLongPtrW(window, GWLP_USERDATA, GetWindowLongPtrW(window, GWLP_USERDATA) + 1);
}

// dpiresize: the first move by another program makes the window a quarter larger.
void resizeAfterMove(HWND window)
{
    if (opening->step != Step::dpiResize || resized || selfMoving)
        return;
    resized = true;
    RECT rect{};
    GetWindowRect(window, &rect);
    rect.right += (rect.right - rect.left) / 4;
    rect.bottom += (rect.bottom - rect.top) / 4;
    moveSelf(window, rect);
}

LRESULT CALLBACK targetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        // A busy program sets its timer once it reads messages again.
        if (opening->delay > 0 && opening->step != Step::busy)
            SetTimer(window, 1, opening->delay, nullptr);
        if (opening->showWhileCreated >= 0)
            ShowWindow(window, opening->showWhileCreated);
        return 0;
    case WM_TIMER:
        doDelayedStep(window);
        return 0;
    case WM_WINDOWPOSCHANGING:
        if (!GetWindow(window, GW_OWNER))
            countMove(window, *reinterpret_cast<const WINDOWPOS*>(lParam));
        break;
    case WM_WINDOWPOSCHANGED:
        if (!(reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_NOMOVE))
            resizeAfterMove(window);
        break;
    case WM_GETMINMAXINFO:
        if (opening->step == Step::minimumSize && opened.right > opened.left) {
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            limits->ptMinTrackSize = {opened.right - opened.left, opened.bottom - opened.top};
            return 0;
        }
        break;
    case WM_DESTROY:
        if (!GetWindow(window, GW_OWNER)) {
            PostQuitMessage(0);
            return 0;
        }
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

WNDPROC dialogClassProc = nullptr;

// The dialog-class window's procedure is the system's, which neither closes on WM_CLOSE nor ends
// the program when the window goes.
LRESULT CALLBACK dialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE) {
        DestroyWindow(window);
        return 0;
    }
    if (message == WM_DESTROY)
        PostQuitMessage(0);
    return CallWindowProcW(dialogClassProc, window, message, wParam, lParam);
}

HWND openDialogClassWindow(const std::wstring& wide, int left, int top, int width, int height)
{
    HWND window = CreateWindowExW(0, L"#32770", wide.c_str(), opening->style, left, top, width, height,
                                  nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!window)
        return nullptr;
    dialogClassProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(dialogProc)));
    ShowWindow(window, opening->showWhileCreated);
    return window;
}

bool registerTargetClass()
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = targetProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = wideClassName;
    if (RegisterClassW(&windowClass))
        return true;
    std::printf("error RegisterClassW failed with %lu\n", GetLastError());
    return false;
}

int runMessageLoop()
{
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

const Opening* openingNamed(const char* how);

int openCrowd(const char* titleText, int left, int top, int width, int height, int count)
{
    opening = openingNamed("background");
    if (count < 1 || !registerTargetClass())
        return 2;
    for (int i = 1; i <= count; ++i) {
        const std::wstring wide = tarnwick::test::wideTitle(titleText) + L" " + std::to_wstring(i);
        if (!CreateWindowExW(0, wideClassName, wide.c_str(), opening->style, left, top, width, height,
                             nullptr, nullptr, GetModuleHandleA(nullptr), nullptr)) {
            std::printf("error CreateWindowExW failed with %lu\n", GetLastError());
            return 2;
        }
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return runMessageLoop();
}

int openWindow(const char* titleText, int left, int top, int width, int height)
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    if (!registerTargetClass())
        return 2;
    const std::wstring wide = tarnwick::test::wideTitle(titleText);
    title = wide;
    opened = {left, top, left + width, top + height};
    const wchar_t* firstTitle = opening->step == Step::lateTitle ? L""
                                : opening->step == Step::rename  ? L"Untitled"
                                                                 : wide.c_str();
    HWND window = std::strcmp(opening->how, "dialog") == 0 || std::strcmp(opening->how, "messagebox") == 0
                      ? openDialogClassWindow(wide, left, top, width, height)
                      : CreateWindowExW(opening->extendedStyle, wideClassName, firstTitle, opening->style,
                                        left, top, width, height, nullptr, nullptr, instance, nullptr);
    if (!window) {
        std::printf("error CreateWindowExW failed with %lu\n", GetLastError());
        return 2;
    }
    if (std::strcmp(opening->how, "owned") == 0 &&
        !CreateWindowExW(0, wideClassName, wide.c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU, left + 40,
                         top + 40, width / 2, height / 2, window, nullptr, instance, nullptr)) {
        std::printf("error CreateWindowExW of the owned window failed with %lu\n", GetLastError());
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
    if (opening->step == Step::busy) {
        Sleep(700); // busy: whatever others ask of the window waits in its queue
        SetTimer(window, 1, opening->delay, nullptr);
    }
    return runMessageLoop();
}

// By the title as it was given to open: \uXXXX escapes stand for the characters they name.
HWND findTarget(const char* title)
{
    return FindWindowW(wideClassName, tarnwick::test::wideTitle(title).c_str());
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
    std::printf("step %s\n", GetPropA(window, "TarnwickTestDone") ? "done" : "pending");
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

int move(const char* title, int left, int top, int width, int height)
{
    HWND window = findTarget(title);
    if (!window) {
        std::printf("error no target window titled \"%s\"\n", title);
        return 1;
    }
    SetWindowPos(window, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}

int usage()
{
    std::printf(
        "usage: target_window open TITLE LEFT TOP WIDTH HEIGHT [front|background|tool|maximized|hidden|owned|"
        "dialog|messagebox|fixed|minimized|jumpback|latetitle|rename|busy|showlater|dpiresize|minsize]"
        " | crowd TITLE LEFT TOP WIDTH HEIGHT COUNT | report TITLE | activate TITLE | close TITLE | move "
        "TITLE LEFT TOP WIDTH HEIGHT\n");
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
    if (std::strcmp(command, "crowd") == 0 && argc == 8)
        return openCrowd(title, std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                         std::atoi(argv[6]), std::atoi(argv[7]));
    if (std::strcmp(command, "report") == 0 && argc == 3)
        return report(title);
    if (std::strcmp(command, "activate") == 0 && argc == 3)
        return activate(title);
    if (std::strcmp(command, "close") == 0 && argc == 3)
        return close(title);
    if (std::strcmp(command, "move") == 0 && argc == 7)
        return move(title, std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]));
    return usage();
}

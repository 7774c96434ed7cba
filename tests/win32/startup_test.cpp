// The built program as a user's desktop runs it: started as a child process in a folder of its
// own, found by its window class, told to close, and judged by its exit code and its file.
#include "app/main.h"
#include "app/monitors.h"
#include "resources/resource.h"
#include "startup_support.h"
#include "support/poll.h"
#include "support/tarnwick_run.h"
#include "support/window_lookup.h"
#include "support/windows_path.h"

#include <windows.h>
// after windows.h, which it builds on
#include <gtest/gtest.h>
#include <shellapi.h>

#include <optional>
#include <string>

namespace {

using tarnwick::test::fileExists;
using tarnwick::test::iconInTray;
using tarnwick::test::messageBoxText;
using tarnwick::test::patience;
using tarnwick::test::Pump;
using tarnwick::test::readBytes;
using tarnwick::test::StartedProcess;
using tarnwick::test::TarnwickRun;
using tarnwick::test::TempDir;
using tarnwick::test::waitFor;
using tarnwick::test::windowsPath;
using tarnwick::test::writeBytes;

TEST(StartUp, WithoutSettingsFileRunsAndCloseEndsWithZeroWritingNothing)
{
    TarnwickRun first(TARNWICK_EXE, std::nullopt);
    ASSERT_TRUE(first.process().started()) << "CreateProcess failed with " << first.process().startError();
    HWND window = first.awaitWindow();
    ASSERT_NE(nullptr, window) << "the program shows no window of class TARNWICK";
    EXPECT_FALSE(IsWindowVisible(window)) << "the window is hidden";

    // A second copy ends at once and leaves the first alone.
    StartedProcess second(TARNWICK_EXE, {}, first.folder().path().string());
    ASSERT_TRUE(second.started());
    EXPECT_EQ(2u, second.exitCode(patience)) << "the second copy's exit code";
    EXPECT_EQ(STILL_ACTIVE, first.process().exitCode(0));
    EXPECT_TRUE(IsWindow(window));

    EXPECT_EQ(0u, first.close()) << "exit code after WM_CLOSE";
    EXPECT_FALSE(fileExists(first.settingsFile())) << "no placements: no file is made";
}

TEST(StartUp, EndOfSessionSavesAndCloseSavesAgainAndEnds)
{
    // Hand-edited: one "tl" for two names, lines out of order and an unknown key.
    TarnwickRun program(TARNWICK_EXE, "name: Mail\r\ntl: (-4,-4)\r\nname: Editor\r\nbr: (1284,1004)\r\n"
                                      "br: (810,620)\r\nzz: other\r\n");
    ASSERT_TRUE(program.process().started());
    HWND window = program.awaitWindow();
    ASSERT_NE(nullptr, window);
    // Written by 1.2 or by hand, without "monitors" lines: both placements belong to every set.
    const std::string expected = "br: (1284,1004)\r\nbr: (810,620)\r\n"
                                 "name: Mail\r\nname: Editor\r\n"
                                 "tl: (-4,-4)\r\ntl: (0,0)\r\nzz: other\r\n";

    DWORD_PTR answer = 0;
    ASSERT_NE(0, SendMessageTimeoutA(window, WM_QUERYENDSESSION, 0, 0, SMTO_BLOCK, patience, &answer));
    EXPECT_EQ(1u, answer) << "the end of the session may go on";
    EXPECT_EQ(expected, readBytes(program.settingsFile()));
    EXPECT_EQ(STILL_ACTIVE, program.process().exitCode(0)) << "the program keeps running";

    // Only a program that kept running can save again at WM_CLOSE.
    writeBytes(program.settingsFile(), "");
    EXPECT_EQ(0u, program.close()) << "exit code after WM_CLOSE";
    EXPECT_EQ(expected, readBytes(program.settingsFile())) << "saved again at WM_CLOSE";
}

std::string systemText(DWORD code)
{
    char* text = nullptr;
    FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_FROM_SYSTEM, nullptr,
        code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<char*>(&text), 0, nullptr);
    std::string result = text ? text : "";
    LocalFree(text);
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r'))
        result.pop_back();
    return result;
}

TEST(StartUp, ASettingsFileThatCannotBeReadIsNeverTakenAsEmpty)
{
    const std::string file = "br: (3,4)\r\nname: Kept\r\ntl: (1,2)\r\nzz: user line\r\n";
    for (int answer : {IDCANCEL, IDRETRY}) {
        SCOPED_TRACE("answer " + std::to_string(answer));
        // Another program holds the file and lets nobody else open it.
        TempDir folder;
        writeBytes(folder.file("Tarnwick.cfg"), file);
        HANDLE held = CreateFileA(folder.file("Tarnwick.cfg").c_str(), GENERIC_READ, 0, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, held) << "CreateFileA failed with " << GetLastError();
        StartedProcess program(TARNWICK_EXE, {}, folder.path().string());
        ASSERT_TRUE(program.started());
        HWND box = program.findWindow("#32770", "Tarnwick");
        ASSERT_NE(nullptr, box) << "no box about the unreadable file";
        std::string text = messageBoxText(box);
        EXPECT_NE(std::string::npos, text.find(windowsPath(folder.file("Tarnwick.cfg")))) << text;
        EXPECT_NE(std::string::npos, text.find(systemText(ERROR_SHARING_VIOLATION))) << text;
        EXPECT_EQ(nullptr, program.findWindow("TARNWICK", nullptr, 0)) << "start-up waits for the answer";
        CloseHandle(held);
        PostMessageA(box, WM_COMMAND, answer, 0);
        if (answer == IDCANCEL) {
            EXPECT_EQ(1u, program.exitCode(patience)) << "Cancel ends the run";
        } else {
            HWND window = program.findWindow("TARNWICK");
            ASSERT_NE(nullptr, window) << "Retry reads the file and starts";
            PostMessageA(window, WM_CLOSE, 0, 0);
            EXPECT_EQ(0u, program.exitCode(patience)) << "exit code after WM_CLOSE";
        }
        // Cancel leaves the file as it was; a run saves it with the placement's blank monitors line.
        EXPECT_EQ(answer == IDCANCEL ? file : "br: (3,4)\r\nname: Kept\r\ntl: (1,2)\r\nzz: user line\r\n",
                  readBytes(folder.file("Tarnwick.cfg")));
    }
}

TEST(StartUp, AStoreIsOnDiskAtOnceSoAKillLosesNothing)
{
    TarnwickRun program(TARNWICK_EXE, "zz: user line\r\n");
    ASSERT_TRUE(program.process().started());
    HWND window = program.awaitWindow();
    ASSERT_NE(nullptr, window);

    // The user's window, in front while the pointer passes over the icon (away from the window).
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "TarnwickStartupTarget";
    RegisterClassA(&windowClass);
    HWND target = CreateWindowExA(0, windowClass.lpszClassName, "Killed after store", WS_POPUP | WS_VISIBLE,
                                  30, 40, 300, 200, nullptr, nullptr, windowClass.hInstance, nullptr);
    ASSERT_NE(nullptr, target) << "CreateWindowExA failed with " << GetLastError();
    SetForegroundWindow(target);
    SetCursorPos(1270, 1014);
    const UINT trayNotify = WM_USER + 1;
    PostMessageA(window, trayNotify, 1, WM_MOUSEMOVE);
    PostMessageA(window, WM_COMMAND, ID_STORE, 0);
    HWND dialog = program.process().findWindow("#32770", "Store (30,40) 300x200");
    ASSERT_NE(nullptr, dialog) << "the store dialog for the window in front";
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    const std::string stored =
        "br: (330,240)\r\nmonitorsof: (30,40) (330,240) \"Killed after store\" " +
        tarnwick::monitorSetText(tarnwick::presentMonitors()) +
        "\r\nname: Killed after store\r\nprogramof: (30,40) (330,240) \"Killed after store\" "
        "startup_tests.exe\r\ntl: (30,40)\r\nzz: user line\r\n";
    std::string file;
    waitFor([&] { return (file = readBytes(program.settingsFile())) == stored; }, patience, Pump::none);
    EXPECT_EQ(stored, file) << "saved right after OK";
    HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, program.process().id());
    ASSERT_NE(nullptr, process) << "OpenProcess failed with " << GetLastError();
    TerminateProcess(process, 9);
    CloseHandle(process);
    EXPECT_EQ(9u, program.process().exitCode(patience));
    EXPECT_EQ(stored, readBytes(program.settingsFile())) << "the kill lost nothing";
    DestroyWindow(target);
}

TEST(StartUp, TheIconComesBackWhenTheTaskbarIsCreatedAgain)
{
    TarnwickRun program(TARNWICK_EXE, std::nullopt);
    ASSERT_TRUE(program.process().started());
    HWND window = program.awaitWindow();
    ASSERT_NE(nullptr, window);
    NOTIFYICONDATAA icon{};
    icon.cbSize = NOTIFYICONDATAA_V1_SIZE;
    icon.hWnd = window;
    icon.uID = 1;
    // The window comes before the icon at start-up: the icon must be there before it can go.
    ASSERT_TRUE(waitFor([&] { return iconInTray(window); }, patience, Pump::none))
        << "set-up: the icon is shown";
    // The shell restarts: every icon is gone, then the new taskbar says so to every window.
    ASSERT_TRUE(Shell_NotifyIconA(NIM_DELETE, &icon)) << "Tarnwick's icon was in the tray";
    EXPECT_FALSE(iconInTray(window)) << "the icon is gone";
    PostMessageA(HWND_BROADCAST, RegisterWindowMessageA("TaskbarCreated"), 0, 0);
    EXPECT_TRUE(waitFor([&] { return iconInTray(window); }, patience, Pump::none))
        << "the icon is in the tray again";
    EXPECT_EQ(0u, program.close()) << "exit code after WM_CLOSE";
}

// Shows the window while it is being created, as many programs do: it is on the screen when
// Tarnwick hears of its creation, the one event of another process's window that Wine delivers.
LRESULT CALLBACK showWhileCreated(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE)
        ShowWindow(window, SW_SHOWNOACTIVATE);
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST(StartUp, ApplyOnOpenSavedOnPutsAWindowThatOpensLaterIntoItsPlacement)
{
    const std::string file = "applyonopen: yes\r\nbr: (520,400)\r\nname: Opened later\r\ntl: (120,100)\r\n";
    TarnwickRun program(TARNWICK_EXE, file);
    ASSERT_TRUE(program.process().started());
    HWND tarnwick = program.awaitWindow();
    ASSERT_NE(nullptr, tarnwick);
    // The icon comes last in the start-up.
    ASSERT_TRUE(waitFor([&] { return iconInTray(tarnwick); }, patience, Pump::none))
        << "Tarnwick's icon is in the tray";

    // Wine tells a thread of the hooks of other processes when it takes a message from its
    // queue; this thread has taken none since Tarnwick set its hooks.
    MSG message;
    PostMessageA(nullptr, WM_NULL, 0, 0);
    PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);

    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = showWhileCreated;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "TarnwickStartupOpenedLater";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, windowClass.lpszClassName, "Opened later", WS_OVERLAPPEDWINDOW, 300, 320,
                                  400, 300, nullptr, nullptr, windowClass.hInstance, nullptr);
    ASSERT_NE(nullptr, window) << "CreateWindowExA failed with " << GetLastError();
    // Tarnwick's move is queued to this thread: the wait dispatches it.
    RECT rect{};
    waitFor(
        [&] {
            GetWindowRect(window, &rect);
            return rect.left == 120 && rect.top == 100 && rect.right == 520 && rect.bottom == 400;
        },
        patience);
    EXPECT_EQ("120,100-520,400", std::to_string(rect.left) + "," + std::to_string(rect.top) + "-" +
                                     std::to_string(rect.right) + "," + std::to_string(rect.bottom));
    DestroyWindow(window);
    EXPECT_EQ(0u, program.close()) << "exit code after WM_CLOSE";
    EXPECT_EQ("applyonopen: yes\r\nbr: (520,400)\r\nname: Opened later\r\ntl: (120,100)\r\n",
              readBytes(program.settingsFile()))
        << "saved with the placement's blank monitors line";
}

TEST(StartUp, FailedStartUpShowsTheErrorBoxAndEndsWithOne)
{
    TarnwickRun program(TARNWICK_WITHOUT_ICON_EXE, "name: Kept\r\n");
    ASSERT_TRUE(program.process().started());
    HWND box = program.process().findWindow("#32770", "Error");
    ASSERT_NE(nullptr, box) << "no \"Error\" box";
    HWND text = FindWindowExA(box, nullptr, "Static", nullptr);
    char message[512] = {};
    // The box's first static control may be the icon; find the one with text.
    while (text && GetWindowTextA(text, message, sizeof message) == 0)
        text = FindWindowExA(box, text, "Static", nullptr);
    EXPECT_NE(0u, std::string(message).size()) << "the box shows the system's text";
    EXPECT_EQ(nullptr, program.awaitWindow(0)) << "start-up stopped before the window";
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(1u, program.process().exitCode(patience));
    EXPECT_EQ("name: Kept\r\n", readBytes(program.settingsFile())) << "nothing is saved";
}

// The text of a visible balloon or tooltip of the tray that holds `part`, or "".
std::string trayBalloonWith(const std::string& part)
{
    for (HWND window : tarnwick::test::topLevelWindows()) {
        if (!IsWindowVisible(window) || tarnwick::test::className(window) != "tooltips_class32")
            continue;
        std::string text = tarnwick::test::windowText(window, 2000);
        if (text.find(part) != std::string::npos)
            return text;
    }
    return {};
}

TEST(StartUp, AFirstStartShowsAHintUntilTheSettingsFileExists)
{
    const std::string hint = "Hover here to pick the window in front; right-click for the menu, "
                             "or press Windows+Alt+W.      ";
    const char* const part = "Hover here to pick";
    DWORD shownAfter = 0;
    {
        TarnwickRun program(TARNWICK_EXE, std::nullopt);
        ASSERT_TRUE(program.process().started());
        ASSERT_NE(nullptr, program.awaitWindow());
        const DWORD start = GetTickCount();
        std::string shown;
        waitFor([&] { return !(shown = trayBalloonWith(part)).empty(); }, patience, Pump::none);
        shownAfter = GetTickCount() - start;
        EXPECT_EQ(hint, shown) << "the balloon of a first start";
        EXPECT_EQ(0u, program.close()) << "exit code after WM_CLOSE";
    }
    TarnwickRun program(TARNWICK_EXE, "zz: user line\r\n");
    ASSERT_TRUE(program.process().started());
    ASSERT_NE(nullptr, program.awaitWindow());
    // Given twice the time the first balloon took, and a second more.
    std::string shown;
    EXPECT_FALSE(
        waitFor([&] { return !(shown = trayBalloonWith(part)).empty(); }, 2 * shownAfter + 1000, Pump::none))
        << "no balloon once the file exists; seen: " << shown;
    EXPECT_EQ(0u, program.close()) << "exit code after WM_CLOSE";
}

// Started with a command, the program starts no copy of its own: without a running copy it ends
// with 3 and leaves no window and no file; with one, that copy's answer is its exit code.
TEST(CommandLine, ACommandGoesToTheRunningCopyAndNeverStartsOne)
{
    const char* const commands[] = {"/applyall", "/apply \"Desk left\"", "-STORE Desk", "/storeall"};
    TempDir alone;
    for (const char* command : commands) {
        StartedProcess run(TARNWICK_EXE, command, alone.path().string());
        ASSERT_TRUE(run.started()) << "CreateProcess failed with " << run.startError();
        EXPECT_EQ(3u, run.exitCode(patience)) << command << " with no copy running";
        EXPECT_EQ(nullptr, FindWindowA("TARNWICK", nullptr)) << command << " left a window";
    }
    EXPECT_FALSE(fileExists(alone.file("Tarnwick.cfg")));

    TarnwickRun program(TARNWICK_EXE, "br: (410,320)\r\nname: Desk left\r\ntl: (10,20)\r\n");
    ASSERT_TRUE(program.process().started());
    ASSERT_NE(nullptr, program.awaitWindow());
    const struct {
        const char* arguments;
        DWORD exitCode;
    } cases[] = {
        {"/apply Missing", 1}, // no placement of that name
        {"/applyall", 1},      // no window with a placement
        {"", 2},               // a plain start, as before
    };
    for (const auto& c : cases) {
        StartedProcess run(TARNWICK_EXE, c.arguments, program.folder().path().string());
        ASSERT_TRUE(run.started());
        EXPECT_EQ(c.exitCode, run.exitCode(patience)) << "[" << c.arguments << "] with a copy running";
    }
    EXPECT_EQ(STILL_ACTIVE, program.process().exitCode(0)) << "the running copy runs on";
    EXPECT_EQ(0u, program.close()) << "exit code after WM_CLOSE";
    EXPECT_EQ("br: (410,320)\r\nname: Desk left\r\ntl: (10,20)\r\n", readBytes(program.settingsFile()));
}

} // namespace

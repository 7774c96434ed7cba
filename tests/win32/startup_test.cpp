// The built program as a user's desktop runs it: started as a child process in a folder of its
// own, found by its window class, told to close, and judged by its exit code and its file.
#include "app/main.h"
#include "app/single_instance.h"
#include "resources/resource.h"
#include "support/temp_dir.h"
#include "support/window_lookup.h"
#include "support/windows_path.h"

#include <windows.h>
// after windows.h, which it builds on
#include <gtest/gtest.h>
#include <shellapi.h>

#include <string>

namespace {

using tarnwick::test::fileExists;
using tarnwick::test::readBytes;
using tarnwick::test::TempDir;
using tarnwick::test::windowsPath;
using tarnwick::test::writeBytes;

class Program {
public:
    Program(const char* exe, const std::string& folder)
    {
        std::string commandLine = "\"" + windowsPath(exe) + "\"";
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        started_ = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                  folder.c_str(), &startup, &process_) != FALSE;
    }
    ~Program()
    {
        if (started_ && WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(process_.hProcess, 99);
        if (started_) {
            CloseHandle(process_.hProcess);
            CloseHandle(process_.hThread);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool started() const { return started_; }
    DWORD id() const { return process_.dwProcessId; }

    // The exit code once the process has ended within `milliseconds`, else STILL_ACTIVE.
    DWORD exitCode(DWORD milliseconds)
    {
        WaitForSingleObject(process_.hProcess, milliseconds);
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(process_.hProcess, &code);
        return code;
    }

    // The first top-level window of this process with `className` (and `title`, if given).
    HWND findWindow(const char* className, const char* title = nullptr, DWORD milliseconds = 20000)
    {
        for (DWORD waited = 0;; waited += 50) {
            HWND window = nullptr;
            while ((window = FindWindowExA(nullptr, window, className, title)) != nullptr) {
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                if (owner == id())
                    return window;
            }
            if (waited >= milliseconds || exitCode(50) != STILL_ACTIVE)
                return nullptr;
        }
    }

private:
    PROCESS_INFORMATION process_{};
    bool started_ = false;
};

TEST(StartUp, WithoutSettingsFileRunsAndCloseEndsWithZeroWritingNothing)
{
    TempDir folder;
    Program first(TARNWICK_EXE, folder.path().string());
    ASSERT_TRUE(first.started()) << "CreateProcess failed with " << GetLastError();
    HWND window = first.findWindow("TARNWICK");
    ASSERT_NE(nullptr, window) << "the program shows no window of class TARNWICK";
    EXPECT_FALSE(IsWindowVisible(window)) << "the window is hidden";

    // A second copy ends at once and leaves the first alone.
    Program second(TARNWICK_EXE, folder.path().string());
    ASSERT_TRUE(second.started());
    EXPECT_EQ(2u, second.exitCode(20000)) << "the second copy's exit code";
    EXPECT_EQ(STILL_ACTIVE, first.exitCode(0));
    EXPECT_TRUE(IsWindow(window));

    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, first.exitCode(20000));
    EXPECT_FALSE(fileExists(folder.file("Tarnwick.cfg"))) << "no placements: no file is made";
}

// Mailslot names are machine-wide: with fast user switching or on a terminal server, the copy
// of another logon session holds its own session's name, and only this session's name stops a
// second copy. Here this test process holds the name, as that other copy would.
TEST(StartUp, OnlyTheNameOfItsOwnSessionStopsTheProgram)
{
    DWORD session = 0;
    ASSERT_TRUE(ProcessIdToSessionId(GetCurrentProcessId(), &session))
        << "ProcessIdToSessionId failed with " << GetLastError();
    const struct {
        const char* holder;
        DWORD session;
        bool runs;
    } cases[] = {
        {"a copy in another session", session + 1, true},
        {"a copy in this session", session, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.holder);
        const std::string name = tarnwick::instanceMailslotName(c.session);
        HANDLE held = CreateMailslotA(name.c_str(), 0, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, held)
            << "CreateMailslotA(" << name << ") failed with " << GetLastError();
        TempDir folder;
        Program program(TARNWICK_EXE, folder.path().string());
        ASSERT_TRUE(program.started());
        if (c.runs) {
            HWND window = program.findWindow("TARNWICK");
            ASSERT_NE(nullptr, window) << "the program runs beside " << name;
            PostMessageA(window, WM_CLOSE, 0, 0);
            EXPECT_EQ(0u, program.exitCode(20000));
        } else {
            EXPECT_EQ(2u, program.exitCode(20000)) << "exit code with " << name << " held";
        }
        CloseHandle(held);
    }
}

TEST(StartUp, EndOfSessionSavesAndCloseSavesAgainAndEnds)
{
    TempDir folder;
    // Hand-edited: one "tl" for two names, lines out of order and an unknown key.
    writeBytes(folder.file("Tarnwick.cfg"), "name: Mail\r\ntl: (-4,-4)\r\nname: Editor\r\nbr: (1284,1004)\r\n"
                                            "br: (810,620)\r\nzz: other\r\n");
    Program program(TARNWICK_EXE, folder.path().string());
    ASSERT_TRUE(program.started());
    HWND window = program.findWindow("TARNWICK");
    ASSERT_NE(nullptr, window);
    const std::string expected = "br: (1284,1004)\r\nbr: (810,620)\r\nname: Mail\r\nname: Editor\r\n"
                                 "tl: (-4,-4)\r\ntl: (0,0)\r\nzz: other\r\n";

    DWORD_PTR answer = 0;
    ASSERT_NE(0, SendMessageTimeoutA(window, WM_QUERYENDSESSION, 0, 0, SMTO_BLOCK, 20000, &answer));
    EXPECT_EQ(1u, answer) << "the end of the session may go on";
    EXPECT_EQ(expected, readBytes(folder.file("Tarnwick.cfg")));
    EXPECT_EQ(STILL_ACTIVE, program.exitCode(300)) << "the program keeps running";

    writeBytes(folder.file("Tarnwick.cfg"), "");
    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, program.exitCode(20000));
    EXPECT_EQ(expected, readBytes(folder.file("Tarnwick.cfg")));
}

// The text of a message box of another process.
std::string messageBoxText(HWND box)
{
    return tarnwick::test::windowText(GetDlgItem(box, 0xFFFF), 5000);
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
        TempDir folder;
        writeBytes(folder.file("Tarnwick.cfg"), file);
        // Another program holds the file and lets nobody else open it.
        HANDLE held = CreateFileA(folder.file("Tarnwick.cfg").c_str(), GENERIC_READ, 0, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, held) << "CreateFileA failed with " << GetLastError();
        Program program(TARNWICK_EXE, folder.path().string());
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
            EXPECT_EQ(1u, program.exitCode(20000)) << "Cancel ends the run";
        } else {
            HWND window = program.findWindow("TARNWICK");
            ASSERT_NE(nullptr, window) << "Retry reads the file and starts";
            PostMessageA(window, WM_CLOSE, 0, 0);
            EXPECT_EQ(0u, program.exitCode(20000));
        }
        EXPECT_EQ(file, readBytes(folder.file("Tarnwick.cfg"))) << "answer " << answer;
    }
}

TEST(StartUp, AStoreIsOnDiskAtOnceSoAKillLosesNothing)
{
    TempDir folder;
    writeBytes(folder.file("Tarnwick.cfg"), "zz: user line\r\n");
    Program program(TARNWICK_EXE, folder.path().string());
    ASSERT_TRUE(program.started());
    HWND window = program.findWindow("TARNWICK");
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
    HWND dialog = program.findWindow("#32770", "Store (30,40) 300x200");
    ASSERT_NE(nullptr, dialog) << "the store dialog for the window in front";
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    const std::string stored =
        "br: (330,240)\r\nname: Killed after store\r\ntl: (30,40)\r\nzz: user line\r\n";
    std::string file;
    for (int waited = 0; file != stored && waited < 20000; waited += 50) {
        Sleep(50);
        file = readBytes(folder.file("Tarnwick.cfg"));
    }
    EXPECT_EQ(stored, file) << "saved right after OK";
    HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, program.id());
    ASSERT_NE(nullptr, process) << "OpenProcess failed with " << GetLastError();
    TerminateProcess(process, 9);
    CloseHandle(process);
    EXPECT_EQ(9u, program.exitCode(20000));
    EXPECT_EQ(stored, readBytes(folder.file("Tarnwick.cfg"))) << "the kill lost nothing";
    DestroyWindow(target);
}

TEST(StartUp, TheIconComesBackWhenTheTaskbarIsCreatedAgain)
{
    TempDir folder;
    Program program(TARNWICK_EXE, folder.path().string());
    ASSERT_TRUE(program.started());
    HWND window = program.findWindow("TARNWICK");
    ASSERT_NE(nullptr, window);
    NOTIFYICONDATAA icon{};
    icon.cbSize = NOTIFYICONDATAA_V1_SIZE;
    icon.hWnd = window;
    icon.uID = 1;
    // The shell restarts: every icon is gone, then the new taskbar says so to every window.
    ASSERT_TRUE(Shell_NotifyIconA(NIM_DELETE, &icon)) << "Tarnwick's icon was in the tray";
    EXPECT_FALSE(Shell_NotifyIconA(NIM_MODIFY, &icon)) << "the icon is gone";
    PostMessageA(HWND_BROADCAST, RegisterWindowMessageA("TaskbarCreated"), 0, 0);
    bool back = false;
    for (int waited = 0; !back && waited < 20000; waited += 50) {
        Sleep(50);
        back = Shell_NotifyIconA(NIM_MODIFY, &icon) != FALSE;
    }
    EXPECT_TRUE(back) << "the icon is in the tray again";
    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, program.exitCode(20000));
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
    TempDir folder;
    const std::string file = "applyonopen: yes\r\nbr: (520,400)\r\nname: Opened later\r\ntl: (120,100)\r\n";
    writeBytes(folder.file("Tarnwick.cfg"), file);
    Program program(TARNWICK_EXE, folder.path().string());
    ASSERT_TRUE(program.started());
    HWND tarnwick = program.findWindow("TARNWICK");
    ASSERT_NE(nullptr, tarnwick);
    // The icon comes last in the start-up.
    NOTIFYICONDATAA icon{};
    icon.cbSize = NOTIFYICONDATAA_V1_SIZE;
    icon.hWnd = tarnwick;
    icon.uID = 1;
    bool started = false;
    for (int waited = 0; !started && waited < 20000; waited += 50) {
        Sleep(50);
        started = Shell_NotifyIconA(NIM_MODIFY, &icon) != FALSE;
    }
    ASSERT_TRUE(started) << "Tarnwick's icon is in the tray";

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
    // Tarnwick's move is queued to this thread.
    RECT rect{};
    for (int waited = 0; waited < 20000; waited += 50) {
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
        GetWindowRect(window, &rect);
        if (rect.left == 120 && rect.top == 100 && rect.right == 520 && rect.bottom == 400)
            break;
        Sleep(50);
    }
    EXPECT_EQ("120,100-520,400", std::to_string(rect.left) + "," + std::to_string(rect.top) + "-" +
                                     std::to_string(rect.right) + "," + std::to_string(rect.bottom));
    DestroyWindow(window);
    PostMessageA(tarnwick, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, program.exitCode(20000));
    EXPECT_EQ(file, readBytes(folder.file("Tarnwick.cfg")));
}

TEST(StartUp, FailedStartUpShowsTheErrorBoxAndEndsWithOne)
{
    TempDir folder;
    writeBytes(folder.file("Tarnwick.cfg"), "name: Kept\r\n");
    Program program(TARNWICK_WITHOUT_ICON_EXE, folder.path().string());
    ASSERT_TRUE(program.started());
    HWND box = program.findWindow("#32770", "Error");
    ASSERT_NE(nullptr, box) << "no \"Error\" box";
    HWND text = FindWindowExA(box, nullptr, "Static", nullptr);
    char message[512] = {};
    // The box's first static control may be the icon; find the one with text.
    while (text && GetWindowTextA(text, message, sizeof message) == 0)
        text = FindWindowExA(box, text, "Static", nullptr);
    EXPECT_NE(0u, std::string(message).size()) << "the box shows the system's text";
    EXPECT_EQ(nullptr, program.findWindow("TARNWICK", nullptr, 0)) << "start-up stopped before the window";
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(1u, program.exitCode(20000));
    EXPECT_EQ("name: Kept\r\n", readBytes(folder.file("Tarnwick.cfg"))) << "nothing is saved";
}

// Whether another process holds the key: this process cannot register it then.
bool keyHeldByAnother(UINT modifiers, UINT key)
{
    const int probeId = 0xB000;
    if (RegisterHotKey(nullptr, probeId, modifiers | MOD_NOREPEAT, key)) {
        UnregisterHotKey(nullptr, probeId);
        return false;
    }
    return true;
}

// Polls until another process holds the key, or a while has passed.
bool awaitKeyHeld(UINT modifiers, UINT key)
{
    for (int waited = 0; waited < 20000; waited += 50) {
        if (keyHeldByAnother(modifiers, key))
            return true;
        Sleep(50);
    }
    return false;
}

TEST(Keys, AKeyThatCannotBeUsedIsNamedInOneBoxAndTheOtherKeyStillWorks)
{
    struct Case {
        const char* what;
        std::string file;  // empty: no settings file
        bool holdMenuKey;  // this process holds Win+Alt+W first
        const char* named; // the line the box names
        const char* why;   // and its reason
    };
    const Case cases[] = {
        {"the menu key is another program's", "", true, "menukey: Win+Alt+W", "another program may use it"},
        {"the menu key's text is no key", "menukey: Win+Banana\r\n", false, "menukey: Win+Banana",
         "This is not a key."},
    };
    for (const Case& c : cases) {
        const int heldId = 0xB001;
        if (c.holdMenuKey) {
            ASSERT_TRUE(RegisterHotKey(nullptr, heldId, MOD_WIN | MOD_ALT | MOD_NOREPEAT, 'W'))
                << "RegisterHotKey failed with " << GetLastError();
        }
        TempDir folder;
        if (!c.file.empty())
            writeBytes(folder.file("Tarnwick.cfg"), c.file);
        Program program(TARNWICK_EXE, folder.path().string());
        ASSERT_TRUE(program.started());
        HWND box = program.findWindow("#32770", "Tarnwick");
        ASSERT_NE(nullptr, box) << c.what << ": no box about the key";
        std::string text = messageBoxText(box);
        EXPECT_NE(std::string::npos, text.find(c.named)) << c.what << ": " << text;
        EXPECT_NE(std::string::npos, text.find(c.why)) << c.what << ": " << text;
        EXPECT_NE(std::string::npos, text.find("set it to none")) << c.what << ": " << text;
        EXPECT_EQ(std::string::npos, text.find("applykey: ")) << c.what << ": only the key that failed";
        EXPECT_TRUE(keyHeldByAnother(MOD_WIN | MOD_ALT, 'P')) << c.what << ": the put-back key is Tarnwick's";
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        HWND window = program.findWindow("TARNWICK");
        ASSERT_NE(nullptr, window);
        PostMessageA(window, WM_CLOSE, 0, 0);
        EXPECT_EQ(0u, program.exitCode(20000)) << c.what;
        if (c.holdMenuKey)
            UnregisterHotKey(nullptr, heldId);
        EXPECT_FALSE(keyHeldByAnother(MOD_WIN | MOD_ALT, 'P')) << c.what << ": given back at exit";
        if (!c.file.empty()) {
            EXPECT_EQ(c.file, readBytes(folder.file("Tarnwick.cfg"))) << c.what << ": the key line stays";
        }
    }
}

TEST(Keys, KeysComeFromTheSettingsFileAndNoneTurnsOneOff)
{
    TempDir folder;
    const std::string file = "applykey: ctrl+shift+f9\r\nmenukey: none\r\n";
    writeBytes(folder.file("Tarnwick.cfg"), file);
    Program program(TARNWICK_EXE, folder.path().string());
    ASSERT_TRUE(program.started());
    HWND window = program.findWindow("TARNWICK");
    ASSERT_NE(nullptr, window);
    EXPECT_TRUE(awaitKeyHeld(MOD_CONTROL | MOD_SHIFT, VK_F9)) << "the put-back key from the file";
    EXPECT_FALSE(keyHeldByAnother(MOD_WIN | MOD_ALT, 'W')) << "the menu key is off";
    EXPECT_FALSE(keyHeldByAnother(MOD_WIN | MOD_ALT, 'P')) << "the default put-back key is not taken";
    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, program.exitCode(20000));
    EXPECT_EQ(file, readBytes(folder.file("Tarnwick.cfg")));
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
    const std::string hint = "Hover here to pick the window in front, right-click for the menu. "
                             "Windows+Alt+W opens the menu from the keyboard.";
    DWORD shownAfter = 0;
    {
        TempDir folder;
        Program program(TARNWICK_EXE, folder.path().string());
        ASSERT_TRUE(program.started());
        ASSERT_NE(nullptr, program.findWindow("TARNWICK"));
        const DWORD start = GetTickCount();
        std::string shown;
        while (shown.empty() && GetTickCount() - start < 20000) {
            Sleep(50);
            shown = trayBalloonWith("Hover here to pick");
        }
        shownAfter = GetTickCount() - start;
        EXPECT_EQ(hint, shown) << "the balloon of a first start";
        PostMessageA(program.findWindow("TARNWICK"), WM_CLOSE, 0, 0);
        EXPECT_EQ(0u, program.exitCode(20000));
    }
    TempDir folder;
    writeBytes(folder.file("Tarnwick.cfg"), "zz: user line\r\n");
    Program program(TARNWICK_EXE, folder.path().string());
    ASSERT_TRUE(program.started());
    HWND window = program.findWindow("TARNWICK");
    ASSERT_NE(nullptr, window);
    // Given twice the time the first balloon took, and a second more.
    for (DWORD waited = 0; waited < 2 * shownAfter + 1000; waited += 50) {
        Sleep(50);
        ASSERT_EQ("", trayBalloonWith("Hover here to pick")) << "no balloon once the file exists";
    }
    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, program.exitCode(20000));
}

} // namespace

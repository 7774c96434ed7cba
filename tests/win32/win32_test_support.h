// Helpers for the Win32 tests: windows to act on, a hook that drives modal loops the way a
// user would, and the one started program state that the routing tests share.
#pragma once

#include "app/app_state.h"
#include "support/started_process.h"
#include "support/temp_dir.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

// Rectangles compare and print as GoogleTest's EXPECT_EQ shows them: "(left,top)-(right,bottom)".
bool operator==(const RECT& a, const RECT& b);
bool operator!=(const RECT& a, const RECT& b);
void PrintTo(const RECT& rect, std::ostream* out);

namespace tarnwick {

// Forgets a failure that ended a run, so that one test process can run the program again.
void resetFailureBoundaryForTesting();

} // namespace tarnwick

namespace tarnwick::test {

// "(left,top)-(right,bottom)".
std::string rectText(const RECT& rect);

// The window's rectangle in screen coordinates; empty when the window is gone.
RECT windowRect(HWND window);

// A visible top-level window of the test, destroyed at the end of its scope.
class TestWindow {
public:
    explicit TestWindow(const std::string& title, RECT rect = {200, 150, 600, 450});
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;
    HWND handle() const { return handle_; }

private:
    HWND handle_ = nullptr;
};

// How a ForeignWindow opens (target_window's HOW): in the foreground; or shown while it is being
// created, without activation, as a tool window, maximized or minimized; or hidden; or without
// activation with an owned window of the same title, which is then the ForeignWindow's handle;
// or as a window of the dialog class, with a sizing border or without one as a message box, or a
// window without a sizing border; or as a program that does
// not hold still (jumpBack, lateTitle: found while it is still untitled, rename: found while it
// is "Untitled", busy, showLater, dpiResize, minimumSize).
enum class Opening {
    front,
    background,
    tool,
    maximized,
    minimized,
    hidden,
    owned,
    dialog,
    messageBox,
    fixed,
    jumpBack,
    lateTitle,
    rename,
    busy,
    showLater,
    dpiResize,
    minimumSize
};

// A top-level window of another process (the end-to-end suite's target program), for what
// Tarnwick must treat as the user's window rather than its own. In the title, \uXXXX stands for
// that UTF-16 character. `program` is the path of a copy of the target program under another
// name, whose windows are another program's; empty, the target program itself. Waits, without
// dispatching this thread's messages, until it is open as asked; closed, and its process ended, at
// the end of its scope.
class ForeignWindow {
public:
    explicit ForeignWindow(const std::string& title, RECT rect = {200, 150, 600, 450},
                           Opening opening = Opening::front, const std::string& program = {});
    ~ForeignWindow();
    ForeignWindow(const ForeignWindow&) = delete;
    ForeignWindow& operator=(const ForeignWindow&) = delete;
    HWND handle() const { return handle_; }

private:
    StartedProcess process_;
    HWND handle_ = nullptr;
};

// Polls `window`'s rectangle, dispatching this thread's messages, until it is `expected` or a
// few seconds have passed; returns the last rectangle seen. Moves of another thread's window
// are asynchronous.
RECT awaitWindowRect(HWND window, const RECT& expected);

// Returns once the thread of another process's window has handled everything sent to it before,
// such as an asynchronous move (a message round trip).
void awaitWindowThread(HWND window);

// The window's rectangle once this thread's messages (a WinEvent, a timer) have been handled and
// every move sent to the window before has landed.
RECT settledRect(HWND window);

// Calls `onMessage` after every message sent to a window of this thread, once handled (a
// WH_CALLWNDPROCRET hook), so a test can act inside a menu's or a dialog's modal loop. Watches
// may nest; each sees every message.
class MessageWatch {
public:
    using Handler = std::function<void(const CWPRETSTRUCT&)>;
    explicit MessageWatch(Handler onMessage);
    ~MessageWatch();
    MessageWatch(const MessageWatch&) = delete;
    MessageWatch& operator=(const MessageWatch&) = delete;

private:
    Handler* handler_;
};

// What a test does to the next dialog that opens.
enum class DialogAction { ok, cancelButton, escape, closeBox };

// Runs `body` while the next dialog that opens gets `name` in its name box (unless `name` is
// null) and then `action`. Returns the dialog's caption as it was when it opened.
std::string driveNextDialog(DialogAction action, const char* name, const std::function<void()>& body);

// Runs `body` while each message box that opens is answered with the button that `answer` gives
// for it (called with the box's number, from 0); returns the texts of the boxes, in order.
std::vector<std::string> answerMessageBoxes(const std::function<int(std::size_t)>& answer,
                                            const std::function<void()>& body);

// Dispatches the messages already queued for this thread (no WM_QUIT expected).
void pumpMessages();

// Empties the process's settings table.
void clearSettings();

// Writes the settings file into the current folder.
void writeSettingsFile(const std::string& bytes);

// The program started in this process (window, menus, tray icon) in a folder of its own that
// is the current folder, and reset to no placements, no target and an empty name.
AppState& startedApp();

// The line of the monitor set a Store writes into the settings file for the placement of
// `corners` ("(10,20) (810,620)") and `name` (without quotes in it): the monitors Wine has.
std::string presentMonitorsLine(const std::string& corners, const std::string& name);

// The names of every stored placement, sorted: what a Store all stored, whatever order the windows
// were listed in.
std::vector<std::string> storedNames(const AppState& state);

// Pixel colour of the screen.
COLORREF screenPixel(int x, int y);

} // namespace tarnwick::test

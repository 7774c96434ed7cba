// Start-up, the message loop, the window procedure's routing table, and the failure boundary
// with the error report it feeds.
#pragma once

#include <windows.h>

#include <exception>
#include <string>

namespace tarnwick {

struct AppState;

// Exit codes of the program.
enum ExitCode : int {
    exitNormal = 0,         // Exit, WM_CLOSE
    exitAfterError = 1,     // a failure was reported: the "Error" box, or an unreadable settings file
    exitAlreadyRunning = 2, // another copy holds the single-instance name
    exitLoopFailed = 3,     // GetMessageA failed
};

inline constexpr const char* windowClassName = "TARNWICK";

// The single-instance name of a logon session: "\\.\mailslot\pvo_tarnwick-session-" and the
// session's id. Mailslot names are machine-wide, unlike those of events and mutexes, so without
// the id a copy in one user's session would stop every other user's copy from running.
std::string instanceMailslotName(DWORD sessionId);

// From this call on, DLLs that the process loads by name, its own or the system's on demand, come
// from the system folder only: never from the program's folder or the current one, where a
// download can have left a DLL named like one of Windows' own. The first thing the program does.
// False when the system refused.
bool loadLibrariesFromSystemFolderOnly();

// Registers the class, loads the menu and settings, creates the hidden window, loads the
// placements and adds the tray icon. Raises Win32Error.
void startUp(HINSTANCE instance, AppState& state);

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The text that the "Error" box shows for a failure that ended the run.
std::string errorReportText(std::exception_ptr failure);

// The whole program behind WinMain: the guard, the working-set trim, start-up, the message loop
// and the error report. Returns the exit code.
int runTarnwick(HINSTANCE instance);

// The failure boundary. Exceptions cannot cross the system's dispatch of a window or dialog
// procedure, so a failure inside a handler is handed here instead: every open menu and dialog is
// closed, the message loop is asked to end, and no later message is acted on. The entry then
// reports the failure and ends the run.
void abandonRun(std::exception_ptr failure);
bool runAbandoned();
std::exception_ptr takeAbandonReason();

// Dialogs register while they are open, so that an abandoned run can close them.
void dialogOpened(HWND dialog);
void dialogClosed(HWND dialog);

// Runs one message handler of a window or dialog procedure inside the boundary. Once the run is
// abandoned, `afterFailure` answers in the handler's place, for the message that failed too.
template <class Handler, class AfterFailure>
auto guardMessage(Handler&& handler, AfterFailure&& afterFailure) noexcept -> decltype(handler())
{
    if (!runAbandoned()) {
        try {
            return handler();
        } catch (...) {
            abandonRun(std::current_exception());
        }
    }
    return afterFailure();
}

} // namespace tarnwick

// Start-up, the message loop, the window procedure's routing table and the error report.
#pragma once

#include <windows.h>

#include <exception>
#include <string>

namespace tarnwick {

struct AppState;

// Exit codes of the program.
enum ExitCode : int {
    exitNormal = 0,         // Exit, WM_CLOSE
    exitAfterError = 1,     // a failure was reported in the "Error" box
    exitAlreadyRunning = 2, // another copy holds the single-instance name
    exitLoopFailed = 3,     // GetMessageA failed
};

inline constexpr const char* windowClassName = "TARNWICK";
inline constexpr const char* instanceMailslot = "\\\\.\\mailslot\\pvo_tarnwick";

// Registers the class, loads the menu and settings, creates the hidden window, loads the
// placements and adds the tray icon. Raises Win32Error.
void startUp(HINSTANCE instance, AppState& state);

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The text that the "Error" box shows for a failure that ended the run.
std::string errorReportText(std::exception_ptr failure);

// Start-up, message loop and error report, for the single-instance guard's holder. Returns
// the exit code.
int runApplication(HINSTANCE instance);

// The whole program behind WinMain: the guard, the working-set trim and runApplication.
int runTarnwick(HINSTANCE instance);

} // namespace tarnwick

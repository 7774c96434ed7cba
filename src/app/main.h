// Start-up, the message loop and the window procedure's routing table.
#pragma once

#include "app/exit_codes.h"
#include "app/failure_boundary.h"

#include <windows.h>

namespace tarnwick {

struct AppState;

inline constexpr const char* windowClassName = "TARNWICK";

// From this call on, DLLs that the process loads by name, its own or the system's on demand, come
// from the system folder only: never from the program's folder or the current one, where a
// download can have left a DLL named like one of Windows' own. The first thing the program does.
// False when the system refused.
bool loadLibrariesFromSystemFolderOnly();

// Registers the class, loads the menu and settings, creates the hidden window, loads the
// placements and adds the tray icon. Raises Win32Error.
void startUp(HINSTANCE instance, AppState& state);

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The whole program behind WinMain: a command sent to the running copy (command_sender.h); or the
// single instance, the working-set trim, start-up, the message loop and the error report.
// Returns the exit code: a command's (CommandExit in command_line.h), or ExitCode.
int runTarnwick(HINSTANCE instance, const char* commandLine);

} // namespace tarnwick

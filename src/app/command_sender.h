// Tarnwick.exe started with a command: the list of commands for "/?" and for a command line it
// does not understand, or the command sent to this user's copy that runs in this session, whose
// answer becomes the exit code.
#pragma once

#include "app/command_line.h"

#include <windows.h>

#include <string_view>

namespace tarnwick {

// Sends `command` to the running copy's window and waits for its answer as long as that copy
// responds: the system takes a thread that has not looked at its messages for five seconds as
// not responding. Returns the exit code: the answer's; not answering for a copy that does not
// respond, or stops responding before it answers; no Tarnwick when the window is gone or answered
// as a copy without commands does.
int sendCommand(HWND window, const Command& command);

// A run whose command line is not a plain start: the "Tarnwick" box with the list of commands for
// "/?" (then done) and for a wrong `line` (then wrong); else the command, sent to the running
// copy (no Tarnwick when there is none: nothing is started).
int runCommandLine(const ParsedCommandLine& parsed, std::string_view line, const char* windowClass);

} // namespace tarnwick

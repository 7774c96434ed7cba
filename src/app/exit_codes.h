// The exit codes of the program started without a command (command_line.h has those of a
// command): the entry returns them, and Exit and the failure boundary end the message loop with
// them.
#pragma once

namespace tarnwick {

enum ExitCode : int {
    exitNormal = 0,         // Exit, WM_CLOSE
    exitAfterError = 1,     // a failure was reported: the "Error" box, or an unreadable settings file
    exitAlreadyRunning = 2, // another copy holds the single-instance name
    exitLoopFailed = 3,     // GetMessageA failed
};

} // namespace tarnwick

// A program of the build started as a child process: the one owner of its process, and the one
// way the tests find its windows.
#pragma once

#include "support/poll.h"

#include <windows.h>

#include <functional>
#include <string>

namespace tarnwick::test {

class StartedProcess {
public:
    // Starts `exe` (a path of the build; a Unix path under Wine) with `arguments` after its
    // quoted name, in `folder` (the current folder when empty).
    explicit StartedProcess(const std::string& exe, const std::string& arguments = {},
                            const std::string& folder = {});
    // Ends the process if it still runs (exit code 99).
    ~StartedProcess();
    StartedProcess(const StartedProcess&) = delete;
    StartedProcess& operator=(const StartedProcess&) = delete;

    bool started() const { return process_.hProcess != nullptr; }
    // CreateProcess's error when the process did not start.
    DWORD startError() const { return startError_; }
    DWORD id() const { return process_.dwProcessId; }
    HANDLE handle() const { return process_.hProcess; }

    // The exit code once the process has ended within `milliseconds`, else STILL_ACTIVE.
    DWORD exitCode(DWORD milliseconds) const;

    // The first top-level window of this process with `className` and `title` (null for any) that
    // `accepted` takes (any, when it is empty), looked for until there is one or `milliseconds`
    // have passed; null when none came, or when the process ended first.
    HWND findWindow(const char* className, const char* title = nullptr, DWORD milliseconds = 20000,
                    Pump pump = Pump::none, const std::function<bool(HWND)>& accepted = {}) const;

private:
    PROCESS_INFORMATION process_{};
    DWORD startError_ = ERROR_SUCCESS;
};

} // namespace tarnwick::test

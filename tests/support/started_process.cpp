/*
 * Starts a program, polls for its windows and ends it together with the object. A failed start
 * leaves the handles null, and started() lets the other methods return early instead of using
 * them.
 */
#include "support/started_process.h"

#include "support/windows_path.h"

namespace tarnwick::test {

StartedProcess::StartedProcess(const std::string& exe, const std::string& arguments,
                               const std::string& folder)
{
    // The quotes keep a path with spaces together as one argument.
    std::string commandLine = "\"" + windowsPath(exe) + "\"";
    if (!arguments.empty())
        commandLine += " " + arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &process_)) {
        startError_ = GetLastError();
        process_ = {};
    }
}

StartedProcess::~StartedProcess()
{
    if (!started())
        return;
    // A wait of 0 only asks whether the process still runs; one that has ended keeps its own exit
    // code.
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT)
        TerminateProcess(process_.hProcess, 99);
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
}

DWORD StartedProcess::exitCode(DWORD milliseconds) const
{
    if (!started())
        return STILL_ACTIVE;
    WaitForSingleObject(process_.hProcess, milliseconds);
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process_.hProcess, &code);
    return code;
}

HWND StartedProcess::findWindow(const char* className, const char* title, DWORD milliseconds, Pump pump,
                                const std::function<bool(HWND)>& accepted) const
{
    if (!started())
        return nullptr;
    HWND found = nullptr;
    waitFor(
        [&] {
            // Passing the last window back continues the search behind it, so windows of other
            // processes with the same class are stepped over.
            for (HWND window = nullptr; (window = FindWindowExA(nullptr, window, className, title));) {
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                if (owner == id() && (!accepted || accepted(window))) {
                    found = window;
                    return true;
                }
            }
            // An ended process also stops the wait, with `found` still null.
            return WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0;
        },
        milliseconds, pump);
    return found;
}

} // namespace tarnwick::test

// Under Wine on a bare virtual display there is no window manager, and every show, hide or
// destroy of a window that Wine leaves to one waits for an answer that never comes: about a second
// for each preview of the program, and two for each window the driver opens with a sizing border.
// For the soak both programs' windows are left unmanaged (Wine's per-program setting, read when a
// process starts), and the settings are put back as they were afterwards.
#pragma once

#include <windows.h>

namespace tarnwick::soak {

class UnmanagedUnderWine {
public:
    // Leaves the windows of the program file named `exeName` ("Tarnwick.exe") unmanaged.
    explicit UnmanagedUnderWine(const char* exeName);
    ~UnmanagedUnderWine();
    UnmanagedUnderWine(const UnmanagedUnderWine&) = delete;
    UnmanagedUnderWine& operator=(const UnmanagedUnderWine&) = delete;

private:
    HKEY key_ = nullptr;
    bool hadValue_ = false;
    char previous_[16] = "";
};

// Under Wine, in the first run of the driver: runs the driver again, with the same command line,
// in a process whose windows and Tarnwick.exe's are unmanaged, and gives its exit code. Nothing
// (false) elsewhere, and in that second run.
bool rerunUnmanaged(int& exitCode);

} // namespace tarnwick::soak

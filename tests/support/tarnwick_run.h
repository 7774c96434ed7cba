// Tarnwick.exe as a user's desktop runs it: started in a fresh folder of its own that holds the
// given settings file (or none), its hidden window found by its class, and closed as the desktop
// closes it.
#pragma once

#include "support/poll.h"
#include "support/started_process.h"
#include "support/temp_dir.h"

#include <windows.h>

#include <optional>
#include <string>

namespace tarnwick::test {

class TarnwickRun {
public:
    // Starts `exe` (Tarnwick.exe, or another build of it) in a new folder, with `settings` as the
    // bytes of its Tarnwick.cfg there, or no such file.
    TarnwickRun(const std::string& exe, const std::optional<std::string>& settings);

    const TempDir& folder() const { return folder_; }
    // The path of Tarnwick.cfg in the folder.
    std::string settingsFile() const { return folder_.file("Tarnwick.cfg"); }
    const StartedProcess& process() const { return process_; }

    // Waits for the program's hidden window (class TARNWICK); null when it did not come within
    // `milliseconds` or the program ended first.
    HWND awaitWindow(DWORD milliseconds = 20000, Pump pump = Pump::none);
    // The window awaitWindow found last.
    HWND window() const { return window_; }

    // Posts WM_CLOSE to the program's window, as the desktop closes a program, and returns the
    // exit code once it has ended within `milliseconds`, else STILL_ACTIVE. A clean exit is 0.
    DWORD close(DWORD milliseconds = 20000);

private:
    // Writes the settings file into the folder, before the program starts; the folder's path.
    std::string prepareFolder(const std::optional<std::string>& settings) const;

    TempDir folder_;
    StartedProcess process_; // ended before its folder is removed
    HWND window_ = nullptr;
};

} // namespace tarnwick::test

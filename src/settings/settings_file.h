// The settings file: one "key: value" line per entry, CR LF line ends, in table order.
#pragma once

#include "settings/settings_table.h"

#include <cstdint>
#include <string>

namespace tarnwick {

// The outcome of loading or saving the settings file.
struct SettingsFileResult {
    bool ok = false;
    // The system's code for the failure: GetLastError() on Windows, errno elsewhere; 0 when ok.
    std::uint32_t error = 0;
    // The file (or a folder on its path) does not exist: for a load, there was nothing to read.
    bool missing() const;
    explicit operator bool() const { return ok; }
};

// Adds every entry line of the file to `table`, in file order. A failure (a missing file, one
// that cannot be opened, or a read that fails part-way) leaves the table exactly as it was.
SettingsFileResult loadSettings(SettingsTable& table, const std::string& fileName);

// Replaces the file with every entry of `table`. The new content goes to a temporary file in the
// same folder, which is flushed and then renamed over the old one, so the file is always either
// the complete old or the complete new content. On any failure the old file is left as it was and
// no temporary file remains; a read-only file is refused with the code for access denied. On
// Windows a file that another program holds open is waited for, about two seconds at most.
SettingsFileResult saveSettings(const SettingsTable& table, const std::string& fileName);

// The name of the temporary file that a save of `fileName` writes before it replaces the file.
std::string temporarySettingsName(const std::string& fileName);

} // namespace tarnwick

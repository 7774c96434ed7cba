// The settings file: one "key: value" line per entry, CR LF line ends, in table order.
#pragma once

#include "settings/legacy_code_page.h"
#include "settings/settings_table.h"

#include <cstddef>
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
    // For a load: how many lines were converted from the legacy code page.
    std::size_t legacyLines = 0;
    explicit operator bool() const { return ok; }
};

// Adds every entry line of the file to `table`, in file order. A failure (a missing file, one
// that cannot be opened, or a read that fails part-way) leaves the table exactly as it was. With
// a `legacy` code page, the lines that are not UTF-8 are converted from it (SettingsLineReader).
SettingsFileResult loadSettings(SettingsTable& table, const std::string& fileName,
                                const LegacyCodePage* legacy = nullptr);

// Replaces the file with every entry of `table`. The new content goes to a temporary file in the
// same folder, which is flushed and then renamed over the old one, so the file is always either
// the complete old or the complete new content. On any failure the old file is left as it was and
// no temporary file remains; a read-only file is refused with the code for access denied. On
// Windows a file that another program holds open is waited for, about two seconds at most.
SettingsFileResult saveSettings(const SettingsTable& table, const std::string& fileName);

// The name under which a file that held lines of the legacy code page is kept as it was:
// "Tarnwick.cfg.ansi" beside "Tarnwick.cfg".
std::string legacySettingsCopyName(const std::string& fileName);

// Copies the file byte for byte to legacySettingsCopyName(fileName), unless a file of that name
// exists: the first copy kept is never overwritten. With no file to copy there is nothing to do.
// The copy is written under a temporary name and named only once it is whole, so a failure
// part-way leaves no copy, and the code of the failure.
SettingsFileResult keepLegacySettingsCopy(const std::string& fileName);

// The name of the temporary file that a save of `fileName` writes before it replaces the file.
std::string temporarySettingsName(const std::string& fileName);

} // namespace tarnwick

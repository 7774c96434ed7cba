// What the load and save of the settings file (settings_file.cpp) need from the system: given by
// settings_file_win32.cpp on Windows and by settings_file_posix.cpp elsewhere, one of which the
// build picks. For the settings layer's own use. A failure is given as the system's code
// (GetLastError() on Windows, errno elsewhere), 0 when all went well.
#pragma once

#include "settings/settings_lines.h"
#include "settings/settings_table.h"

#include <cstdint>
#include <string>

namespace tarnwick::settings_io {

// The code says that the file, or a folder on its path, does not exist.
bool isMissingFileError(std::uint32_t error);

// Feeds the whole file to `reader`, settingsChunkSize bytes at a time, without finishing it.
// The code of the open or of the read that failed.
std::uint32_t readFile(const std::string& name, SettingsLineReader& reader);

// Creates `temporary` (or empties it), writes the lines of `table` into it, flushes it to the
// disk and closes it. `replacing` is the file it is written to replace. The code of the first
// step that failed; the steps after it are skipped, and a temporary file that was created is
// closed and removed. One that could not be created is left alone: it is not ours.
std::uint32_t writeFile(const std::string& temporary, const std::string& replacing,
                        const SettingsTable& table);

// The code that refuses a save over `fileName` before anything is written, 0 when it may be
// replaced.
std::uint32_t replaceRefusal(const std::string& fileName);

// Puts `from` in the place of `to`, in one step: `to` is either the old or the new file.
std::uint32_t replaceFile(const std::string& from, const std::string& to);

// Removes the file, as well as it can: the caller has already failed and reports that code.
void removeFile(const std::string& name);

} // namespace tarnwick::settings_io

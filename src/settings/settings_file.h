// The settings file: one "key: value" line per entry, CR LF line ends, in table order.
#pragma once

#include <string>

#include "settings/settings_table.h"

namespace tarnwick {

// Adds every entry line of the file to `table`, in file order. False when the file cannot be
// opened; the table is then unchanged.
bool loadSettings(SettingsTable& table, const std::string& fileName);

// Replaces the file with every entry of `table`. The new content goes to a temporary file in the
// same folder, which is flushed and then renamed over the old one, so the file is always either
// the complete old or the complete new content. False on any failure; the old file is then left
// as it was and no temporary file remains.
bool saveSettings(const SettingsTable& table, const std::string& fileName);

// The name of the temporary file that a save of `fileName` writes before it replaces the file.
std::string temporarySettingsName(const std::string& fileName);

} // namespace tarnwick

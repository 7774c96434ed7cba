// The lines of the settings file that Tarnwick itself reads and writes, by key, and the file.
#pragma once

namespace tarnwick {

// The settings file, in the current directory.
inline constexpr const char* settingsFileName = "Tarnwick.cfg";

// One line per placement each, in list order: its name, its top-left and its bottom-right
// corner ("(x,y)").
inline constexpr const char* nameKey = "name";
inline constexpr const char* topLeftKey = "tl";
inline constexpr const char* bottomRightKey = "br";

// The global keys ("Win+Alt+W", "none"): read at start, first line of each counts, never written.
inline constexpr const char* menuKeySetting = "menukey";
inline constexpr const char* applyKeySetting = "applykey";
inline constexpr const char* applyAllKeySetting = "applyallkey";

// "yes" turns apply on open on; written whenever the user turns it over.
inline constexpr const char* applyOnOpenKey = "applyonopen";

} // namespace tarnwick

// The lines of the settings file that Tarnwick itself reads and writes, by key, and the file.
// A key is the text before the line's colon (settings_lines.h).
#pragma once

namespace tarnwick {

// The settings file, in the current directory.
inline constexpr const char* settingsFileName = "Tarnwick.cfg";

// A stored placement's name: one line per placement, in list order.
inline constexpr const char* nameKey = "name";
// The top-left corner "(x,y)" of the placement whose name line has the same position.
inline constexpr const char* topLeftKey = "tl";
// The bottom-right corner "(x,y)" of the placement whose name line has the same position.
inline constexpr const char* bottomRightKey = "br";
// The monitors present when the placement whose name line has the same position was stored
// ("(0,0)-(1920,1080) primary; (1920,0)-(3600,1050)"): it is applied by itself only on that set.
// Blank, or no such line (files of 1.2 and before): every set.
inline constexpr const char* monitorsKey = "monitors";

// The global key that opens the placement menu ("Win+Alt+W", "none"): read at start, the first
// line counts, never written.
inline constexpr const char* menuKeySetting = "menukey";
// The global key that puts the window in front onto the placement its title names, read like
// the menu key.
inline constexpr const char* applyKeySetting = "applykey";
// The global key that puts every open window whose title names a placement onto it, read like the
// menu key.
inline constexpr const char* applyAllKeySetting = "applyallkey";

// Apply on open: "yes" turns it on, anything else or no line leaves it off; written whenever the
// user turns it over.
inline constexpr const char* applyOnOpenKey = "applyonopen";

} // namespace tarnwick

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
// Tarnwick 1.3's lines of a placement's monitor set and maximized mark, one per placement in list
// order: read from a file that has no lines naming their placement (below), when there are as
// many as names; never written. An older version keeps them as they stand when it removes or adds
// a placement, so they no longer line up then.
// "(0,0)-(1920,1080) primary; (1920,0)-(3600,1050)", blank for every set.
inline constexpr const char* monitorsKey = "monitors";
// "yes" when that placement is a maximized window's.
inline constexpr const char* maximizedKey = "maximized";

// Lines that name the placement they belong to by its corners and name (placement_lines.h), so
// that no edit of an older version gives them to another placement. Written only for placements
// they say something of.
// The monitors present when the placement was stored: it is applied by itself only on that set.
// No line: every set.
inline constexpr const char* monitorsOfKey = "monitorsof";
// "yes" when the placement is a maximized window's: its corners are the restored rectangle.
inline constexpr const char* maximizedOfKey = "maximizedof";
// The program ("notepad.exe") whose windows alone the placement fits. No line: any program.
inline constexpr const char* programOfKey = "programof";
// Every key of such lines: a file with any of them was written by a version that writes no
// lines by order.
inline constexpr const char* placementLineKeys[] = {monitorsOfKey, maximizedOfKey, programOfKey};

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

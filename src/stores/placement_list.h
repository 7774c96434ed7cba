// Window rectangles kept under names: the list, its load from and save to the settings table,
// and moving the target window onto one of them.
#pragma once

#include "settings/settings_file.h"
#include "stores/placement_index.h"

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

struct AppState;

struct Placement {
    std::string name;
    RECT rect{}; // screen coordinates; width and height may be negative and are kept as they are
};

using PlacementList = std::vector<Placement>;

// Width and height as exact differences; a 32-bit result could overflow at the range's ends.
inline long long widthOf(const RECT& r)
{
    return static_cast<long long>(r.right) - r.left;
}
inline long long heightOf(const RECT& r)
{
    return static_cast<long long>(r.bottom) - r.top;
}

// Where a window put onto `rect` really goes: `rect` itself when it meets a monitor, else the
// nearest monitor's work area, with the size kept or cut to that area.
RECT onScreenRect(const RECT& rect);

// The settings file, in the current directory.
inline constexpr const char* settingsFileName = "Tarnwick.cfg";

// Rebuilds the list from the settings table's "name", "tl" and "br" entries and adds the menu
// entries of each placement.
void loadPlacements(AppState& state);

// Writes the list into the settings table and the table into the settings file. Leaves both
// alone, and counts as saved, when neither the table nor the list holds a placement and the table
// holds no option line.
SettingsFileResult savePlacements(AppState& state);

void appendPlacement(PlacementList& placements, const Placement& placement);

// Moves the target window onto the placement and brings it to the foreground.
void applyPlacement(AppState& state, const Placement& placement);

// Moves `window` onto the placement (onScreenRect), as it stands and without activating it. Does
// not wait for the window's thread.
void moveOntoPlacement(HWND window, const Placement& placement);

// The placement that a window titled `title` goes back to: the first whose name equals the
// title's placement name, byte for byte; null when there is none.
const Placement* placementForTitle(const PlacementList& placements, std::string_view title);

// Applies the placement of the target's title. False, with nothing moved, when there is no such
// placement or no live target.
bool applyByName(AppState& state);

} // namespace tarnwick

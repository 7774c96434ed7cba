// The placements in the running program: their load from and save to the settings file, and
// moving a window onto one of them.
#pragma once

#include "settings/settings_file.h"
#include "stores/placement_store.h"

#include <windows.h>

namespace tarnwick {

struct AppState;

// Where a window put onto `rect` really goes: `rect` itself when it meets a monitor, else the
// nearest monitor's work area, with the size kept or cut to that area.
RECT onScreenRect(const RECT& rect);

// Rebuilds the placements from the settings table and adds the menu entries of each.
void loadPlacements(AppState& state);

// Writes the placements into the settings table and the table into the settings file. Leaves both
// alone, and counts as saved, when neither the table nor the store holds a placement and the table
// holds no option line.
SettingsFileResult savePlacements(AppState& state);

// Moves the target window onto the placement and brings it to the foreground; shortly after, it is
// looked at once more (settling.h).
void applyPlacement(AppState& state, const Placement& placement);

// Moves `window` onto the placement (onScreenRect), as it stands and without activating it. Does
// not wait for the window's thread. Returns where it sent the window.
RECT moveOntoPlacement(HWND window, const Placement& placement);

// Applies the placement of the target's title. False, with nothing moved, when there is no such
// placement or no live target.
bool applyByName(AppState& state);

} // namespace tarnwick

// The placements in the running program: their load from and save to the settings file, and
// moving a window onto one of them.
#pragma once

#include "app/desktop.h"
#include "settings/settings_file.h"
#include "stores/desk_find.h"
#include "stores/placement_store.h"

#include <windows.h>

#include <cstddef>
#include <optional>

namespace tarnwick {

struct AppState;

// Where a window put onto `rect` really goes: the rectangle between its corners (orderedRect)
// when it meets a monitor and is no wider or taller than all monitors together; else the nearest
// monitor's work area, with the size kept or cut to that area.
RECT onScreenRect(const RECT& rect);

// The position of the placement a window titled `title` goes to: none when the code page cannot
// hold the title exactly (a look-alike would take another window's placement), else what the
// find on the current monitors gives (findOnDesk, with `reach`).
std::optional<std::size_t> placementForTitle(const AppState& state, const WindowTitle& title,
                                             DeskReach reach);

// The same for a window's title as it is now, read without a message to its program.
std::optional<std::size_t> placementForWindow(const AppState& state, HWND window,
                                              DeskReach reach = DeskReach::presentSet);

// Rebuilds the placements from the settings table and adds the menu entries of each.
void loadPlacements(AppState& state);

// Writes the placements into the settings table and the table into the settings file. Leaves both
// alone, and counts as saved, when neither the table nor the store holds a placement and the table
// holds no option line.
SettingsFileResult savePlacements(AppState& state);

// Moves the target window onto the placement and brings it to the foreground; shortly after, it is
// looked at once more (settling.h). The user's choice is the window's placement from now on: apply
// on open's watch of it ends.
void applyPlacement(AppState& state, const Placement& placement);

// Moves `window` onto the placement (onScreenRect), as it stands and without activating it. Does
// not wait for the window's thread. Returns where it sent the window.
RECT moveOntoPlacement(HWND window, const Placement& placement);

// Applies the placement of the target's title. False, with nothing moved, when there is no such
// placement or no live target.
bool applyByName(AppState& state);

} // namespace tarnwick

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
#include <string_view>

namespace tarnwick {

struct AppState;

// Where a window put onto `rect` really goes: the rectangle between its corners (orderedRect)
// when it meets a monitor and is no wider or taller than all monitors together; else the nearest
// monitor's work area, with the size kept or cut to that area.
RECT onScreenRect(const RECT& rect);

// What onScreenRect needs of the screen: the whole desk and the sizing border. Read once for a pass
// over many windows, as each read asks the system for its monitors again.
struct ScreenBounds {
    RECT desk{};
    long long borderX = 0; // a sizing border on each side
    long long borderY = 0;
};
ScreenBounds readScreenBounds();
RECT onScreenRect(const RECT& rect, const ScreenBounds& screen);

// Where a window lands in `placement`: onScreenRect of the placement; a window without a sizing
// border (`style` lacks WS_THICKFRAME) keeps the size of its restored rectangle `restored` and goes
// to the placement's top left corner, as it would otherwise be stretched out of its own layout.
RECT landingRect(const Placement& placement, LONG_PTR style, const RECT& restored,
                 const ScreenBounds& screen = readScreenBounds());
RECT landingRect(HWND window, const Placement& placement);

// The position of the placement a window titled `title` of `program` goes to: none when the code
// page cannot hold the title exactly (a look-alike would take another window's placement), else
// what the find on the current monitors gives (findOnDesk, with `reach`), a placement of the
// window's own program before one for any program.
std::optional<std::size_t> placementForTitle(const AppState& state, const WindowTitle& title,
                                             std::string_view program, DeskReach reach);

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

// Moves `window` onto the placement (landingRect), as it stands and without activating it; for a
// maximized window's placement, a maximized window is restored first. Does not wait for the
// window's thread. Returns where it sent the window.
RECT moveOntoPlacement(HWND window, const Placement& placement);

// moveOntoPlacement, then a look at the window shortly after (settling.h): a window put into a
// maximized window's placement is maximized there once it has landed (which activates it: Windows
// has no way to maximize a window without), any other is put back once more if its program moved
// it off. Returns where it sent the window.
RECT putIntoPlacement(AppState& state, HWND window, const Placement& placement);

// Whether Apply all and apply on open may put a window into `placement`: a maximized window (or a
// minimized one that is restored maximized) only into a maximized window's placement (else the
// user or its program chose to maximize it).
bool mayTakePlacement(bool maximized, const Placement& placement);

// Apply all's move of a minimized window: `placement` becomes the rectangle it is restored to (and,
// for a maximized window's placement, it is restored maximized there), without showing, activating
// or restoring it. Nothing for a window restored maximized into a placement that is not a
// maximized window's, or one whose program does not answer (the change waits for its thread).
// Returns whether it was put into the placement.
bool placeMinimized(HWND window, const Placement& placement);

// Whether `window` is in `placement` as far as Apply all and apply on open look: for a maximized
// window's placement, maximized on the placement's monitor.
bool isMaximizedInPlacement(HWND window, const Placement& placement);

// Saves at once after a change, so that nothing is lost if Tarnwick is ended. A failure is told;
// the placements stay in memory and are saved again at the next change and at Exit. Returns the
// save's result.
SettingsFileResult saveAfterChange(AppState& state);

// The warning after a change that could not be saved, as saveAfterChange shows it: for a caller
// that must answer someone between the save and the box.
void tellFailedSave(const SettingsFileResult& saved);

// The start of the warning when the placements could not be saved.
inline constexpr const char* failedSaveText = "Tarnwick could not save your placements to";

// Applies the placement of the target's title. False, with nothing moved, when there is no such
// placement or no live target.
bool applyByName(AppState& state);

} // namespace tarnwick

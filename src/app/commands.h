// The popup's commands: apply, remove, Store, Apply all, Apply on open, About and Exit.
#pragma once

#include <windows.h>

namespace tarnwick {

struct AppState;

// Routes one WM_COMMAND by its whole wParam.
void dispatchCommand(AppState& state, WPARAM wParam);

// Store needs a target that still exists and room for another numbered placement.
bool canStore(const AppState& state);

// Takes the target's rectangle, asks for a name and appends the new placement.
void storeCommand(AppState& state);

// Saves at once after a change; a failure is told in a box, and the placements stay in memory.
void saveAfterChange(AppState& state);

// Opens the About box, or brings it to the front when it is open already.
void showAbout(AppState& state);

// Saves, then asks the message loop to end with exit code 0. When the save fails, the user
// chooses to save again, to end without saving, or to keep Tarnwick running.
void exitApplication(AppState& state);

} // namespace tarnwick

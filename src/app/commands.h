// The popup's commands: apply, remove, Store, About and Exit.
#pragma once

#include <windows.h>

namespace tarnwick {

struct AppState;

// Routes one WM_COMMAND by its whole wParam.
void dispatchCommand(AppState& state, WPARAM wParam);

// Takes the target's rectangle, asks for a name and appends the new placement.
void storeCommand(AppState& state);

void showAbout(AppState& state);

// Saves, then asks the message loop to end with exit code 0.
void exitApplication(AppState& state);

} // namespace tarnwick

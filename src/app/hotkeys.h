// The two global keys: the menu key opens the popup for the window in front, the put-back key
// puts that window into the placement of its title. Both are read from the settings file.
#pragma once

#include "settings/key_text.h"
#include "settings/settings_keys.h"

#include <windows.h>

#include <string>

namespace tarnwick {

struct AppState;

// RegisterHotKey identifiers on the hidden window.
inline constexpr int menuHotKey = 1;
inline constexpr int applyHotKey = 2;

// What a missing line of a key in the settings file means.
inline constexpr const char* defaultMenuKey = "Win+Alt+W";
inline constexpr const char* defaultApplyKey = "Win+Alt+P";

// The text of a key line: its first value in the settings table, or the default.
std::string keyText(const char* setting, const char* defaultText);

// Registers both keys on the hidden window (again, when they were registered before); each is
// given back when the application record lets go of it. A key that cannot be used is left off,
// and one "Tarnwick" warning box names each such key and why.
void registerHotKeys(AppState& state);

// WM_HOTKEY: the window in front becomes the target; then the popup opens at it, or it is put
// back, with the default beep when no placement has its title. Nothing while the popup is open.
void onHotKey(AppState& state, WPARAM id);

} // namespace tarnwick

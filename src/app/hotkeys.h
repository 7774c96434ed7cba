// The global keys: the menu key opens the popup for the window in front, the put-back key puts
// that window into the placement of its title, the Apply-all key does so for every window. All
// are read from the settings file.
#pragma once

#include "app/hotkeys_state.h"
#include "settings/key_text.h"
#include "settings/settings_keys.h"

#include <windows.h>

#include <cstddef>
#include <string>

namespace tarnwick {

struct AppState;

// RegisterHotKey identifiers on the hidden window.
inline constexpr int menuHotKey = 1;
inline constexpr int applyHotKey = 2;
inline constexpr int applyAllHotKey = 3;

// What a missing line of a key in the settings file means.
inline constexpr const char* defaultMenuKey = "Windows+Alt+W";
inline constexpr const char* defaultApplyKey = "Windows+Alt+P";
inline constexpr const char* defaultApplyAllKey = "Windows+Alt+A";

// A global key: its identifier on the hidden window, its line in the settings file, and what a
// missing line means. The first line of a key counts.
struct HotKeyDefinition {
    int id;
    const char* setting;
    const char* defaultText;
};
extern const HotKeyDefinition hotKeyDefinitions[hotKeyCount];

// Registers both keys on the hidden window (again, when they were registered before); each is
// given back when the application record lets go of it. A key that cannot be used is left off,
// and one "Tarnwick" warning box names each such key and why.
void registerHotKeys(AppState& state);

// WM_HOTKEY: for the menu and put-back keys the window in front becomes the target; then the
// popup opens at it, or it is put back, with the default beep when no placement has its title.
// The Apply-all key puts every window back. Nothing while the popup is open.
void onHotKey(AppState& state, WPARAM id);

} // namespace tarnwick

// Store all: every window the user works in is stored at once, each under the name the Store box
// would offer for it, in one save: the whole desk in one action.
#pragma once

#include "settings/settings_file.h"

#include <cstddef>

namespace tarnwick {

struct AppState;

enum class StoreAllMode {
    ask,     // one question for the windows whose name has a placement already
    replace, // those replace their placements in place without a question
};

// Stores every window that Apply all would place (mayPlaceUnasked, with a title the code page
// holds exactly) under its title's placement name, with its rectangle: for a maximized window the
// one it is restored to, and the mark. Windows whose name has placements already replace them in
// place, several of one title paired with them by nearness as Apply all pairs them (Yes, or
// StoreAllMode::replace); are left as they are (No); or nothing is stored (Cancel, or the question
// left open as the run ends). The question counts only the windows that have a placement to
// replace: those of a new name, and those beyond the count of their name's placements, are stored
// as new placements on Yes and on No alike. New placements are
// added while there is room for them; the user is told how many were left out. No window at all:
// the default beep. Saves once when anything was stored. Returns how many windows were stored.
std::size_t storeAll(AppState& state, StoreAllMode mode);

// What a Store all did to the placements in memory, before the save.
struct StoredDesk {
    std::size_t stored = 0;  // windows stored, in place or new
    std::size_t leftOut = 0; // windows for which there was no room
};

// storeAll in three steps, for a caller that must answer someone before any box holds it up (a
// command from outside, whose sender waits for how it went): the windows stored into the
// placements and their menus; the one save, when anything was stored; then the boxes about a
// failed save and about the windows left out.
StoredDesk storeDeskWindows(AppState& state, StoreAllMode mode);
SettingsFileResult saveStoredDesk(AppState& state, const StoredDesk& desk);
void tellAboutStoredDesk(const StoredDesk& desk, const SettingsFileResult& saved);

// The item is grayed, as Store is, once the placements fill their menu.
bool canStoreAll(const AppState& state);

} // namespace tarnwick

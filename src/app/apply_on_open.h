// Apply on open: while the option is on, a window of another program that opens, or is shown or
// renamed, with the title of a placement is put into that placement without being brought to
// the front. A new window is watched while it settles (settling_watch.h) and placed once it is
// ready, and once more if its program moves it off or renames it to a title of another
// placement; after that, and for a window that was not watched, once while it lives. Windows
// that open minimized, or maximized where their placement is not a maximized window's, and those
// already open when the option is turned on, are left alone.
#pragma once

#include "app/apply_on_open_state.h"

#include <windows.h>

namespace tarnwick {

struct AppState;

// At start-up: the option as the settings table's "applyonopen" line holds it ("yes" turns it on;
// a missing line or any other value leaves it off), with its hooks and its check mark. The
// table's line is left as it was.
void loadApplyOnOpen(AppState& state);

// Turns the option on or off: the hooks and the check mark of the "Apply on open" item follow.
void setApplyOnOpen(AppState& state, bool on);

// The "Apply on open" item: turns the option over and writes its line into the settings table.
void toggleApplyOnOpen(AppState& state);

// The settling timer's part: the watched windows whose time is over or that are gone leave the
// watch; the others are placed if they are ready, were moved off by their program or took the
// title of another placement.
void settleWatchedWindows(AppState& state);
bool isWatchingWindows(const AppState& state);

// The hooks' callback, for a window that was created, shown, renamed or taken by the user: puts it
// into the placement of its title, if it may be moved and has not been put back before.
void CALLBACK onWindowEvent(HWINEVENTHOOK hook, DWORD event, HWND window, LONG object, LONG child,
                            DWORD thread, DWORD time);

} // namespace tarnwick

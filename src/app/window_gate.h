// Which windows are the ones a user works in: the one gate that the hover's walk, the keys and
// apply on open ask, each stating beside the call the few conditions of its own.
#pragma once

#include <windows.h>

namespace tarnwick {

// The window's class is `className` (a name of at most 63 characters).
bool hasClass(HWND window, const char* className);

// One of Tarnwick's own windows: the hidden window, its dialogs and boxes.
bool isOwnWindow(HWND window);

// The windows of the shell that are in front without being what the user works in: the desktop,
// with the "WorkerW" windows that draw the wallpaper, and the taskbars with the notification
// area's overflow flyout (and the notification area that Wine shows without a desktop shell).
bool isShellWindow(HWND window);

// Hidden by the system though visible to the window manager: on another virtual desktop, or a
// suspended app.
bool isCloaked(HWND window);

// A window a user works in: shown, not minimized, not cloaked, no tool window, with a title that
// is more than blanks, and neither Tarnwick's own nor the shell's.
bool isWorkWindow(HWND window);

// A window that Tarnwick may put into a placement, or store, without the user pointing at it (Apply
// all, apply on open, Store all): one the user works in, without an owner (a dialog or a palette
// titled like its main window stays with that window), not of the dialog class (a message box of
// another program, owned or not) and with a sizing border: a window the user cannot resize would be
// stretched out of its own layout. Whether a maximized one may move depends on its placement
// (mayTakePlacement in placements.h).
bool mayPlaceUnasked(HWND window);

} // namespace tarnwick

// Which windows are the ones a user works in: the one gate that the hover's walk, the keys, apply
// on open, Apply all and Store all ask, each stating beside the call the few conditions of its own.
#pragma once

#include "app/desktop.h"

#include <windows.h>

#include <string>

namespace tarnwick {

struct AppState;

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

// What the gate needs of a top-level window, each read once and none by a message to its program:
// the desk's whole walk costs little more than the system's answers themselves.
struct WindowLook {
    HWND window = nullptr;
    WindowTitle title;
    std::string className;
    LONG_PTR style = 0; // with WS_VISIBLE, WS_MINIMIZE, WS_MAXIMIZE and WS_THICKFRAME
    LONG_PTR exStyle = 0;
    HWND owner = nullptr;
    RECT rect{}; // as it stands; restoredRect gives the one a minimized or maximized window takes again
    DWORD process = 0;
    std::string program; // programOfProcess: empty when the title alone decides
};

// The look of `window`; of a hidden one, only its style.
WindowLook lookAtWindow(HWND window);

// The look's window as it is restored: its rectangle, or for a minimized or maximized window the
// one it takes again (restoredWindowRect).
RECT restoredRect(const WindowLook& look);

// A window a user works in: shown, not minimized, not cloaked, no tool window, with a title that
// is more than blanks, and neither Tarnwick's own nor the shell's.
bool isWorkWindow(HWND window);

// A window that Tarnwick may put into a placement, or store, without the user pointing at it (Apply
// all, apply on open, Store all): one the user works in, minimized or not (each of them says what
// it does with a minimized one), without an owner (a dialog or a palette titled like its main
// window stays with that window). A window of the dialog class (a message box of another program,
// owned or not, or a program's main window made of a dialog) only when it has a sizing border and
// its title has a placement of its own, by exact name, on the present monitors: a pattern never
// takes one. A window without a sizing border goes to its placement's corner in its own size
// (landingRect in placements.h). Whether a maximized one may move depends on its placement
// (mayTakePlacement in placements.h).
bool mayPlaceUnasked(const AppState& state, const WindowLook& look);
bool mayPlaceUnasked(const AppState& state, HWND window);

} // namespace tarnwick

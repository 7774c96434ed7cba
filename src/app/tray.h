// The tray icon's mouse events: picking the target window, activating it, applying by name and
// opening the popup menu.
#pragma once

#include "app/desktop.h"

#include <string>
#include <string_view>

namespace tarnwick {

struct AppState;

// "Tarnwick - store [title]", cut to the tooltip's 63 characters with the bracket kept.
std::string tooltipText(const std::string& title);

// "Store: " and at most the first 120 characters of the name.
std::string storeItemText(const std::string& name);

// `window` becomes the target and its title, read again, the current name; the tooltip
// follows, and the icon is sent again only when the tooltip's text changed.
void takeTarget(AppState& state, HWND window);

// The pointer passed over the icon: the foreground window becomes the target. When that is a
// window that never is (Tarnwick's own, the desktop, the taskbar, the window under the pointer,
// which hosts the icon), the topmost window a user works in becomes it instead, if there is one.
void captureTarget(AppState& state);

// No window is the target any more; the tooltip says "Tarnwick" again.
void dropTarget(AppState& state);

// The tooltip names the target, or says "Tarnwick" without one; the icon is sent again only when
// the tooltip's text changed.
void showTargetInTip(AppState& state);

// A global key was pressed: the foreground window becomes the target when it is one the user
// works in (the pointer may well rest on it), otherwise the topmost such window. False, with no
// target, when there is none.
bool captureTargetForKey(AppState& state);

// Where the keyboard's popup opens: the target's top-left corner, inside its monitor's work
// area; the pointer when there is no target.
POINT popupCornerForTarget(HWND target);

// The menu key: opens the popup at the target (see popupCornerForTarget) and carries out the
// command chosen; returns then. Unless that brought a window to the front, the window that was in
// front before the key gets the keyboard back.
void showPopupForKey(AppState& state);

// Left click: the target comes back to the foreground.
void activateTarget(AppState& state);

// Right click: opens the popup menu at the pointer; returns when it closes.
void showPopup(AppState& state);

} // namespace tarnwick

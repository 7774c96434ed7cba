// The notification-area icon: its record, adding it (and again when a taskbar is created), its
// tooltip, and the balloon of a first start.
#pragma once

#include "app/desktop.h"
#include "settings/key_text.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace tarnwick {

struct AppState;

// The tray callback message.
inline constexpr UINT WM_TRAYNOTIFY = WM_USER + 1;

// How many characters the icon's tooltip shows (its field holds one more, the end).
inline constexpr std::size_t trayTipLimit = 63;

// The icon's record in its first, smallest form, with the "Tarnwick" tooltip.
std::unique_ptr<NOTIFYICONDATAA> newTrayIcon(HWND window, HICON icon);

// Writes `tip` into the icon record's tooltip, cut to the 63 characters it holds.
void setTrayTip(NOTIFYICONDATAA& icon, std::string_view tip);

// Adds the icon. At log-on Tarnwick can start before the taskbar exists: then it waits up to a
// minute for one before it gives up. Raises Win32Error.
void showTrayIcon(AppState& state);

// Whether `message` says that a taskbar was created: at log-on, and whenever the shell restarts,
// which takes every tray icon with it. The icon is added again.
bool onTaskbarCreated(AppState& state, UINT message);

// The balloon text of a first start, naming the menu key in use, if any.
std::string firstStartHint(const KeyChord& menuKey);

// Shows the first-start balloon from the tray icon.
void showFirstStartHint(const AppState& state);

} // namespace tarnwick

// The monitors present, as the set that placements are stored on and found by (monitor_set.h):
// read at start, after a display change, a resume and an unlock of the session, and the unlock
// asked for from the system.
#pragma once

#include "stores/monitor_set.h"

#include <windows.h>

namespace tarnwick {

struct AppState;

// The monitors the system has now, each by its whole rectangle (not the work area, which moves
// with the taskbar). Empty when it lists none.
MonitorSet presentMonitors();

// Makes `monitors` the current set; when that changes it, the menus are grouped anew by it.
void setCurrentMonitors(AppState& state, MonitorSet monitors);

// setCurrentMonitors with presentMonitors.
void readCurrentMonitors(AppState& state);

// Asks for WM_WTSSESSION_CHANGE at the hidden window; wtsapi32.dll is loaded from the system
// folder, so the program imports nothing beyond the libraries every process has. Without it
// (an old or stripped system) nothing comes, and nothing else changes.
void watchSessionUnlock(HWND window);

// WM_WTSSESSION_CHANGE with `event`: the session was unlocked. A lock is nothing to act on.
bool isUnlock(WPARAM event);

} // namespace tarnwick

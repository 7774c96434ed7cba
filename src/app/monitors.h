// The monitors present, as the set that placements are stored on and found by (monitor_set.h):
// read at start, after a display change, a resume and the session's return (an unlock, a remote or
// console connection), and the session's notices asked for from the system.
#pragma once

#include "app/owners.h"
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

// The hidden window's timer that asks for the session notices again while the system refused them.
inline constexpr UINT_PTR sessionNoticeTimer = 3;
inline constexpr UINT sessionNoticeRetryMilliseconds = 5000;

// The calls that ask for the session notices and give them back: wtsapi32.dll's, loaded from the
// system folder, so the program imports nothing beyond the libraries every process has. Both null
// without it (an old or stripped system): then nothing comes, and nothing else changes.
SessionNoticeCalls systemSessionNoticeCalls();

// Asks for WM_WTSSESSION_CHANGE at the hidden window with `calls`, given back when the state's
// owner goes. The system refuses while its terminal services are not ready yet (a program started
// at log-on may come first): then the timer asks again until it is granted.
void watchSessionChanges(AppState& state, SessionNoticeCalls calls = systemSessionNoticeCalls());

// The timer's part: asks again once the terminal services say they are ready (or cannot say); the
// timer stops once the notices are granted.
void retrySessionNotice(AppState& state);

// WM_WTSSESSION_CHANGE with `event` brings the desk back as the user left it or another one: an
// unlock, a Remote Desktop connection or the console switched back to the session. A lock or a
// disconnect is nothing to act on.
bool bringsDeskBack(WPARAM event);

} // namespace tarnwick

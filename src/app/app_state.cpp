/*
 * Creates the process's one application record on first use, removes its tray icon when the record
 * is destroyed, and turns zero results of system calls into thrown Win32Error values.
 */
#include "app/app_state.h"

namespace tarnwick {

AppState::AppState() = default;

AppState::~AppState()
{
    if (trayIcon)
        Shell_NotifyIconA(NIM_DELETE, trayIcon.get());
}

AppState& appState()
{
    static AppState state;
    return state;
}

void checkWin32(const void* handle)
{
    if (!handle)
        throw Win32Error{GetLastError()};
}

void checkWin32(BOOL result)
{
    if (!result)
        throw Win32Error{GetLastError()};
}

void checkAtom(ATOM atom)
{
    if (!atom)
        throw Win32Error{GetLastError()};
}

} // namespace tarnwick

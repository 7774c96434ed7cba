// The one application record, the failure that carries a system error code, and the checks
// that turn a failed guarded call into that failure.
#pragma once

#include "app/desktop.h"
#include "stores/placement_list.h"

#include <exception>
#include <memory>
#include <string>

namespace tarnwick {

struct AppState {
    AppState();
    ~AppState();
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    PlacementList placements;
    HINSTANCE instance = nullptr;
    HWND window = nullptr; // hidden tool window: message receiver, popup owner, preview frame
    HWND target = nullptr; // the remembered foreground window
    std::string currentName;
    HMENU popupMenu = nullptr;
    HMENU removeMenu = nullptr;
    HICON icon = nullptr;
    std::unique_ptr<NOTIFYICONDATAA> trayIcon;
    RECT targetRect{};
};

// The one record of the process, created on first use and destroyed at process exit.
AppState& appState();

// A failed guarded system call, with the code GetLastError() gave right after it.
struct Win32Error {
    DWORD code = 0;
};

// Raise Win32Error with the current GetLastError() when the guarded result is zero.
void checkWin32(const void* handle);
void checkWin32(BOOL result);
void checkAtom(ATOM atom);

// A failure that escaped a message handler. Exceptions cannot cross the system's dispatch of a
// window or dialog procedure, so the procedures catch everything at their boundary and hand it
// here: every open menu and dialog is closed, the message loop is asked to end, and later
// messages are no longer acted on. The entry then reports the failure and ends the run.
void abandonRun(std::exception_ptr failure);
bool runAbandoned();
std::exception_ptr takeAbandonReason();
// Forgets an abandoned run, so that one process can start another (the tests do).
void resetAbandonedRun();

// Dialogs register while they are open, so that an abandoned run can close them.
void dialogOpened(HWND dialog);
void dialogClosed(HWND dialog);

// Runs one message handler; whatever it throws abandons the run and `onFailure` is returned.
template <class Handler>
auto guardHandler(Handler&& handler, decltype(handler()) onFailure) noexcept -> decltype(handler())
{
    try {
        return handler();
    } catch (...) {
        abandonRun(std::current_exception());
        return onFailure;
    }
}

} // namespace tarnwick

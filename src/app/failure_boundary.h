// The failure boundary. Exceptions cannot cross the system's dispatch of a window or dialog
// procedure, a hook or a timer callback, so a failure inside a handler is handed here instead:
// every open menu and dialog is closed, the message loop is asked to end, and no later message is
// acted on. The entry then reports the failure and ends the run.
#pragma once

#include <windows.h>

#include <exception>
#include <string>

namespace tarnwick {

void abandonRun(std::exception_ptr failure);
bool runAbandoned();
std::exception_ptr takeAbandonReason();

// The text that the "Error" box shows for a failure that ended the run.
std::string errorReportText(std::exception_ptr failure);

// Dialogs register while they are open, so that an abandoned run can close them.
void dialogOpened(HWND dialog);
void dialogClosed(HWND dialog);

// Runs one message handler of a window or dialog procedure, or a callback, inside the boundary.
// Once the run is abandoned, `afterFailure` answers in the handler's place, for the message that
// failed too.
template <class Handler, class AfterFailure>
auto guardMessage(Handler&& handler, AfterFailure&& afterFailure) noexcept -> decltype(handler())
{
    if (!runAbandoned()) {
        try {
            return handler();
        } catch (...) {
            abandonRun(std::current_exception());
        }
    }
    return afterFailure();
}

} // namespace tarnwick

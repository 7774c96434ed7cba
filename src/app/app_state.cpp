#include "app/app_state.h"

#include <algorithm>
#include <vector>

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

namespace {

struct AbandonState {
    std::exception_ptr reason;
    bool abandoned = false;
    std::vector<HWND> openDialogs;
};

// Built before WinMain runs and so taken down after every object made on first use: a message
// that arrives while those go away still finds it.
AbandonState abandoned;

AbandonState& abandonState()
{
    return abandoned;
}

} // namespace

void abandonRun(std::exception_ptr failure)
{
    AbandonState& state = abandonState();
    if (state.abandoned)
        return; // the first failure is the one reported
    state.abandoned = true;
    state.reason = failure;
    EndMenu();
    // Innermost first; each dialog leaves its modal loop once the current message returns.
    for (auto it = state.openDialogs.rbegin(); it != state.openDialogs.rend(); ++it)
        EndDialog(*it, 0);
    PostQuitMessage(0);
}

bool runAbandoned()
{
    return abandonState().abandoned;
}

std::exception_ptr takeAbandonReason()
{
    AbandonState& state = abandonState();
    std::exception_ptr reason = state.reason;
    state.reason = nullptr;
    return reason;
}

void resetAbandonedRun()
{
    AbandonState& state = abandonState();
    state.abandoned = false;
    state.reason = nullptr;
}

void dialogOpened(HWND dialog)
{
    abandonState().openDialogs.push_back(dialog);
}

void dialogClosed(HWND dialog)
{
    auto& dialogs = abandonState().openDialogs;
    dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), dialog), dialogs.end());
}

} // namespace tarnwick

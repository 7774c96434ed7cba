#include "app/dialogs.h"

#include "app/app_state.h"
#include "app/main.h"
#include "resources/resource.h"

#include <boost/lexical_cast.hpp>

namespace tarnwick {

namespace {

std::string decimal(long long value)
{
    return boost::lexical_cast<std::string>(value);
}

void initStoreDialog(HWND dialog, AppState& state)
{
    SetDlgItemTextA(dialog, IDC_NAME, state.currentName.c_str());
    SetWindowTextA(dialog, storeCaption(state.targetRect).c_str());
    // The keyboard starts in the name box with the name selected, so typing replaces it and
    // Enter and Escape work at once; without a focus the dialog would ignore the keyboard.
    // Posted, so it takes effect once the dialog is shown and active.
    PostMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDC_NAME)), TRUE);
}

void confirmStoreDialog(HWND dialog, WPARAM wParam, AppState& state)
{
    char name[128];
    UINT length = GetDlgItemTextA(dialog, IDC_NAME, name, sizeof name);
    if (length > 0)
        state.currentName.assign(name, length);
    EndDialog(dialog, static_cast<INT_PTR>(wParam));
}

// Routing shared by both dialogs: registration while open, so an abandoned run can close them,
// and the failure boundary, after which the dialog's default handling answers.
template <class Handler> INT_PTR routeDialog(HWND dialog, UINT message, Handler&& handler) noexcept
{
    if (message == WM_INITDIALOG)
        dialogOpened(dialog);
    else if (message == WM_DESTROY)
        dialogClosed(dialog);
    return guardMessage([&]() -> INT_PTR { return handler(); }, []() -> INT_PTR { return FALSE; });
}

} // namespace

std::string storeCaption(const RECT& rect)
{
    return "Store (" + decimal(rect.left) + "," + decimal(rect.top) + ") " + decimal(widthOf(rect)) + "x" +
           decimal(heightOf(rect));
}

INT_PTR CALLBACK storeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    return routeDialog(dialog, message, [&]() -> INT_PTR {
        AppState& state = appState();
        switch (message) {
        case WM_INITDIALOG:
            initStoreDialog(dialog, state);
            return FALSE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                confirmStoreDialog(dialog, wParam, state);
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, static_cast<INT_PTR>(wParam));
                return TRUE;
            }
            return FALSE;
        case WM_CLOSE:
            EndDialog(dialog, static_cast<INT_PTR>(wParam));
            return TRUE;
        default:
            return FALSE;
        }
    });
}

INT_PTR CALLBACK aboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    return routeDialog(dialog, message, [&]() -> INT_PTR {
        if (message == WM_INITDIALOG)
            appState().aboutBox = dialog;
        else if (message == WM_DESTROY)
            appState().aboutBox = nullptr;
        if (message == WM_CLOSE || message == WM_COMMAND) {
            EndDialog(dialog, static_cast<INT_PTR>(wParam));
            return TRUE;
        }
        // TRUE from WM_INITDIALOG puts the focus on OK, so Enter and Escape close the box.
        return message == WM_INITDIALOG ? TRUE : FALSE;
    });
}

} // namespace tarnwick

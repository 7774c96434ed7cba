#include "app/dialogs.h"

#include "app/app_state.h"
#include "app/desktop.h"
#include "app/failure_boundary.h"
#include "resources/resource.h"
#include "stores/placement_index.h"

#include <boost/lexical_cast.hpp>

#include <algorithm>

namespace tarnwick {

namespace {

std::string decimal(long long value)
{
    return boost::lexical_cast<std::string>(value);
}

StoreRequest* requestOf(HWND dialog)
{
    return reinterpret_cast<StoreRequest*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// The width the check box needs to show its whole text, in pixels: the box itself, a gap and the text
// in the dialog's font.
int checkBoxWidth(HWND box)
{
    wchar_t text[300] = {};
    const int length = GetWindowTextW(box, text, 300);
    HDC dc = GetDC(box);
    const HGDIOBJ font = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(box, WM_GETFONT, 0, 0)));
    SIZE extent{};
    GetTextExtentPoint32W(dc, text, length, &extent);
    SelectObject(dc, font);
    ReleaseDC(box, dc);
    return extent.cx + GetSystemMetrics(SM_CXMENUCHECK) + 4 * GetSystemMetrics(SM_CXEDGE);
}

void widenControl(HWND dialog, int id, int by, bool move)
{
    HWND control = GetDlgItem(dialog, id);
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    if (move)
        OffsetRect(&rect, by, 0);
    else
        rect.right += by;
    MoveWindow(control, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, FALSE);
}

// A long program name widens the box rather than be cut, as far as the screen it is on allows: the
// name box grows with it, Cancel keeps to the right edge, and the box stays centred.
void fitProgramChoice(HWND dialog)
{
    RECT box{};
    GetWindowRect(GetDlgItem(dialog, IDC_ONLY_PROGRAM), &box);
    RECT frame{};
    GetWindowRect(dialog, &frame);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(dialog, MONITOR_DEFAULTTONEAREST), &monitor);
    const int room = static_cast<int>(widthOf(monitor.rcWork) - widthOf(frame));
    const int grow =
        std::min(checkBoxWidth(GetDlgItem(dialog, IDC_ONLY_PROGRAM)) - static_cast<int>(widthOf(box)), room);
    if (grow <= 0)
        return;
    widenControl(dialog, IDC_ONLY_PROGRAM, grow, false);
    widenControl(dialog, IDC_NAME, grow, false);
    widenControl(dialog, IDCANCEL, grow, true);
    const LONG left = std::max(monitor.rcWork.left, frame.left - grow / 2);
    MoveWindow(dialog, left, frame.top, static_cast<int>(widthOf(frame)) + grow,
               static_cast<int>(heightOf(frame)), FALSE);
}

// Ticked, naming the window's program; without a program known, grayed and unticked: the
// placement is for any program.
void showProgramChoice(HWND dialog, const StoreRequest* request)
{
    const bool known = request && !request->program.empty();
    if (known)
        SetDlgItemTextA(dialog, IDC_ONLY_PROGRAM, literalMenuText(onlyProgramText(request->program)).c_str());
    CheckDlgButton(dialog, IDC_ONLY_PROGRAM, known ? BST_CHECKED : BST_UNCHECKED);
    EnableWindow(GetDlgItem(dialog, IDC_ONLY_PROGRAM), known);
    if (known)
        fitProgramChoice(dialog);
}

void initStoreDialog(HWND dialog, LPARAM lParam, AppState& state)
{
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    state.storeBoxes.push_back(dialog);
    const StoreRequest* request = requestOf(dialog);
    SetDlgItemTextA(dialog, IDC_NAME, request ? request->name.c_str() : "");
    SetWindowTextA(dialog, storeCaption(request ? request->rect : RECT{}).c_str());
    showProgramChoice(dialog, request);
    // The keyboard starts in the name box with the name selected, so typing replaces it and
    // Enter and Escape work at once; without a focus the dialog would ignore the keyboard.
    // Posted, so it takes effect once the dialog is shown and active.
    PostMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDC_NAME)), TRUE);
}

// OK: this box's own name box names the placement; one that is empty, or holds only blanks,
// keeps the name it offered. The check box says whether it is for the window's program alone.
void confirmStoreDialog(HWND dialog, WPARAM wParam)
{
    if (StoreRequest* request = requestOf(dialog)) {
        // Read as UTF-16 with room to spare and cut here, before the character that crosses the
        // 127 bytes: the A call would cut the text wherever its buffer ended.
        wchar_t wide[titleByteLimit + 3] = {};
        const int length = static_cast<int>(GetDlgItemTextW(dialog, IDC_NAME, wide, titleByteLimit + 3));
        const std::string name = narrow(wide, length);
        const std::string_view typed = wholeCharacters(name, titleByteLimit);
        if (!placementName(typed).empty())
            request->name.assign(typed);
        request->onlyProgram = IsDlgButtonChecked(dialog, IDC_ONLY_PROGRAM) == BST_CHECKED;
        request->confirmed = true;
    }
    EndDialog(dialog, static_cast<INT_PTR>(wParam));
}

void forgetStoreDialog(HWND dialog, AppState& state)
{
    auto& boxes = state.storeBoxes;
    boxes.erase(std::remove(boxes.begin(), boxes.end(), dialog), boxes.end());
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

std::string onlyProgramText(const std::string& program)
{
    return "Only windows of " + program;
}

std::string storeCaption(const RECT& rect)
{
    return "Store (" + decimal(rect.left) + "," + decimal(rect.top) + ") " + decimal(widthOf(rect)) + "x" +
           decimal(heightOf(rect));
}

INT_PTR CALLBACK storeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return routeDialog(dialog, message, [&]() -> INT_PTR {
        switch (message) {
        case WM_INITDIALOG:
            initStoreDialog(dialog, lParam, appState());
            return FALSE;
        case WM_DESTROY:
            forgetStoreDialog(dialog, appState());
            return FALSE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                confirmStoreDialog(dialog, wParam);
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

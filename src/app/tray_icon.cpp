#include "app/tray_icon.h"

#include "app/app_state.h"

#include <algorithm>
#include <cstring>

namespace tarnwick {

namespace {

// The balloon's record has the fields of the second form of the structure.
static_assert(NOTIFYICONDATAA_V2_SIZE <= sizeof(NOTIFYICONDATAA), "the balloon's form fits the record");
static_assert(NOTIFYICONDATAA_V2_SIZE > offsetof(NOTIFYICONDATAA, dwInfoFlags),
              "the balloon's form holds its text, title and icon flag");

// Sent to every top-level window when a taskbar is created.
UINT taskbarCreated = 0;
// Whether the last NIM_ADD put the icon into a taskbar.
bool trayIconShown = false;

template <std::size_t size> void copyText(char (&field)[size], std::string_view text)
{
    std::size_t length = std::min(text.size(), size - 1);
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

void addTrayIcon(AppState& state)
{
    trayIconShown = Shell_NotifyIconA(NIM_ADD, state.trayIcon.get()) != FALSE;
}

// Waits, dispatching messages, until a taskbar announces itself and takes the icon, or until
// `milliseconds` have passed. False when no taskbar took it.
bool waitForTaskbar(DWORD milliseconds)
{
    const ULONGLONG deadline = GetTickCount64() + milliseconds;
    for (ULONGLONG now; !trayIconShown && (now = GetTickCount64()) < deadline;) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(message.wParam)); // for the message loop
                return true;
            }
            DispatchMessageA(&message);
        }
    }
    return trayIconShown;
}

} // namespace

std::unique_ptr<NOTIFYICONDATAA> newTrayIcon(HWND window, HICON icon)
{
    auto record = std::make_unique<NOTIFYICONDATAA>();
    record->cbSize = NOTIFYICONDATAA_V1_SIZE;
    record->hWnd = window;
    record->uID = 1;
    record->uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    record->uCallbackMessage = WM_TRAYNOTIFY;
    record->hIcon = icon;
    setTrayTip(*record, "Tarnwick");
    return record;
}

void setTrayTip(NOTIFYICONDATAA& icon, std::string_view tip)
{
    static_assert(sizeof icon.szTip > trayTipLimit);
    copyText(icon.szTip, wholeCharacters(tip, trayTipLimit));
}

void showTrayIcon(AppState& state)
{
    taskbarCreated = RegisterWindowMessageA("TaskbarCreated");
    addTrayIcon(state);
    if (trayIconShown)
        return;
    Win32Error failure{GetLastError()};
    if (FindWindowA("Shell_TrayWnd", nullptr) || !waitForTaskbar(60 * 1000))
        throw failure;
}

bool onTaskbarCreated(AppState& state, UINT message)
{
    if (message != taskbarCreated || !taskbarCreated || !state.trayIcon)
        return false;
    addTrayIcon(state);
    return true;
}

std::string firstStartHint(const KeyChord& menuKey)
{
    // One short line. Wine's tray measures a balloon's line a few characters narrower than it
    // draws it and cuts the end off: the blanks at the end are what it cuts. Windows shows them
    // as nothing.
    std::string hint = "Hover here to pick the window in front; right-click for the menu";
    if (menuKey.virtualKey != 0)
        hint += ", or press " + describeKey(menuKey);
    return hint + ".      ";
}

void showFirstStartHint(const AppState& state)
{
    if (!state.trayIcon)
        return;
    NOTIFYICONDATAA balloon{};
    balloon.cbSize = NOTIFYICONDATAA_V2_SIZE;
    balloon.hWnd = state.trayIcon->hWnd;
    balloon.uID = state.trayIcon->uID;
    balloon.uFlags = NIF_INFO;
    copyText(balloon.szInfoTitle, "Tarnwick");
    copyText(balloon.szInfo, firstStartHint(state.menuKey));
    balloon.dwInfoFlags = NIIF_INFO;
    Shell_NotifyIconA(NIM_MODIFY, &balloon);
}

} // namespace tarnwick

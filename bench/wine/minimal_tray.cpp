// The least a tray program can be: a hidden window and one notification-area icon, nothing else.
// Its start-up time and memory are the yardstick for Tarnwick's.
#include <windows.h>
#include <shellapi.h>

#include <cstring>

namespace {

// The icon's mouse events arrive under this number. windowProc has no case for it, so they fall
// through to DefWindowProcA and clicks open nothing.
constexpr UINT trayMessage = WM_USER + 1;
constexpr char className[] = "MINIMALTRAY";

// Filled by WinMain and used again by windowProc: the shell finds the icon to delete by hWnd and
// uID, so neither may change in between.
NOTIFYICONDATAA trayIcon;

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        Shell_NotifyIconA(NIM_DELETE, &trayIcon);
        // WM_CLOSE stops here instead of reaching DefWindowProcA, which would destroy the window
        // but not end the message loop.
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = className;
    if (!RegisterClassA(&windowClass))
        return 1;
    HWND window = CreateWindowExA(WS_EX_TOOLWINDOW, className, "Minimal tray", WS_POPUP, 0, 0, 0, 0, nullptr,
                                  nullptr, instance, nullptr);
    if (!window)
        return 1;

    // The V1 size limits the tip to 64 characters with its terminator; "Minimal tray" takes 13.
    trayIcon.cbSize = NOTIFYICONDATAA_V1_SIZE;
    trayIcon.hWnd = window;
    trayIcon.uID = 1;
    trayIcon.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    trayIcon.uCallbackMessage = trayMessage;
    trayIcon.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    std::strcpy(trayIcon.szTip, "Minimal tray");
    if (!Shell_NotifyIconA(NIM_ADD, &trayIcon))
        return 1;

    MSG message;
    // GetMessageA gives 0 for WM_QUIT and -1 on an error, so both end the loop.
    while (GetMessageA(&message, nullptr, 0, 0) > 0)
        DispatchMessageA(&message);
    return 0;
}

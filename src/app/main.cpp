#include "app/main.h"

#include "app/app_state.h"
#include "app/apply_on_open.h"
#include "app/commands.h"
#include "app/hotkeys.h"
#include "app/preview.h"
#include "app/tray.h"
#include "resources/resource.h"
#include "settings/settings_file.h"
#include "settings/settings_table.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace tarnwick {

namespace {

// Sent to every top-level window when a taskbar is created: at log-on, possibly after we
// started, and whenever the shell restarts, which takes every tray icon with it.
UINT taskbarCreated = 0;
// Whether the last NIM_ADD put the icon into a taskbar.
bool trayIconShown = false;

void addTrayIcon(AppState& state)
{
    trayIconShown = Shell_NotifyIconA(NIM_ADD, state.trayIcon.get()) != FALSE;
}

LRESULT onTrayNotify(AppState& state, HWND window, WPARAM wParam, LPARAM lParam)
{
    switch (lParam) {
    case WM_MOUSEMOVE:
        captureTarget(state);
        break;
    case WM_LBUTTONDOWN:
        activateTarget(state);
        return 0;
    case WM_LBUTTONDBLCLK:
        applyByName(state);
        break;
    case WM_RBUTTONDOWN:
        showPopup(state);
        break;
    }
    return DefWindowProcA(window, WM_TRAYNOTIFY, wParam, lParam);
}

// The routing table of the hidden window.
LRESULT routeMessage(AppState& state, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        paintPreview(state);
        return 0;
    case WM_CLOSE:
        exitApplication(state);
        return 0;
    case WM_QUERYENDSESSION:
        savePlacements(state);
        return 1;
    case WM_COMMAND:
        dispatchCommand(state, wParam);
        return 0;
    case WM_MENUSELECT:
        previewPlacement(state, LOWORD(wParam));
        return 0;
    case WM_EXITMENULOOP:
        hidePreview(state);
        return 0;
    case WM_TRAYNOTIFY:
        return onTrayNotify(state, window, wParam, lParam);
    case WM_HOTKEY:
        onHotKey(state, wParam);
        return 0;
    default:
        if (message == taskbarCreated && state.trayIcon) {
            addTrayIcon(state);
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

// After a failure nothing is acted on any more: the run is ending without a save, and the
// window stays until the process ends.
LRESULT routeAfterFailure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        return 0;
    case WM_QUERYENDSESSION:
        return 1;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

std::unique_ptr<NOTIFYICONDATAA> newTrayIcon(const AppState& state)
{
    auto icon = std::make_unique<NOTIFYICONDATAA>();
    icon->cbSize = NOTIFYICONDATAA_V1_SIZE;
    icon->hWnd = state.window;
    icon->uID = 1;
    icon->uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    icon->uCallbackMessage = WM_TRAYNOTIFY;
    icon->hIcon = state.icon;
    setTrayTip(*icon, "Tarnwick");
    return icon;
}

// The user chose to end the run at start-up; nothing is to be reported or saved.
struct StartCancelled {};

// Loads the settings file, trying again for about two seconds while it exists but cannot be
// read: sync clients and virus scanners often hold a file for a moment.
SettingsFileResult loadSettingsPatiently()
{
    const ULONGLONG deadline = GetTickCount64() + 2000;
    for (;;) {
        SettingsFileResult loaded = loadSettings(settingsTable(), settingsFileName);
        if (loaded || loaded.missing() || GetTickCount64() >= deadline)
            return loaded;
        Sleep(100);
    }
}

// Reads the settings file into the table. Only a missing file starts the run with no
// placements: a file that exists but cannot be read is never taken as empty, since the next save
// would replace it. The user may try again or end the run. True when there was no file: a first
// start.
bool readSettingsFile()
{
    for (;;) {
        SettingsFileResult loaded = loadSettingsPatiently();
        if (loaded || loaded.missing())
            return loaded.missing();
        if (showFileWarning("Tarnwick cannot read your placements from", settingsFileName, loaded.error,
                            "Retry to read the file again, or Cancel to quit without changing it.",
                            MB_RETRYCANCEL) != IDRETRY)
            throw StartCancelled{};
    }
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

// Adds the tray icon. At log-on Tarnwick can start before the taskbar exists: then it waits up
// to a minute for one before it gives up.
void showTrayIcon(AppState& state)
{
    addTrayIcon(state);
    if (trayIconShown)
        return;
    Win32Error failure{GetLastError()};
    if (FindWindowA("Shell_TrayWnd", nullptr) || !waitForTaskbar(60 * 1000))
        throw failure;
}

// Reports a failure that ended the run.
int reportFailure(std::exception_ptr failure)
{
    showErrorBox(errorReportText(failure));
    return exitAfterError;
}

// Start-up, the message loop and the error report, for the single-instance name's holder.
int runApplication(HINSTANCE instance)
{
    try {
        startUp(instance, appState());
    } catch (const StartCancelled&) {
        return exitAfterError;
    } catch (...) {
        return reportFailure(std::current_exception());
    }
    MSG message{};
    BOOL got;
    while ((got = GetMessageA(&message, nullptr, 0, 0)) > 0)
        DispatchMessageA(&message);
    unregisterHotKeys(appState());
    if (std::exception_ptr failure = takeAbandonReason())
        return reportFailure(failure);
    if (got < 0)
        return exitLoopFailed;
    return static_cast<int>(message.wParam);
}

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

// The logon session this process runs in; 0, the services' session, when it cannot be read.
DWORD currentSessionId()
{
    DWORD session = 0;
    if (!ProcessIdToSessionId(GetCurrentProcessId(), &session))
        return 0;
    return session;
}

struct FailureBoundary {
    std::exception_ptr reason;
    bool abandoned = false;
    std::vector<HWND> openDialogs;
};

// Built before WinMain runs and so taken down after every object made on first use: a message
// that arrives while those go away still finds it.
FailureBoundary boundary;

} // namespace

void startUp(HINSTANCE instance, AppState& state)
{
    state.instance = instance;
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    state.icon = static_cast<HICON>(
        LoadImageA(instance, MAKEINTRESOURCEA(IDI_APP), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
    checkWin32(state.icon);
    windowClass.hIcon = state.icon;
    windowClass.lpszClassName = windowClassName;
    checkAtom(RegisterClassA(&windowClass));
    HMENU menu = LoadMenuA(instance, MAKEINTRESOURCEA(IDR_POPUP));
    checkWin32(menu);
    state.popupMenu = GetSubMenu(menu, 0);
    checkWin32(state.popupMenu);
    const bool firstStart = readSettingsFile();
    state.window = CreateWindowExA(WS_EX_TOOLWINDOW, windowClassName, "Tarnwick", WS_POPUP, 100, 100, 100,
                                   100, nullptr, nullptr, instance, nullptr);
    checkWin32(state.window);
    ShowWindow(state.window, SW_HIDE);
    loadPlacements(state);
    loadApplyOnOpen(state);
    state.trayIcon = newTrayIcon(state);
    taskbarCreated = RegisterWindowMessageA("TaskbarCreated");
    showTrayIcon(state);
    registerHotKeys(state);
    if (firstStart)
        showFirstStartHint(state);
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return guardMessage([&] { return routeMessage(appState(), window, message, wParam, lParam); },
                        [&] { return routeAfterFailure(window, message, wParam, lParam); });
}

std::string errorReportText(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const Win32Error& error) {
        std::string text = systemErrorText(error.code);
        if (!text.empty())
            return text;
        char fallback[64];
        std::snprintf(fallback, sizeof fallback, "Tarnwick failed with system error %lu.",
                      static_cast<unsigned long>(error.code));
        return fallback;
    } catch (const std::bad_alloc&) {
        return "Tarnwick ran out of memory.";
    } catch (...) {
        return "Tarnwick met an unexpected error.";
    }
}

bool loadLibrariesFromSystemFolderOnly()
{
    return SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32) != FALSE;
}

std::string instanceMailslotName(DWORD sessionId)
{
    return "\\\\.\\mailslot\\pvo_tarnwick-session-" + std::to_string(sessionId);
}

int runTarnwick(HINSTANCE instance)
{
    SetLastError(0);
    HANDLE created = CreateMailslotA(instanceMailslotName(currentSessionId()).c_str(), 1, 100, nullptr);
    if (created == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ALREADY_EXISTS)
        return exitAlreadyRunning;
    // Held for the whole run: only its existence matters. Another failure lets this copy run
    // without holding the name.
    OwnedHandle mailslot(created == INVALID_HANDLE_VALUE ? nullptr : created);
    SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
    appState();
    return runApplication(instance);
}

void abandonRun(std::exception_ptr failure)
{
    if (boundary.abandoned)
        return; // the first failure is the one reported
    boundary.abandoned = true;
    boundary.reason = failure;
    EndMenu();
    // Innermost first; each dialog leaves its modal loop once the current message returns.
    for (auto it = boundary.openDialogs.rbegin(); it != boundary.openDialogs.rend(); ++it)
        EndDialog(*it, 0);
    PostQuitMessage(exitAfterError);
}

bool runAbandoned()
{
    return boundary.abandoned;
}

std::exception_ptr takeAbandonReason()
{
    return std::exchange(boundary.reason, nullptr);
}

void dialogOpened(HWND dialog)
{
    boundary.openDialogs.push_back(dialog);
}

void dialogClosed(HWND dialog)
{
    auto& dialogs = boundary.openDialogs;
    dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), dialog), dialogs.end());
}

// Lets one test process start runs one after another; declared for the tests alone.
void resetFailureBoundaryForTesting()
{
    boundary.abandoned = false;
    boundary.reason = nullptr;
}

} // namespace tarnwick

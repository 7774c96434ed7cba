#include "app/main.h"

#include "app/app_state.h"
#include "app/apply_all.h"
#include "app/apply_on_open.h"
#include "app/command_line.h"
#include "app/command_receiver.h"
#include "app/command_sender.h"
#include "app/commands.h"
#include "app/hotkeys.h"
#include "app/monitors.h"
#include "app/placements.h"
#include "app/preview.h"
#include "app/settling.h"
#include "app/single_instance.h"
#include "app/tray.h"
#include "app/tray_icon.h"
#include "resources/resource.h"
#include "settings/legacy_code_page.h"
#include "settings/settings_file.h"
#include "settings/settings_keys.h"
#include "settings/settings_table.h"

namespace tarnwick {

namespace {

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

// The settling timer: apply on open's watched windows, then the moves due for a check; the timer
// stops when nothing is left.
void onSettlingTick(AppState& state)
{
    settleWatchedWindows(state);
    checkDueLandings(state);
    stopSettlingWhenIdle(state, isWatchingWindows(state));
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
    case WM_ENTERIDLE:
        prepareDeskPreview(state, wParam);
        return 0;
    case WM_EXITMENULOOP:
        endPreview(state);
        return 0;
    case WM_TRAYNOTIFY:
        return onTrayNotify(state, window, wParam, lParam);
    case WM_HOTKEY:
        onHotKey(state, wParam);
        return 0;
    case WM_COPYDATA:
        return onCopyData(state, lParam);
    case WM_DISPLAYCHANGE:
        onDeskChanged(state);
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_POWERBROADCAST:
        if (isResume(wParam))
            onDeskChanged(state);
        return TRUE;
    case WM_WTSSESSION_CHANGE:
        if (bringsDeskBack(wParam))
            onDeskChanged(state);
        return 0;
    case WM_TIMER:
        if (wParam == applyAllTimer)
            onDeskSettled(state);
        else if (wParam == settlingTimer)
            onSettlingTick(state);
        else if (wParam == sessionNoticeTimer)
            retrySessionNotice(state);
        return 0;
    default:
        if (onTaskbarCreated(state, message))
            return 0;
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

// The user chose to end the run at start-up; nothing is to be reported or saved.
struct StartCancelled {};

// Loads the settings file, trying again for about two seconds while it exists but cannot be
// read: sync clients and virus scanners often hold a file for a moment.
SettingsFileResult loadSettingsPatiently()
{
    const ULONGLONG deadline = GetTickCount64() + 2000;
    for (;;) {
        SettingsFileResult loaded =
            loadSettings(settingsTable(), settingsFileName, legacyCodePageToConvert());
        if (loaded || loaded.missing() || GetTickCount64() >= deadline)
            return loaded;
        Sleep(100);
    }
}

// Reads the settings file into the table. Only a missing file starts the run with no
// placements: a file that exists but cannot be read is never taken as empty, since the next save
// would replace it. The user may try again or end the run. True when there was no file: a first
// start.
bool readSettingsFile(AppState& state)
{
    for (;;) {
        SettingsFileResult loaded = loadSettingsPatiently();
        state.legacyCopyDue = loaded.legacyLines > 0;
        if (loaded || loaded.missing())
            return loaded.missing();
        if (showFileWarning("Tarnwick cannot read your placements from", settingsFileName, loaded.error,
                            "Retry to read the file again, or Cancel to quit without changing it.",
                            MB_RETRYCANCEL) != IDRETRY)
            throw StartCancelled{};
    }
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
    if (std::exception_ptr failure = takeAbandonReason())
        return reportFailure(failure);
    if (got < 0)
        return exitLoopFailed;
    return static_cast<int>(message.wParam);
}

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
    const bool firstStart = readSettingsFile(state);
    state.window = CreateWindowExA(WS_EX_TOOLWINDOW, windowClassName, "Tarnwick", WS_POPUP, 100, 100, 100,
                                   100, nullptr, nullptr, instance, nullptr);
    checkWin32(state.window);
    ShowWindow(state.window, SW_HIDE);
    state.monitors = presentMonitors();
    loadPlacements(state);
    loadApplyOnOpen(state);
    state.trayIcon = newTrayIcon(state.window, state.icon);
    showTrayIcon(state);
    registerHotKeys(state);
    watchSessionChanges(state);
    if (firstStart)
        showFirstStartHint(state);
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return guardMessage([&] { return routeMessage(appState(), window, message, wParam, lParam); },
                        [&] { return routeAfterFailure(window, message, wParam, lParam); });
}

bool loadLibrariesFromSystemFolderOnly()
{
    return SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32) != FALSE;
}

int runTarnwick(HINSTANCE program, const char* commandLine)
{
    // A command goes to the copy that runs, and this run ends with its answer; it never starts a
    // copy of its own, and never takes the single-instance name.
    const ParsedCommandLine parsed = parseCommandLine(commandLine ? commandLine : "");
    if (parsed.outcome != ParsedCommandLine::plainStart)
        return runCommandLine(parsed, commandLine, windowClassName);
    const InstanceClaim instance = claimSingleInstance(windowClassName);
    if (instance.alreadyRunning)
        return exitAlreadyRunning;
    SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
    appState();
    return runApplication(program);
}

} // namespace tarnwick

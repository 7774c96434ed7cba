#include "app/apply_on_open.h"

#include "app/app_state.h"
#include "app/main.h"
#include "resources/resource.h"
#include "settings/settings_table.h"

#include <iterator>
#include <string>

namespace tarnwick {

namespace {

constexpr DWORD watchedEvents[] = {EVENT_OBJECT_CREATE, EVENT_OBJECT_SHOW, EVENT_OBJECT_NAMECHANGE};
static_assert(std::size(watchedEvents) == sizeof(ApplyOnOpen::hooks) / sizeof(HWINEVENTHOOK));

bool isWatchedEvent(DWORD event)
{
    for (DWORD watched : watchedEvents) {
        if (event == watched)
            return true;
    }
    return false;
}

bool isWindowAlive(void* window)
{
    return IsWindow(static_cast<HWND>(window)) != FALSE;
}

bool isSavedOn()
{
    const SettingsTable& table = settingsTable();
    std::string value;
    return table.count(applyOnOpenKey) > 0 && table.getText(applyOnOpenKey, 0, value) == "yes";
}

void hook(ApplyOnOpen& option)
{
    for (std::size_t i = 0; i < std::size(option.hooks); ++i) {
        if (option.hooks[i])
            continue;
        // Out of context: the events come to this thread's message loop, and our own windows
        // are left out from the start.
        option.hooks[i] = SetWinEventHook(watchedEvents[i], watchedEvents[i], nullptr, onWindowEvent, 0, 0,
                                          WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
        checkWin32(option.hooks[i]);
    }
}

void unhook(ApplyOnOpen& option)
{
    for (HWINEVENTHOOK& hook : option.hooks) {
        if (hook)
            UnhookWinEvent(hook);
        hook = nullptr;
    }
}

// A window that may be put into a placement: shown (a hidden one is placed when it is shown),
// neither minimized nor maximized (the program or the user chose that), no tool window, and none
// of Tarnwick's own.
bool mayPlace(HWND window)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return IsWindowVisible(window) && !IsIconic(window) && !IsZoomed(window) &&
           !(GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) && process != GetCurrentProcessId();
}

// A window without a title names no placement: menus, tooltips and splash screens have none.
bool hasTitle(const std::string& title)
{
    return title.find_first_not_of(" \t\r\n") != std::string::npos;
}

void placeOpenedWindow(AppState& state, DWORD event, HWND window, LONG object, LONG child)
{
    ApplyOnOpen& option = state.applyOnOpen;
    if (!option.on || !isWatchedEvent(event) || object != OBJID_WINDOW || child != CHILDID_SELF || !window ||
        GetAncestor(window, GA_ROOT) != window)
        return;
    // A handle may be given again once its window is gone; a window created with it is new.
    if (event == EVENT_OBJECT_CREATE)
        forgetPlaced(option.placed, window);
    if (wasPlaced(option.placed, window, isWindowAlive) || !mayPlace(window))
        return;
    // GetWindowTextA sends no message to another process's window: a hung program cannot hold
    // us up.
    const std::string title = windowTitle(window);
    if (!hasTitle(title))
        return;
    const std::size_t* position = findPlacement(state.placementIndex, title);
    if (!position)
        return;
    moveOntoPlacement(window, state.placements[*position]);
    rememberPlaced(option.placed, window);
}

} // namespace

void loadApplyOnOpen(AppState& state)
{
    setApplyOnOpen(state, isSavedOn());
}

void setApplyOnOpen(AppState& state, bool on)
{
    state.applyOnOpen.on = on;
    if (on)
        hook(state.applyOnOpen);
    else
        unhook(state.applyOnOpen);
    CheckMenuItem(state.popupMenu, ID_APPLY_ON_OPEN, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

void toggleApplyOnOpen(AppState& state)
{
    setApplyOnOpen(state, !state.applyOnOpen.on);
    SettingsTable& table = settingsTable();
    table.eraseKey(applyOnOpenKey);
    table.add(applyOnOpenKey, state.applyOnOpen.on ? "yes" : "no");
}

void endApplyOnOpen(AppState& state)
{
    unhook(state.applyOnOpen);
}

void CALLBACK onWindowEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD)
{
    guardMessage(
        [&] {
            placeOpenedWindow(appState(), event, window, object, child);
            return 0;
        },
        [] { return 0; });
}

} // namespace tarnwick

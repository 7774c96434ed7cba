#include "app/apply_on_open.h"

#include "app/app_state.h"
#include "app/failure_boundary.h"
#include "app/placements.h"
#include "app/window_gate.h"
#include "resources/resource.h"
#include "settings/option_text.h"
#include "settings/settings_keys.h"
#include "settings/settings_table.h"

#include <iterator>
#include <string>
#include <type_traits>

namespace tarnwick {

namespace {

constexpr DWORD watchedEvents[] = {EVENT_OBJECT_CREATE, EVENT_OBJECT_SHOW, EVENT_OBJECT_NAMECHANGE};
static_assert(std::size(watchedEvents) == std::extent_v<decltype(ApplyOnOpen::hooks)>);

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

// Only a first line that says yes turns the option on.
bool isSavedOn()
{
    const SettingsTable& table = settingsTable();
    std::string value;
    return table.count(applyOnOpenKey) > 0 &&
           readYesNo(table.getText(applyOnOpenKey, 0, value)).value_or(false);
}

void hook(ApplyOnOpen& option)
{
    for (std::size_t i = 0; i < std::size(option.hooks); ++i) {
        if (option.hooks[i])
            continue;
        // Out of context: the events come to this thread's message loop, and our own windows
        // are left out from the start.
        option.hooks[i].reset(SetWinEventHook(watchedEvents[i], watchedEvents[i], nullptr, onWindowEvent, 0,
                                              0, WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS));
        checkWin32(option.hooks[i].get());
    }
}

void unhook(ApplyOnOpen& option)
{
    for (OwnedWinEventHook& hook : option.hooks)
        hook.reset();
}

// A window that may be put into a placement: one the user works in (a hidden one is placed when
// it is shown), not maximized (the program or the user chose that), and without an owner: a
// dialog or a palette titled like its main window stays with that window.
bool mayPlace(HWND window)
{
    return isWorkWindow(window) && !IsZoomed(window) && !GetWindow(window, GW_OWNER);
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
    const WindowTitle title = readWindowTitle(window);
    const auto position = title.exact ? state.placements.find(title.text) : std::nullopt;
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

#include "app/apply_on_open.h"

#include "app/app_state.h"
#include "app/failure_boundary.h"
#include "app/placements.h"
#include "app/settling.h"
#include "app/window_gate.h"
#include "resources/resource.h"
#include "settings/option_text.h"
#include "settings/settings_keys.h"
#include "settings/settings_table.h"
#include "stores/desk_find.h"
#include "stores/placement_pairing.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

namespace tarnwick {

namespace {

// A drag by the user (the start of a move or a size) ends a new window's watch.
constexpr DWORD watchedEvents[] = {EVENT_OBJECT_CREATE, EVENT_OBJECT_SHOW, EVENT_OBJECT_NAMECHANGE,
                                   EVENT_SYSTEM_MOVESIZESTART};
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

// The other open windows of the title that found `name`, as they stand: what apply on open looks
// at to give a new window of that title a placement no window takes yet.
struct Occupants {
    const AppState* state;
    HWND newcomer;
    const std::string* name;
    std::vector<WindowLook> windows;
};

BOOL CALLBACK collectOccupant(HWND window, LPARAM parameter)
{
    Occupants& occupants = *reinterpret_cast<Occupants*>(parameter);
    if (window == occupants.newcomer)
        return TRUE;
    const AppState& state = *occupants.state;
    WindowLook look = lookAtWindow(window);
    // A minimized window takes no place on the desk.
    if (!mayPlaceUnasked(state, look) || (look.style & WS_MINIMIZE))
        return TRUE;
    const auto position = placementForTitle(state, look.title, look.program, DeskReach::presentSet);
    if (position && state.placements[*position].name == *occupants.name)
        occupants.windows.push_back(std::move(look));
    return TRUE;
}

bool isAt(const WindowLook& look, const Placement& placement)
{
    const RECT restored = restoredRect(look);
    const RECT rect = landingRect(placement, look.style, restored);
    return EqualRect(&rect, &restored) != FALSE;
}

// Of the placements of the name `found` has that its program fits, the nearest to `look` that no
// other open window of that title is at, one of its own program before one for any program: a new
// window is treated as Apply all treats one. None when every one is taken: a program's further
// windows stay where it opened them rather than pile up on one placement.
std::optional<std::size_t> freePlacement(const AppState& state, const WindowLook& look, std::size_t found)
{
    const std::string& name = state.placements[found].name;
    std::vector<std::size_t> positions = positionsNamedOnDesk(state.placements, name, state.monitors);
    Occupants occupants{&state, look.window, &name, {}};
    EnumWindows(collectOccupant, reinterpret_cast<LPARAM>(&occupants));
    positions.erase(std::remove_if(positions.begin(), positions.end(),
                                   [&](std::size_t position) {
                                       return std::any_of(occupants.windows.begin(), occupants.windows.end(),
                                                          [&](const WindowLook& occupant) {
                                                              return isAt(occupant,
                                                                          state.placements[position]);
                                                          });
                                   }),
                    positions.end());
    std::vector<PlacementRect> rects;
    for (std::size_t position : positions)
        rects.push_back(state.placements[position].rect);
    const auto suit = [&](std::size_t, std::size_t placement) {
        return suitOf(state.placements[positions[placement]], look.program);
    };
    const std::size_t nearest = pairByDistance({restoredRect(look)}, rects, suit).front();
    if (nearest == unpaired)
        return std::nullopt;
    return positions[nearest];
}

// The placement `window` goes into: none when it may not be placed unasked, is minimized, or when
// its title, read without a message to its program, finds none; of the placements of that name,
// the nearest no other window of that title is at (none when all are taken).
const Placement* placementFor(AppState& state, HWND window)
{
    const WindowLook look = lookAtWindow(window);
    if (!mayPlaceUnasked(state, look) || (look.style & WS_MINIMIZE))
        return nullptr;
    const auto position = placementForTitle(state, look.title, look.program, DeskReach::presentSet);
    if (!position)
        return nullptr;
    const auto free = freePlacement(state, look, *position);
    if (!free)
        return nullptr;
    const Placement& placement = state.placements[*free];
    return mayTakePlacement((look.style & WS_MAXIMIZE) != 0, placement) ? &placement : nullptr;
}

// Moves a new window into its placement; into a maximized window's, it is maximized there once it
// has landed.
RECT placeOpened(AppState& state, HWND window, const Placement& placement)
{
    return placement.maximized ? putIntoPlacement(state, window, placement)
                               : moveOntoPlacement(window, placement);
}

// One look at a watched window: placed once it is ready, and again when its program has moved it
// off or it has taken a title with another placement. False when it leaves the watch: it opened
// minimized or maximized, as its program or the user chose, and is left so.
bool settle(AppState& state, WatchedWindow& watched)
{
    HWND window = static_cast<HWND>(watched.window);
    const Placement* placement = placementFor(state, window);
    // Opened minimized, or maximized without a maximized window's placement waiting for it: as its
    // program or the user chose, and left so.
    if (watched.placements == 0 &&
        (IsIconic(window) || (IsZoomed(window) && !(placement && placement->maximized)))) {
        rememberPlaced(state.applyOnOpen.placed, window);
        return false;
    }
    if (!placement)
        return true;
    // A maximized window is where it was sent when its restored rectangle is.
    const RECT current = restoredWindowRect(window);
    if (!needsPlacing(watched, current, landingRect(window, *placement)))
        return true;
    notePlaced(watched, current,
               isMaximizedInPlacement(window, *placement) ? current : placeOpened(state, window, *placement));
    rememberPlaced(state.applyOnOpen.placed, window);
    return true;
}

// A window that is not watched (its settling time is over, or the watch was full): placed once
// while it lives.
void placeOnce(AppState& state, HWND window)
{
    PlacedWindows& placed = state.applyOnOpen.placed;
    if (wasPlaced(placed, window, isWindowAlive))
        return;
    if (const Placement* placement = placementFor(state, window)) {
        if (!isMaximizedInPlacement(window, *placement))
            placeOpened(state, window, *placement);
        rememberPlaced(placed, window);
    }
}

BOOL CALLBACK leaveAlone(HWND window, LPARAM placed)
{
    rememberPlaced(*reinterpret_cast<PlacedWindows*>(placed), window);
    return TRUE;
}

// The windows open when the option is turned on were not opened while it was on: they are left
// alone when they are shown again or renamed later (a browser at its next tab switch).
void leaveOpenWindowsAlone(ApplyOnOpen& option)
{
    EnumWindows(leaveAlone, reinterpret_cast<LPARAM>(&option.placed));
}

void placeOpenedWindow(AppState& state, DWORD event, HWND window, LONG object, LONG child)
{
    ApplyOnOpen& option = state.applyOnOpen;
    if (!option.on || !isWatchedEvent(event) || object != OBJID_WINDOW || child != CHILDID_SELF || !window ||
        GetAncestor(window, GA_ROOT) != window)
        return;
    if (event == EVENT_SYSTEM_MOVESIZESTART) {
        // The user takes the window: it is theirs from now on, and no check puts it back.
        stopWatching(option.watch, window);
        forgetLanding(state, window);
        rememberPlaced(option.placed, window);
        return;
    }
    if (event == EVENT_OBJECT_CREATE) {
        // A handle may be given again once its window is gone; a window created with it is new.
        forgetPlaced(option.placed, window);
        if (startWatching(option.watch, window, GetTickCount64()))
            keepSettling(state);
    }
    if (WatchedWindow* watched = watchedWindow(option.watch, window)) {
        if (!settle(state, *watched))
            stopWatching(option.watch, window);
    } else {
        placeOnce(state, window);
    }
}

} // namespace

void loadApplyOnOpen(AppState& state)
{
    setApplyOnOpen(state, isSavedOn());
}

void setApplyOnOpen(AppState& state, bool on)
{
    const bool wasOn = state.applyOnOpen.on;
    state.applyOnOpen.on = on;
    if (on) {
        hook(state.applyOnOpen);
        if (!wasOn)
            leaveOpenWindowsAlone(state.applyOnOpen);
    } else {
        unhook(state.applyOnOpen);
        state.applyOnOpen.watch = {};
    }
    CheckMenuItem(state.popupMenu, ID_APPLY_ON_OPEN, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

void toggleApplyOnOpen(AppState& state)
{
    setApplyOnOpen(state, !state.applyOnOpen.on);
    SettingsTable& table = settingsTable();
    table.eraseKey(applyOnOpenKey);
    table.add(applyOnOpenKey, state.applyOnOpen.on ? "yes" : "no");
}

void settleWatchedWindows(AppState& state)
{
    SettlingWatch& watch = state.applyOnOpen.watch;
    dropSettled(watch, GetTickCount64(), isWindowAlive);
    auto& windows = watch.windows;
    windows.erase(std::remove_if(windows.begin(), windows.end(),
                                 [&](WatchedWindow& watched) { return !settle(state, watched); }),
                  windows.end());
}

bool isWatchingWindows(const AppState& state)
{
    return !state.applyOnOpen.watch.windows.empty();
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

#include "app/undo.h"

#include "app/app_state.h"
#include "app/apply_all_plan.h"
#include "app/placement_menus.h"
#include "app/placements.h"
#include "app/settling.h"
#include "resources/resource.h"
#include "stores/placement_index.h"

#include <utility>

namespace tarnwick {

namespace {

// As much of a name as the Store item shows.
constexpr std::size_t undoNameLimit = 120;

UINT showStateOf(HWND window)
{
    if (IsIconic(window))
        return SW_SHOWMINIMIZED;
    return IsZoomed(window) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
}

// Still the window Apply all moved, and as Apply all left it: the user has not moved, resized,
// minimized or maximized it since, and it is not closed. A maximized one is looked at only for
// being maximized: the system may report its maximized rectangle as the one it is restored to.
bool isAsApplyAllLeftIt(const MovedWindow& moved)
{
    if (!IsWindow(moved.window) || GetWindowThreadProcessId(moved.window, nullptr) != moved.thread ||
        IsIconic(moved.window))
        return false;
    if (moved.maximizedAfter)
        return IsZoomed(moved.window) != FALSE;
    RECT now{};
    GetWindowRect(moved.window, &now);
    return !IsZoomed(moved.window) && EqualRect(&now, &moved.after);
}

// Back into its rectangle first, then into its show state: a maximized or minimized window keeps a
// move only as its restore position. Nothing waits for the window's thread.
void putBack(AppState& state, const MovedWindow& moved)
{
    HWND window = moved.window;
    // A check of Apply all's move still due would put it into the placement again.
    forgetLanding(state, window);
    const RECT rect = onScreenRect(moved.before);
    if (IsZoomed(window))
        ShowWindowAsync(window, SW_SHOWNOACTIVATE);
    SetWindowPos(window, nullptr, rect.left, rect.top, static_cast<int>(widthOf(rect)),
                 static_cast<int>(heightOf(rect)), SWP_NOZORDER | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);
    if (moved.showBefore == SW_SHOWMINIMIZED)
        ShowWindowAsync(window, SW_SHOWMINNOACTIVE);
    else
        checkLandingLater(state, window, rect, moved.showBefore == SW_SHOWMAXIMIZED);
}

bool putWindowsBack(AppState& state, const std::vector<MovedWindow>& windows)
{
    bool any = false;
    for (const MovedWindow& moved : windows) {
        if (!isAsApplyAllLeftIt(moved))
            continue;
        putBack(state, moved);
        any = true;
    }
    return any;
}

// The item the last popup ended on keeps its highlight in the menu; once an item is put in or
// taken out above it, the next popup would draw it highlighted beside the real highlight.
void clearHighlights(HMENU menu)
{
    for (int i = 0, count = GetMenuItemCount(menu); i < count; ++i) {
        MENUITEMINFOA item{};
        item.cbSize = sizeof item;
        item.fMask = MIIM_STATE;
        if (!GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &item) || !(item.fState & MFS_HILITE))
            continue;
        item.fState &= ~static_cast<UINT>(MFS_HILITE);
        SetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &item);
    }
}

void putPlacementsBack(AppState& state, const std::vector<Placement>& placements)
{
    state.placements.clear();
    for (const Placement& placement : placements)
        state.placements.add(placement);
    regroupPlacementEntries(state);
}

} // namespace

std::string undoItemText(const UndoRecord& undo)
{
    const std::string name = "\"" + placementName(undo.name).substr(0, undoNameLimit) + "\"";
    switch (undo.kind) {
    case UndoKind::applyAll:
        return "Undo Apply all";
    case UndoKind::storeAll:
        return "Undo Store all";
    case UndoKind::store:
        return literalMenuText("Undo Store " + name);
    case UndoKind::remove:
        return literalMenuText("Undo Remove " + name);
    case UndoKind::nothing:
        break;
    }
    return {};
}

UndoRecord placementsBefore(const AppState& state, UndoKind kind, const std::string& name)
{
    return {kind, name, {state.placements.begin(), state.placements.end()}, {}};
}

void keepForUndo(AppState& state, UndoRecord record)
{
    state.undo = std::move(record);
}

void rememberApplyAll(AppState& state, const std::vector<PlannedMove>& plan)
{
    UndoRecord record{UndoKind::applyAll, {}, {}, {}};
    for (const PlannedMove& move : plan) {
        if (!movesAnything(move))
            continue;
        HWND window = move.window;
        record.windows.push_back({window, GetWindowThreadProcessId(window, nullptr), move.now,
                                  showStateOf(window), move.rect, move.maximize});
    }
    if (!record.windows.empty())
        keepForUndo(state, std::move(record));
}

std::vector<RECT> undoFrames(const AppState& state)
{
    std::vector<RECT> frames;
    if (state.undo.kind != UndoKind::applyAll)
        return frames;
    for (const MovedWindow& moved : state.undo.windows) {
        if (isAsApplyAllLeftIt(moved))
            frames.push_back(onScreenRect(moved.before));
    }
    return frames;
}

Undone takeBackLastChange(AppState& state)
{
    // Taken out first: an undo is not itself undone.
    const UndoRecord undo = std::exchange(state.undo, {});
    switch (undo.kind) {
    case UndoKind::applyAll:
        return putWindowsBack(state, undo.windows) ? Undone::windows : Undone::nothing;
    case UndoKind::storeAll:
    case UndoKind::store:
    case UndoKind::remove:
        putPlacementsBack(state, undo.placements);
        return Undone::placements;
    case UndoKind::nothing:
        break;
    }
    return Undone::nothing;
}

void undoCommand(AppState& state)
{
    const Undone undone = takeBackLastChange(state);
    if (undone == Undone::nothing)
        MessageBeep(MB_OK); // a command that does nothing would seem dead
    if (undone == Undone::placements)
        saveAfterChange(state);
}

CommandExit undoByCommand(AppState& state)
{
    const Undone undone = takeBackLastChange(state);
    if (undone == Undone::nothing) {
        MessageBeep(MB_OK);
        return commandNothingToDo;
    }
    if (undone != Undone::placements)
        return commandDone;
    // Answered once the one save is done, as every command that changes the placements is: a
    // script then finds the file written, and learns of a failed save from its code.
    const SettingsFileResult saved = savePlacements(state);
    const CommandExit exit = saved ? commandDone : commandNotSaved;
    ReplyMessage(commandAnswer(exit));
    if (!saved)
        tellFailedSave(saved);
    return exit;
}

void showUndoItem(AppState& state)
{
    const std::string text = undoItemText(state.undo);
    const bool shown = GetMenuState(state.popupMenu, ID_UNDO, MF_BYCOMMAND) != static_cast<UINT>(-1);
    if (shown && !text.empty()) {
        setMenuItemText(state.popupMenu, ID_UNDO, text);
        return;
    }
    if (shown)
        DeleteMenu(state.popupMenu, ID_UNDO, MF_BYCOMMAND);
    else if (!text.empty())
        InsertMenuA(state.popupMenu, ID_STORE, MF_BYCOMMAND | MF_STRING, ID_UNDO, text.c_str());
    clearHighlights(state.popupMenu);
}

} // namespace tarnwick

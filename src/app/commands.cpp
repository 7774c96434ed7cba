#include "app/commands.h"

#include "app/app_state.h"
#include "app/apply_all.h"
#include "app/apply_on_open.h"
#include "app/dialogs.h"
#include "app/exit_codes.h"
#include "app/failure_boundary.h"
#include "app/placement_menus.h"
#include "app/placements.h"
#include "app/store_all.h"
#include "app/undo.h"
#include "resources/resource.h"
#include "settings/settings_keys.h"
#include "stores/desk_find.h"

#include <string>
#include <utility>
#include <vector>

namespace tarnwick {

namespace {

void applyAt(AppState& state, unsigned position)
{
    if (position < state.placements.size())
        applyPlacement(state, state.placements[position]);
}

// Saves before the run ends. When that fails the user chooses: save again, end without saving,
// or keep Tarnwick running. True when the run may end.
bool saveBeforeExit(AppState& state)
{
    for (;;) {
        SettingsFileResult saved = savePlacements(state);
        if (saved)
            return true;
        switch (
            showFileWarning(failedSaveText, settingsFileName, saved.error,
                            "Try Again to save them again, Continue to exit without saving them, or Cancel "
                            "to keep Tarnwick running.",
                            MB_CANCELTRYCONTINUE)) {
        case IDTRYAGAIN:
            continue;
        case IDCONTINUE:
            return true;
        default:
            return false;
        }
    }
}

// The option is saved at once, like a Store.
void applyOnOpenCommand(AppState& state)
{
    toggleApplyOnOpen(state);
    saveAfterChange(state);
}

// Storing a name again is usually meant to move its placement, so the user is asked whether the
// new rectangle replaces the stored one; a second one of a name is for a second window of that
// title.
int askToReplace(const std::string& name)
{
    const std::string text =
        "A placement named \"" + name +
        "\" is stored already.\r\n\r\nYes replaces its rectangle with this one. No stores "
        "this one as well, for a second window of that title; the double click still uses the one "
        "stored first.";
    // No owner, like the Store box: the tray stays usable while it is open.
    return MessageBoxA(nullptr, text.c_str(), "Tarnwick", MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND);
}

void removeAt(AppState& state, unsigned position)
{
    if (position >= state.placements.size())
        return;
    keepForUndo(state, placementsBefore(state, UndoKind::remove, state.placements[position].name));
    removePlacement(state, static_cast<int>(position));
    saveAfterChange(state);
}

} // namespace

void dispatchCommand(AppState& state, WPARAM wParam)
{
    if (HIWORD(wParam) != 0)
        return;
    unsigned id = LOWORD(wParam);
    if (id == ID_EXIT)
        exitApplication(state);
    else if (id == ID_ABOUT)
        showAbout(state);
    else if (id == ID_STORE)
        storeCommand(state);
    else if (id == ID_STORE_ALL)
        storeAll(state, StoreAllMode::ask);
    else if (id == ID_APPLY_ON_OPEN)
        applyOnOpenCommand(state);
    else if (id == ID_APPLY_ALL)
        applyAllCommand(state);
    else if (id == ID_UNDO)
        undoCommand(state);
    else if (id >= ID_APPLY_BASE)
        applyAt(state, id - ID_APPLY_BASE);
    else if (id >= ID_REMOVE_BASE)
        removeAt(state, id - ID_REMOVE_BASE);
}

bool canStore(const AppState& state)
{
    return state.target && IsWindow(state.target) &&
           state.placements.size() < static_cast<std::size_t>(menuPlacementLimit);
}

void storeCommand(AppState& state)
{
    if (!canStore(state))
        return;
    // The dialog has no owner, so the tray can open another one while it is open; each keeps
    // the name and the rectangle that it shows.
    StoreRequest request{state.currentName, restoredWindowRect(state.target), state.currentProgram};
    // A maximized window is stored with the rectangle it is restored to, and marked.
    const bool maximized = IsZoomed(state.target) != FALSE;
    state.targetRect = request.rect;
    DialogBoxParamA(state.instance, MAKEINTRESOURCEA(IDD_STORE), nullptr, storeDialogProc,
                    reinterpret_cast<LPARAM>(&request));
    // Only this box's OK stores. What the dialog returns is no answer: when the run ends under an
    // open box, its loop hands back a default result that nobody chose.
    if (!request.confirmed || runAbandoned())
        return;
    std::string name = placementName(request.name);
    std::string program = request.onlyProgram ? request.program : std::string();
    // Only a placement that goes where this one would is the same placement: one of other
    // monitors stays, and so does one of another program, and this one is stored beside it. Of
    // one for the window's program and one for any, the kind stored now is asked about first.
    const ProgramMatch match{request.program, program};
    if (findNamedOnDesk(state.placements, name, state.monitors, DeskReach::presentSet, match)) {
        const int answer = askToReplace(name);
        // A question left open when the run ends stores nothing, as a Store box does.
        if ((answer != IDYES && answer != IDNO) || state.ending || runAbandoned())
            return;
        // Found again: the list may have changed while the question was open.
        if (const auto named =
                findNamedOnDesk(state.placements, name, state.monitors, DeskReach::presentSet, match);
            named && answer == IDYES) {
            keepForUndo(state, placementsBefore(state, UndoKind::store, name));
            replacePlacementRect(state, static_cast<int>(*named), request.rect, maximized,
                                 std::move(program));
            saveAfterChange(state);
            return;
        }
    }
    keepForUndo(state, placementsBefore(state, UndoKind::store, name));
    storePlacement(state, Placement{std::move(name), request.rect, deskOf(state.monitors), maximized,
                                    std::move(program)});
    saveAfterChange(state);
}

void showAbout(AppState& state)
{
    if (state.aboutBox) {
        SetForegroundWindow(state.aboutBox);
        return;
    }
    DialogBoxParamA(state.instance, MAKEINTRESOURCEA(IDD_ABOUT), state.window, aboutDialogProc, 0);
}

void exitApplication(AppState& state)
{
    // An open popup would keep running its own loop, and would stand over the box below.
    EndMenu();
    if (!saveBeforeExit(state))
        return;
    // A Store box nobody answered stores nothing: it is cancelled as the run ends.
    for (HWND box : std::vector<HWND>(state.storeBoxes))
        EndDialog(box, IDCANCEL);
    state.ending = true;
    PostQuitMessage(exitNormal);
}

} // namespace tarnwick

#include "app/commands.h"

#include "app/app_state.h"
#include "app/dialogs.h"
#include "app/main.h"
#include "resources/resource.h"
#include "stores/placement_menus.h"

#include <algorithm>
#include <string>

namespace tarnwick {

namespace {

void applyAt(AppState& state, unsigned position)
{
    if (position < state.placements.size())
        applyPlacement(state, state.placements[position]);
}

// A placement's name is one line of the settings file: a title's line breaks become spaces.
std::string oneLine(std::string name)
{
    std::replace_if(
        name.begin(), name.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return name;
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
    else if (id >= ID_APPLY_BASE)
        applyAt(state, id - ID_APPLY_BASE);
    else if (id >= ID_REMOVE_BASE)
        removePlacement(state, static_cast<int>(id - ID_REMOVE_BASE));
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
    // the rectangle that its own caption shows.
    const RECT rect = restoredWindowRect(state.target);
    state.targetRect = rect;
    INT_PTR result =
        DialogBoxParamA(state.instance, MAKEINTRESOURCEA(IDD_STORE), nullptr, storeDialogProc, 0);
    if (result != 1 || runAbandoned())
        return;
    appendPlacement(state.placements, Placement{oneLine(state.currentName), rect});
    addPlacementEntries(state, static_cast<int>(state.placements.size()) - 1);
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
    savePlacements(state);
    // An open popup would keep running its own loop.
    EndMenu();
    PostQuitMessage(exitNormal);
}

} // namespace tarnwick

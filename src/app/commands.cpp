#include "app/commands.h"

#include "app/app_state.h"
#include "app/dialogs.h"
#include "app/main.h"
#include "resources/resource.h"
#include "stores/placement_menus.h"

namespace tarnwick {

namespace {

void applyAt(AppState& state, unsigned position)
{
    if (position < state.placements.size())
        applyPlacement(state, state.placements[position]);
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

void storeCommand(AppState& state)
{
    GetWindowRect(state.target, &state.targetRect);
    INT_PTR result =
        DialogBoxParamA(state.instance, MAKEINTRESOURCEA(IDD_STORE), nullptr, storeDialogProc, 0);
    if (result != 1 || runAbandoned())
        return;
    appendPlacement(state.placements, Placement{state.currentName, state.targetRect});
    addPlacementEntries(state, static_cast<int>(state.placements.size()) - 1);
}

void showAbout(AppState& state)
{
    DialogBoxParamA(state.instance, MAKEINTRESOURCEA(IDD_ABOUT), state.window, aboutDialogProc, 0);
}

void exitApplication(AppState& state)
{
    savePlacements(state);
    PostQuitMessage(exitNormal);
}

} // namespace tarnwick

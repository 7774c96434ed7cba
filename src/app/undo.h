// Undo: the last Apply all, Store all, Store or Remove taken back, once. One change is kept, in
// memory only: a new one replaces it, an undo is not itself undone, and it ends with the run.
#pragma once

#include "app/command_line.h"
#include "app/undo_state.h"
#include "stores/placement_store.h"

#include <windows.h>

#include <string>
#include <vector>

namespace tarnwick {

struct AppState;
struct PlannedMove;

// The popup item's text: "Undo Apply all", "Undo Store all", "Undo Store "NAME"" or
// "Undo Remove "NAME"", as a menu item shows it; empty when there is nothing to undo.
std::string undoItemText(const UndoRecord& undo);

// The placements as they are, before a Store all, Store or Remove of `name` changes them; kept with
// keepForUndo once the change is made.
UndoRecord placementsBefore(const AppState& state, UndoKind kind, const std::string& name = {});
void keepForUndo(AppState& state, UndoRecord record);

// Apply all is about to carry out `plan`: the windows it will move are remembered as they are now.
// A plan that moves nothing leaves the last change as it was.
void rememberApplyAll(AppState& state, const std::vector<PlannedMove>& plan);

// Where the windows of an Apply all would go back to, for those an undo would move: the preview of
// "Undo Apply all". None for any other change.
std::vector<RECT> undoFrames(const AppState& state);

enum class Undone { nothing, windows, placements };

// Takes the last change back in memory and forgets it. The windows of an Apply all go back into
// the rectangle and show state they had, without activation, except those moved, resized,
// minimized, maximized or closed since (left alone); the placements of the others are put back
// exactly as they were, in their order, with their menu entries. Nothing when there is nothing to
// undo, or no window is left to put back.
Undone takeBackLastChange(AppState& state);

// The "Undo" item: takeBackLastChange, then one save for the placements; the default beep when
// nothing was undone.
void undoCommand(AppState& state);

// "/undo": the same, answered once the save is done (commandNotSaved when it failed), as for a Store.
CommandExit undoByCommand(AppState& state);

// Puts the "Undo" item just above Store with the last change's text, or takes it out when there is
// nothing to undo. Called as the popup opens.
void showUndoItem(AppState& state);

} // namespace tarnwick

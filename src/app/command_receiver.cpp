#include "app/command_receiver.h"

#include "app/app_state.h"
#include "app/apply_all.h"
#include "app/command_line.h"
#include "app/commands.h"
#include "app/placement_menus.h"
#include "app/placements.h"
#include "app/store_all.h"
#include "app/tray.h"
#include "app/undo.h"
#include "app/window_gate.h"
#include "stores/desk_find.h"

#include <optional>
#include <string>
#include <utility>

namespace tarnwick {

namespace {

BOOL CALLBACK noteOpenBox(HWND window, LPARAM found)
{
    if (!hasClass(window, "#32770"))
        return TRUE;
    *reinterpret_cast<bool*>(found) = true;
    return FALSE;
}

// A dialog or message box of Tarnwick's is open: a Store box, the About box, a question or a
// warning about the settings file. Each is a window of this thread only while it is open, shown
// or not yet.
bool boxOpen()
{
    bool found = false;
    EnumThreadWindows(GetCurrentThreadId(), noteOpenBox, reinterpret_cast<LPARAM>(&found));
    return found;
}

// While the user is choosing or answering, a command from outside would change what they look
// at; after Exit nothing more is stored.
bool isBusy(const AppState& state)
{
    return state.popupOpen || !state.storeBoxes.empty() || state.aboutBox || state.ending || boxOpen();
}

CommandExit nothingToDo()
{
    MessageBeep(MB_OK); // as a key that finds nothing to do
    return commandNothingToDo;
}

// The window in front goes into the placement of that exact name that its program fits: the
// current monitor set's, else every set's, else another set's, as the user asks for it by name;
// within each, one of its own program first.
CommandExit applyNamed(AppState& state, const std::string& name)
{
    if (!captureTargetForKey(state))
        return nothingToDo();
    const std::optional<std::size_t> position = findNamedOnDesk(
        state.placements, name, state.monitors, DeskReach::anySet, windowOf(state.currentProgram));
    if (!position)
        return nothingToDo();
    applyPlacement(state, state.placements[*position]);
    return commandDone;
}

// The answer to a command that changed the placements, given once its one save is done, so that
// a script finds the file written when it has its code; only then the box about a failed save.
CommandExit answerAfterSave(const SettingsFileResult& saved, CommandExit done)
{
    const CommandExit exit = saved ? done : commandNotSaved;
    ReplyMessage(commandAnswer(exit));
    return exit;
}

// The window in front is stored under `name`, for its program: the placement of that name that a
// Store would ask about (of the current monitor set, or of every set; of the window's program, or
// for any) gets its rectangle in place, without the Store box's question (a script cannot answer
// one), or a new placement is added. Then saved as a Store saves.
CommandExit storeNamed(AppState& state, std::string name)
{
    if (!captureTargetForKey(state))
        return nothingToDo();
    state.targetRect = restoredWindowRect(state.target);
    const bool maximized = IsZoomed(state.target) != FALSE;
    UndoRecord before = placementsBefore(state, UndoKind::store, name);
    std::string program = state.currentProgram;
    if (const std::optional<std::size_t> named =
            findNamedOnDesk(state.placements, name, state.monitors, DeskReach::presentSet, windowOf(program)))
        replacePlacementRect(state, static_cast<int>(*named), state.targetRect, maximized,
                             std::move(program));
    else if (canStore(state))
        storePlacement(state, Placement{std::move(name), state.targetRect, deskOf(state.monitors), maximized,
                                        std::move(program)});
    else
        return nothingToDo();
    keepForUndo(state, std::move(before));
    const SettingsFileResult saved = savePlacements(state);
    const CommandExit exit = answerAfterSave(saved, commandDone);
    if (!saved)
        tellFailedSave(saved);
    return exit;
}

// Store all without its question (a script cannot answer one): the placements of the windows'
// names are replaced in place. Done only in part when windows were left out for want of room.
CommandExit storeEveryWindow(AppState& state)
{
    const StoredDesk desk = storeDeskWindows(state, StoreAllMode::replace);
    const CommandExit done = desk.leftOut > 0  ? commandInPart
                             : desk.stored > 0 ? commandDone
                                               : commandNothingToDo;
    const SettingsFileResult saved = saveStoredDesk(state, desk);
    const CommandExit exit = answerAfterSave(saved, done);
    tellAboutStoredDesk(desk, saved);
    return exit;
}

CommandExit carryOut(AppState& state, Command command)
{
    switch (command.kind) {
    case RemoteCommand::applyAll:
        return applyAllCommand(state) > 0 ? commandDone : commandNothingToDo;
    case RemoteCommand::apply:
        return applyNamed(state, command.name);
    case RemoteCommand::store:
        return storeNamed(state, std::move(command.name));
    case RemoteCommand::storeAll:
        return storeEveryWindow(state);
    case RemoteCommand::undo:
        return undoByCommand(state);
    }
    return commandNothingToDo;
}

} // namespace

LRESULT onCopyData(AppState& state, LPARAM copyData)
{
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(copyData);
    if (!data)
        return 0;
    // Copied out of the message first: the sender's bytes are gone once it has its answer.
    std::optional<Command> command = decodeCommandRecord(data->dwData, data->lpData, data->cbData);
    if (!command)
        return 0;
    if (isBusy(state))
        return commandAnswer(commandBusy);
    return commandAnswer(carryOut(state, std::move(*command)));
}

} // namespace tarnwick

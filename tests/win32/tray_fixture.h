// What the tests of the started program share: storing a placement, the icon's callback with the
// pointer on the icon, a global key, running the popup with keys, and waiting for the foreground.
#pragma once

#include "app/app_state.h"
#include "app/command_line.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace tarnwick::test {

// Adds a placement with its menu entries, as a Store does: of every monitor set, and for the
// windows of `program` alone unless it is empty.
void store(AppState& state, const std::string& name, const RECT& rect, const std::string& program = {});

// A command from the command line (/apply NAME, /store NAME, /applyall, ...) as the running copy
// receives it; returns the answer.
LRESULT sendCommand(AppState& state, RemoteCommand kind, const std::string& name = {});

// Where the tests' tray icon is: over no window of theirs.
inline constexpr POINT iconSpot{1270, 1014};

// Puts the pointer at `spot` and makes it the position of the current message, as it is when
// the shell sends the icon's callback.
void pointerAt(POINT spot);

// The icon's callback with the pointer on the icon.
LRESULT tray(AppState& state, LPARAM mouse);

// A global key as the system sends it, with the pointer resting at `pointer`.
void hotKey(AppState& state, int id, POINT pointer);

// Whether the loop was asked to end; its exit code into `code`.
bool quitPosted(WPARAM* code = nullptr);

// What one highlight in the popup did to the preview frame.
struct Highlight {
    UINT item;
    bool frameVisible;
    RECT frame;
};

// Opens the popup through `open` and feeds it one key each time it reports a highlighted item
// (Escape once `keys` are used up); records each highlight.
std::vector<Highlight> runPopupWith(AppState& state, std::vector<UINT> keys,
                                    const std::function<void()>& open);
std::vector<Highlight> runPopup(AppState& state, std::vector<UINT> keys);

// The fixed items as the open popup shows them: the Store item's text, and which are grayed.
struct PopupItems {
    std::string text;
    bool grayed;
    bool removeGrayed;
};
PopupItems popupItems(AppState& state);

// The open popup's rectangle, read once the menu's loop waits for input; the popup is then
// closed.
RECT popupRect(AppState& state, const std::function<void()>& open);

// The foreground window once it has stayed the same for a while: Wine hands the activation on
// asynchronously.
HWND settledForeground();

// Activates `window` until it stays in front (a window of another process may take the activation
// back for a moment); returns the window in front then.
HWND bringToFront(HWND window);

// Moves another process's window away from where a test expects it next.
void moveAway(HWND window);

// Waits, dispatching this thread's messages, until no window is watched while it settles and no
// move waits for its check (the settling timer has stopped); false when that did not come.
bool awaitSettled(AppState& state);

} // namespace tarnwick::test

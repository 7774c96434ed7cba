#include "app/store_all.h"

#include "app/app_state.h"
#include "app/failure_boundary.h"
#include "app/placement_menus.h"
#include "app/placements.h"
#include "app/undo.h"
#include "app/window_gate.h"
#include "resources/resource.h"
#include "stores/desk_find.h"
#include "stores/placement_index.h"
#include "stores/placement_pairing.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace tarnwick {

namespace {

struct DeskWindow {
    std::string name; // the one the Store box would offer
    RECT rect;        // restored, for a maximized window
    bool maximized;
    std::string program;
};

struct DeskPass {
    const AppState* state;
    std::vector<DeskWindow> windows;
};

BOOL CALLBACK collectWindow(HWND window, LPARAM parameter)
{
    DeskPass& pass = *reinterpret_cast<DeskPass*>(parameter);
    WindowLook look = lookAtWindow(window);
    // A minimized window is left out: its rectangle is not where the user sees it.
    if (!mayPlaceUnasked(*pass.state, look) || (look.style & WS_MINIMIZE))
        return TRUE;
    // A title the code page cannot hold exactly never finds its placement again.
    std::string name = placementName(look.title.text);
    if (look.title.exact && !name.empty())
        pass.windows.push_back(
            {std::move(name), restoredRect(look), (look.style & WS_MAXIMIZE) != 0, std::move(look.program)});
    return TRUE;
}

// The desk's windows, from the front to the back: of several windows of a new name, the one in
// front is stored first, and the double click finds it.
std::vector<DeskWindow> deskWindows(const AppState& state)
{
    DeskPass pass{&state, {}};
    EnumWindows(collectWindow, reinterpret_cast<LPARAM>(&pass));
    return pass.windows;
}

// The placement of its name each window would take, paired by nearness as Apply all pairs them;
// unpaired for a window without one, or beyond the count of its name's placements: a new one.
std::vector<std::size_t> seatsOf(const AppState& state, const std::vector<DeskWindow>& windows)
{
    std::vector<NamedWindow> named;
    named.reserve(windows.size());
    for (const DeskWindow& window : windows)
        named.push_back({window.name, window.rect, window.program});
    return pairWithPlacements(state.placements, named, state.monitors);
}

constexpr std::size_t namesInQuestion = 3;

std::string quoted(const std::string& name)
{
    return "\"" + name + "\"";
}

// One question for every window that has a placement: how many, and the first few names.
int askToReplaceAll(const std::vector<DeskWindow>& windows, const std::vector<std::size_t>& seats)
{
    std::size_t count = 0;
    std::vector<const std::string*> names;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (seats[i] == unpaired)
            continue;
        ++count;
        bool listed = false;
        for (const std::string* name : names)
            listed = listed || *name == windows[i].name;
        if (!listed)
            names.push_back(&windows[i].name);
    }
    std::string list;
    for (std::size_t i = 0; i < names.size() && i < namesInQuestion; ++i)
        list += (i == 0 ? "" : ", ") + quoted(*names[i]);
    if (names.size() > namesInQuestion)
        list += " and " + std::to_string(names.size() - namesInQuestion) + " more";
    const std::string text =
        (count == 1 ? std::string("1 window has a placement")
                    : std::to_string(count) + " windows have placements") +
        " stored already: " + list +
        ".\r\n\r\nYes replaces their rectangles with where the windows are now. No stores only the windows "
        "that have none. Cancel stores nothing.";
    // No owner, like the Store box: the tray stays usable while it is open.
    return MessageBoxA(nullptr, text.c_str(), "Tarnwick",
                       MB_YESNOCANCEL | MB_ICONQUESTION | MB_SETFOREGROUND);
}

void tellLeftOut(std::size_t stored, std::size_t leftOut)
{
    const std::string text =
        "Tarnwick stored " + std::to_string(stored) + " of " + std::to_string(stored + leftOut) +
        " windows and left out " + std::to_string(leftOut) + ": it keeps at most " +
        std::to_string(menuPlacementLimit) +
        " placements.\r\n\r\nRemove placements you no longer need, then choose Store all "
        "again to store the rest.";
    MessageBoxA(nullptr, text.c_str(), "Tarnwick", MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
}

bool hasRoom(const AppState& state)
{
    return state.placements.size() < static_cast<std::size_t>(menuPlacementLimit);
}

} // namespace

std::size_t storeAll(AppState& state, StoreAllMode mode)
{
    const StoredDesk desk = storeDeskWindows(state, mode);
    tellAboutStoredDesk(desk, saveStoredDesk(state, desk));
    return desk.stored;
}

SettingsFileResult saveStoredDesk(AppState& state, const StoredDesk& desk)
{
    return desk.stored > 0 ? savePlacements(state) : SettingsFileResult{true, 0};
}

void tellAboutStoredDesk(const StoredDesk& desk, const SettingsFileResult& saved)
{
    if (!saved)
        tellFailedSave(saved);
    if (desk.leftOut > 0)
        tellLeftOut(desk.stored, desk.leftOut);
}

StoredDesk storeDeskWindows(AppState& state, StoreAllMode mode)
{
    const std::vector<DeskWindow> windows = deskWindows(state);
    if (windows.empty()) {
        MessageBeep(MB_OK); // a command that does nothing would seem dead
        return {};
    }
    bool replace = mode == StoreAllMode::replace;
    if (!replace) {
        const std::vector<std::size_t> seats = seatsOf(state, windows);
        if (std::any_of(seats.begin(), seats.end(), [](std::size_t seat) { return seat != unpaired; })) {
            const int answer = askToReplaceAll(windows, seats);
            // A question left open when the run ends stores nothing, as a Store box does.
            if ((answer != IDYES && answer != IDNO) || state.ending || runAbandoned())
                return {};
            replace = answer == IDYES;
        }
    }
    // Paired again after the question: the list may have changed while it was open.
    const std::vector<std::size_t> seats = seatsOf(state, windows);

    UndoRecord before = placementsBefore(state, UndoKind::storeAll);
    StoredDesk desk;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const DeskWindow& window = windows[i];
        if (seats[i] != unpaired) {
            if (!replace)
                continue;
            replacePlacementRect(state, static_cast<int>(seats[i]), window.rect, window.maximized,
                                 window.program);
            ++desk.stored;
        } else if (!hasRoom(state)) {
            ++desk.leftOut;
        } else {
            storePlacement(state, Placement{window.name, window.rect, deskOf(state.monitors),
                                            window.maximized, window.program});
            ++desk.stored;
        }
    }
    if (desk.stored > 0)
        keepForUndo(state, std::move(before));
    return desk;
}

bool canStoreAll(const AppState& state)
{
    return hasRoom(state);
}

} // namespace tarnwick

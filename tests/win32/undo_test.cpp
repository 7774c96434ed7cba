// Undo: the last Apply all puts the windows it moved back as they were, unless the user took them
// since; the last Store all, Store or Remove puts the placements back as they were, in their order,
// saved once; the popup's item that says which, just above Store; and "/undo".
#include "app/app_state.h"
#include "app/apply_on_open.h"
#include "app/command_line.h"
#include "app/commands.h"
#include "app/placement_menus.h"
#include "app/placements.h"
#include "app/tray.h"
#include "app/undo.h"
#include "resources/resource.h"
#include "support/poll.h"
#include "tray_fixture.h"
#include "win32_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tarnwick {
namespace {

using namespace test;

// The defaults describe a popup without the item: they stay as they are when the search below
// never meets ID_UNDO.
struct UndoItem {
    bool shown = false;
    std::string text;
    bool aboveStore = false;
};

// The "Undo" item as the open popup shows it.
UndoItem undoItemInPopup(AppState& state)
{
    UndoItem item;
    MessageWatch watch([&](const CWPRETSTRUCT& message) {
        // The watch sees a message after the window has handled it, so whatever the program does
        // to its menu on entering the loop is already done when the items are read.
        if (message.hwnd != state.window || message.message != WM_ENTERMENULOOP)
            return;
        for (int i = 0, n = GetMenuItemCount(state.popupMenu); i < n; ++i) {
            if (GetMenuItemID(state.popupMenu, i) != ID_UNDO)
                continue;
            char text[300] = {};
            GetMenuStringA(state.popupMenu, ID_UNDO, text, sizeof text, MF_BYCOMMAND);
            // If Undo were the last item, i + 1 would lie past the end, where GetMenuItemID gives
            // -1, and aboveStore would come out false.
            item = {true, text, GetMenuItemID(state.popupMenu, i + 1) == ID_STORE};
        }
        // showPopup returns only when the menu loop ends, and the posted cancel ends it without
        // choosing an item.
        PostMessageA(state.window, WM_CANCELMODE, 0, 0);
    });
    showPopup(state);
    return item;
}

// The placements as the user sees them: each one's label and monitors in store order, with the
// label of its apply entry.
std::vector<std::string> placementsShown(const AppState& state)
{
    std::vector<std::string> shown;
    for (std::size_t i = 0; i < state.placements.size(); ++i) {
        // Apply entries are found by position: the third placement's is ID_APPLY_BASE + 2. An
        // entry that is missing leaves the buffer empty, so comparing two of these lists also
        // catches menus that have fallen out of step with the placements.
        char entry[100] = {};
        GetMenuStringA(state.popupMenu, ID_APPLY_BASE + static_cast<UINT>(i), entry, sizeof entry,
                       MF_BYCOMMAND);
        shown.push_back(placementLabel(state.placements[i]) + " [" + state.placements[i].desk.text +
                        "] entry " + entry);
    }
    return shown;
}

// Both false means an ordinary, restored window. The state is read again after the window's thread
// has answered, so the result is what holds then and not a passing state seen while waiting; after
// ten seconds without a match it is false.
bool awaitShowState(HWND window, bool zoomed, bool iconic)
{
    waitFor([&] { return (IsZoomed(window) != FALSE) == zoomed && (IsIconic(window) != FALSE) == iconic; },
            10000, Pump::messages);
    awaitWindowThread(window);
    return (IsZoomed(window) != FALSE) == zoomed && (IsIconic(window) != FALSE) == iconic;
}

// SetWindowPos wants a size, not a far corner: {200, 600, 500, 800} is passed on as 300 by 200.
// Waiting for the result matters because the window may belong to another process, which takes the
// move in its own time.
void moveTo(HWND window, const RECT& rect)
{
    SetWindowPos(window, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    awaitWindowRect(window, rect);
}

// Six windows cover the ways a window can stand when Undo comes: Mail and Notes untouched since
// Apply all, Big maximized by it, Moved and Minimized changed by the user since, and Closed gone.
// The first three must return to their opening rectangles, the next two must stay as the user left
// them, and the closed one must not disturb the rest.
TEST(Undo, ApplyAllGoesBackForTheWindowsNobodyTookSince)
{
    AppState& state = startedApp();
    const RECT mailAt{600, 500, 900, 700}, notesAt{50, 400, 450, 700}, bigAt{300, 300, 700, 600},
        movedAt{700, 100, 1000, 300}, minimizedAt{100, 100, 400, 300};
    // Windows may share a placement rectangle, as Mail and Moved do; what counts is that each
    // opening rectangle differs from its placement, so that a move is seen.
    const RECT left{10, 20, 410, 320}, right{420, 20, 820, 320}, byUser{200, 600, 500, 800};
    store(state, "Mail", left);
    store(state, "Notes", right);
    storePlacement(state, Placement{"Big", {100, 50, 900, 650}, {}, true});
    store(state, "Moved", left);
    store(state, "Closed", right);
    store(state, "Minimized", right);
    ForeignWindow mail("Mail", mailAt, Opening::background);
    ForeignWindow notes("Notes", notesAt, Opening::background);
    ForeignWindow big("Big", bigAt, Opening::background);
    ForeignWindow moved("Moved", movedAt, Opening::background);
    ForeignWindow minimized("Minimized", minimizedAt, Opening::background);
    // Held by pointer so that this one window can close before the Undo while the others stay
    // open.
    auto closed = std::make_unique<ForeignWindow>("Closed", mailAt, Opening::background);
    EXPECT_FALSE(undoItemInPopup(state).shown) << "nothing to undo yet";

    dispatchCommand(state, ID_APPLY_ALL);
    ASSERT_EQ(left, settledRect(mail.handle()));
    ASSERT_EQ(right, settledRect(notes.handle()));
    ASSERT_TRUE(awaitShowState(big.handle(), true, false)) << "put into a maximized window's placement";
    // The check that follows an apply puts a moved window back, so it must be over before the
    // user's changes are played below.
    ASSERT_TRUE(awaitSettled(state));
    const UndoItem item = undoItemInPopup(state);
    EXPECT_EQ("Undo Apply all", item.text);
    EXPECT_TRUE(item.aboveStore) << "just above Store";

    // What the user does in between is theirs.
    moveTo(moved.handle(), byUser);
    ShowWindow(minimized.handle(), SW_MINIMIZE);
    ASSERT_TRUE(awaitShowState(minimized.handle(), false, true));
    closed.reset();

    // Dispatched directly as the menu would do it, with one of the windows that Apply all placed
    // no longer there.
    dispatchCommand(state, ID_UNDO);
    EXPECT_EQ(mailAt, settledRect(mail.handle())) << "moved back";
    EXPECT_EQ(notesAt, settledRect(notes.handle())) << "moved back";
    EXPECT_TRUE(awaitShowState(big.handle(), false, false)) << "no longer maximized";
    // bigAt differs from the placement's {100, 50, 900, 650}, so merely leaving the maximized
    // state for the placement's own rectangle would fail here.
    EXPECT_EQ(bigAt, awaitWindowRect(big.handle(), bigAt)) << "where it was before it was maximized";
    EXPECT_EQ(byUser, settledRect(moved.handle())) << "moved by the user since: left alone";
    EXPECT_TRUE(IsIconic(minimized.handle())) << "minimized by the user since: left alone";
    ASSERT_TRUE(awaitSettled(state));
    EXPECT_FALSE(undoItemInPopup(state).shown) << "an undo is not itself undone";
    // The item has left the popup, but the command can still arrive, and must then change nothing.
    dispatchCommand(state, ID_UNDO);
    EXPECT_EQ(mailAt, settledRect(mail.handle())) << "a second Undo does nothing";
}

// A window that was maximized or minimized before Apply all is left so, and so is one already in its
// maximized window's placement: Apply all moves none of them, and there is nothing of theirs to undo.
TEST(Undo, ApplyAllThatMovesNothingKeepsTheLastChange)
{
    AppState& state = startedApp();
    storePlacement(state, Placement{"Big", {0, 0, 800, 600}, {}, true});
    store(state, "Small", {10, 20, 410, 320});
    ForeignWindow big("Big", {100, 100, 500, 400}, Opening::maximized);
    ForeignWindow small("Small", {100, 100, 500, 400}, Opening::minimized);
    // ID_REMOVE_BASE + 1 is the second placement, Small. Removing it gives the undo record a
    // content that an Apply all without any move must not replace.
    dispatchCommand(state, ID_REMOVE_BASE + 1);
    ASSERT_EQ(UndoKind::remove, state.undo.kind);

    dispatchCommand(state, ID_APPLY_ALL);
    EXPECT_TRUE(awaitShowState(big.handle(), true, false));
    EXPECT_TRUE(IsIconic(small.handle()));
    EXPECT_EQ("Undo Remove \"Small\"", undoItemInPopup(state).text) << "Apply all changed nothing";
}

// The Apply all here is started by the program itself, not by a command, and must be recorded for
// Undo in the same way.
TEST(Undo, AnApplyAllAfterAnUnlockIsTakenBack)
{
    AppState& state = startedApp();
    const RECT mailAt{600, 500, 900, 700}, left{10, 20, 410, 320};
    store(state, "Mail", left);
    ForeignWindow mail("Mail", mailAt, Opening::background);
    // startedApp leaves this setting off, so the one command turns it on; the assertion below
    // guards that.
    dispatchCommand(state, ID_APPLY_ON_OPEN);
    ASSERT_TRUE(state.applyOnOpen.on);
    // Stands in for the message the system sends when the session is unlocked. The windows are not
    // moved within this call but later, so the test waits for the rectangle instead of reading it
    // at once.
    SendMessageA(state.window, WM_WTSSESSION_CHANGE, WTS_SESSION_UNLOCK, 0);
    ASSERT_EQ(left, awaitWindowRect(mail.handle(), left)) << "put back once the desk has settled";
    ASSERT_TRUE(awaitSettled(state));
    EXPECT_EQ("Undo Apply all", undoItemInPopup(state).text);
    dispatchCommand(state, ID_UNDO);
    EXPECT_EQ(mailAt, settledRect(mail.handle()));
}

// Each change to the placements, from the same three placements, saved: Undo shows the list, the
// menus and the file exactly as they were.
TEST(Undo, StoreAllStoreAndRemoveGoBackExactlyInTheirOrderAndAreSaved)
{
    const RECT notesAt{30, 40, 430, 340}, elsewhere{600, 400, 1000, 700};
    // One way to change the placements: a label for failure messages, the text Undo must then
    // show, and the change itself, which is handed the Notes window for the cases that store one.
    struct Case {
        const char* what;
        const char* item;
        std::function<void(AppState&, HWND)> change;
    };
    const Case cases[] = {
        {"Store all, Yes", "Undo Store all",
         [](AppState& state, HWND) {
             answerMessageBoxes([](std::size_t) { return IDYES; },
                                [&] { dispatchCommand(state, ID_STORE_ALL); });
         }},
        {"Store, a new name", "Undo Store \"Fresh\"",
         [](AppState& state, HWND target) {
             // No popup is opened first, so the test itself names the window to store.
             state.target = target;
             driveNextDialog(DialogAction::ok, "Fresh", [&] { dispatchCommand(state, ID_STORE); });
         }},
        {"Store, replacing", "Undo Store \"Notes\"",
         [](AppState& state, HWND target) {
             state.target = target;
             // Two watches are nested, as the name dialog is followed by a question whether to
             // replace. The inner one drives only the first dialog that opens; the outer one
             // passes over dialogs without a message text and answers Yes to the question.
             answerMessageBoxes([](std::size_t) { return IDYES; },
                                [&] {
                                    driveNextDialog(DialogAction::ok, "Notes",
                                                    [&] { dispatchCommand(state, ID_STORE); });
                                });
         }},
        {"Remove of the first", "Undo Remove \"R&&D\"",
         [](AppState& state, HWND) { dispatchCommand(state, ID_REMOVE_BASE); }},
    };
    for (const Case& c : cases) {
        // Each case starts from a reset program, so neither placements nor an undo record carry
        // over from the case before.
        AppState& state = startedApp();
        // In a menu a single ampersand marks the access key, so the popup must show this name as
        // R&&D, while the placement and the file keep it as it is.
        store(state, "R&D", {0, 0, 300, 200});
        // A maximized placement in the middle lets the comparison catch a change of order; its
        // rectangle differs from where the Notes window stands, so storing that window over it is
        // a real change.
        storePlacement(state, Placement{"Notes", {10, 20, 410, 320}, {}, true});
        store(state, "Mail", {500, 20, 900, 320});
        // Saved before the change, so that the bytes read below are exactly those the file must
        // have again after Undo.
        saveAfterChange(state);
        const std::vector<std::string> before = placementsShown(state);
        const std::string file = readBytes("Tarnwick.cfg");
        {
            // Both windows are gone before Undo runs, so the placements have to come back from
            // what was recorded and not from windows on the desk.
            ForeignWindow notes("Notes", notesAt, Opening::background);
            ForeignWindow mail("New mail", elsewhere, Opening::background);
            c.change(state, notes.handle());
        }
        // Without a real change and a real save, the comparisons after Undo would hold even if
        // Undo did nothing.
        ASSERT_NE(before, placementsShown(state)) << c.what << ": set-up, the change";
        ASSERT_NE(file, readBytes("Tarnwick.cfg")) << c.what << ": set-up, saved";
        const UndoItem item = undoItemInPopup(state);
        EXPECT_EQ(c.item, item.text) << c.what;
        EXPECT_TRUE(item.aboveStore) << c.what;

        dispatchCommand(state, ID_UNDO);
        EXPECT_EQ(before, placementsShown(state)) << c.what;
        EXPECT_EQ(file, readBytes("Tarnwick.cfg")) << c.what << ": saved";
        // Zero means that Remove can be chosen, as there are three placements again.
        EXPECT_EQ(0u, GetMenuState(state.popupMenu, ID_REMOVE, MF_BYCOMMAND) & MF_GRAYED) << c.what;
        EXPECT_FALSE(undoItemInPopup(state).shown) << c.what;
    }
}

// The first Store undone leaves no placement: Remove is grayed again.
TEST(Undo, TheFirstStoreUndoneLeavesNothingToRemove)
{
    AppState& state = startedApp();
    TestWindow target("Only", {10, 20, 110, 220});
    state.target = target.handle();
    driveNextDialog(DialogAction::ok, "Only", [&] { dispatchCommand(state, ID_STORE); });
    ASSERT_EQ(1u, state.placements.size());
    dispatchCommand(state, ID_UNDO);
    EXPECT_TRUE(state.placements.empty());
    EXPECT_NE(0u, GetMenuState(state.popupMenu, ID_REMOVE, MF_BYCOMMAND) & MF_GRAYED);
    // GetMenuState gives -1 for a command the menu does not hold, so the entry must be gone and
    // not just grayed.
    EXPECT_EQ(static_cast<UINT>(-1), GetMenuState(state.popupMenu, ID_APPLY_BASE, MF_BYCOMMAND))
        << "no apply entry left";
    EXPECT_EQ("", readBytes("Tarnwick.cfg"));
}

// Each undo is checked by its answer as well as its effect: done when something was taken back,
// nothing to do when the record is empty or no window of it is left to move.
TEST(Undo, FromTheCommandLineItIsDoneOrThereIsNothingToUndo)
{
    AppState& state = startedApp();
    EXPECT_EQ(commandAnswer(commandNothingToDo), sendCommand(state, RemoteCommand::undo)) << "nothing yet";

    // The fixture's store adds a placement without making it undoable. One undo therefore takes
    // back the Mail store sent below and keeps Desk left, and the next finds nothing.
    store(state, "Desk left", {10, 20, 410, 320});
    const RECT mailAt{600, 500, 900, 700};
    ForeignWindow mail("Mail", mailAt);
    EXPECT_EQ(commandAnswer(commandDone), sendCommand(state, RemoteCommand::store, "Mail"));
    ASSERT_EQ(2u, state.placements.size());
    EXPECT_EQ(commandAnswer(commandDone), sendCommand(state, RemoteCommand::undo)) << "the store";
    EXPECT_EQ(1u, state.placements.size());
    EXPECT_NE(std::string::npos, readBytes("Tarnwick.cfg").find("Desk left"));
    EXPECT_EQ(std::string::npos, readBytes("Tarnwick.cfg").find("Mail")) << "saved";
    EXPECT_EQ(commandAnswer(commandNothingToDo), sendCommand(state, RemoteCommand::undo)) << "undone already";

    // The undo above removed the Mail placement, so Apply all needs a new one to have a window to
    // move.
    store(state, "Mail", {10, 20, 410, 320});
    EXPECT_EQ(commandAnswer(commandDone), sendCommand(state, RemoteCommand::applyAll));
    ASSERT_EQ((RECT{10, 20, 410, 320}), settledRect(mail.handle()));
    EXPECT_EQ(commandAnswer(commandDone), sendCommand(state, RemoteCommand::undo)) << "the Apply all";
    EXPECT_EQ(mailAt, settledRect(mail.handle()));

    // Every window of the last Apply all taken since: nothing to undo.
    EXPECT_EQ(commandAnswer(commandDone), sendCommand(state, RemoteCommand::applyAll));
    ASSERT_TRUE(awaitSettled(state));
    // Even a move to the very spot the window had before Apply all counts as the user's, so the
    // answer is that there is nothing to do.
    moveTo(mail.handle(), mailAt);
    EXPECT_EQ(commandAnswer(commandNothingToDo), sendCommand(state, RemoteCommand::undo));
}

} // namespace
} // namespace tarnwick

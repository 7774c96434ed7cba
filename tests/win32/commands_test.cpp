// The popup's commands: their dispatch, the About box, Exit, and the saves after every change and
// at the end, with the boxes that tell of a failed one.
#include "app/app_state.h"
#include "app/commands.h"
#include "app/dialogs.h"
#include "app/hotkeys.h"
#include "app/main.h"
#include "app/placement_menus.h"
#include "app/placements.h"
#include "app/tray.h"
#include "app/tray_icon.h"
#include "resources/resource.h"
#include "settings/settings_file.h"
#include "settings/settings_table.h"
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

// Runs the popup's commands on a freshly started instance, through messages to its window or
// through dispatchCommand, and reads the outcome from the placements, the target window, a posted
// quit and the bytes of Tarnwick.cfg. Dialogs and message boxes block their caller, so the helpers
// take the blocking call as a lambda and answer from within while it runs. Failed saves are
// brought about by marking the settings file read-only, and that mark has to be lifted again
// before a later step can write the file.
TEST(Dispatch, OrderAndRanges)
{
    // A removal shows in the count and an apply in the rectangle, so checking both for each case
    // also catches a command that was taken for the other kind.
    struct Case {
        WPARAM wParam;
        std::size_t placementsLeft;
        RECT targetRect;
    };
    const RECT untouched{200, 150, 600, 450};
    // With A and B stored, 49000 plus a position removes and 50000 plus a position applies, so
    // 50001 moves the target to B's rectangle and 50002 is just past the list. The first row has
    // 50000 in its low word but 1 in its high word; looking at the low word alone would apply A.
    const Case cases[] = {
        {MAKEWPARAM(50000, 1), 2, untouched}, // a control's notification
        {ID_REMOVE, 2, untouched},
        {48999, 2, untouched},
        {49000, 1, untouched},
        {49001, 1, untouched},
        {49999, 2, untouched}, // beyond the list
        {50000, 2, {10, 20, 110, 220}},
        {50001, 2, {30, 40, 330, 340}},
        {50002, 2, untouched},
        {65535, 2, untouched},
        {40003, 2, untouched},
    };
    for (const Case& c : cases) {
        // A fresh start for each case, since the removing ones would leave the next with a shorter
        // list.
        AppState& state = startedApp();
        TestWindow target("Dispatch target", untouched);
        state.target = target.handle();
        store(state, "A", {10, 20, 110, 220});
        store(state, "B", {30, 40, 330, 340});
        EXPECT_EQ(0, SendMessageA(state.window, WM_COMMAND, c.wParam, 0));
        EXPECT_EQ(c.placementsLeft, state.placements.size()) << "wParam " << c.wParam;
        EXPECT_EQ(c.targetRect, windowRect(target.handle())) << "wParam " << c.wParam;
        EXPECT_FALSE(quitPosted()) << "wParam " << c.wParam;
    }
    AppState& state = startedApp();
    store(state, "A", {10, 20, 110, 220});
    // Only position 0 is filled now, so 49001 points past the end and A must survive.
    SendMessageA(state.window, WM_COMMAND, 49001, 0);
    EXPECT_EQ("A", state.placements.at(0).name) << "49001 removes position 1 only";
}

TEST(AboutBox, ClosesOnOkEscapeAndCloseBox)
{
    for (DialogAction action : {DialogAction::ok, DialogAction::escape, DialogAction::closeBox}) {
        AppState& state = startedApp();
        // The dispatch returns only when the box has closed; the helper closes it in the given way
        // and hands back its caption.
        std::string caption =
            test::driveNextDialog(action, nullptr, [&] { dispatchCommand(state, ID_ABOUT); });
        EXPECT_EQ("Tarnwick", caption);
        // #32770 is the system's window class for dialogs, so this finds the box by class and
        // caption without a handle.
        EXPECT_EQ(nullptr, FindWindowA("#32770", "Tarnwick")) << "no About box is left open";
    }
}

TEST(AboutBox, AboutWhileItIsOpenBringsTheOpenBoxToTheFront)
{
    AppState& state = startedApp();
    int opened = 0;
    MessageWatch watch([&](const CWPRETSTRUCT& message) {
        // Every opened box is counted, but only the first one posts messages, so a wrongly opened
        // second box raises the count without starting another round.
        if (message.message == WM_INITDIALOG && ++opened == 1) {
            // Chosen twice more while it is open, then closed.
            PostMessageA(state.window, WM_COMMAND, ID_ABOUT, 0);
            PostMessageA(state.window, WM_COMMAND, ID_ABOUT, 0);
            // Posted after the two About commands, so both are handled by the open box's own
            // message loop before OK closes it.
            PostMessageA(message.hwnd, WM_COMMAND, IDOK, 0);
        }
    });
    dispatchCommand(state, ID_ABOUT);
    EXPECT_EQ(1, opened) << "About boxes opened";
    EXPECT_EQ(nullptr, state.aboutBox) << "the box is forgotten once closed";
    EXPECT_EQ(nullptr, FindWindowA("#32770", "Tarnwick")) << "no About box is left open";

    // The open box comes to the front.
    TestWindow box("Open About box"), other("Other");
    // An ordinary window plays the open box: a handle in aboutBox is what makes showAbout bring a
    // window forward instead of opening one.
    state.aboutBox = box.handle();
    SetForegroundWindow(other.handle());
    std::string caption = test::driveNextDialog(DialogAction::ok, nullptr, [&] { showAbout(state); });
    EXPECT_EQ("", caption) << "no second box opens";
    EXPECT_EQ(box.handle(), settledForeground());
    // The handle must not outlive the window it names, which belongs to this test.
    state.aboutBox = nullptr;
}

// A timer callback gets no pointer to the caller's data, so its result has to go through a
// variable at this level.
bool popupStayedOpen = false;

// Runs from the popup's own message loop. EndMenu closes the calling thread's active menu, which
// lets showPopup return, and the flag then makes the test fail.
void CALLBACK closeStuckPopup(HWND, UINT, UINT_PTR, DWORD)
{
    popupStayedOpen = true;
    EndMenu();
}

TEST(Exit, ACloseRequestWhileThePopupIsOpenClosesItSavesAndEndsTheRun)
{
    AppState& state = startedApp();
    store(state, "Kept", {1, 2, 3, 4});
    // WM_CLOSE is posted once the menu loop has been entered, so it is the popup's loop that picks
    // it up.
    MessageWatch watch([&](const CWPRETSTRUCT& message) {
        if (message.hwnd == state.window && message.message == WM_ENTERMENULOOP)
            PostMessageA(state.window, WM_CLOSE, 0, 0);
    });
    // Should the popup stay open, close it after a while so the test can fail rather than hang.
    popupStayedOpen = false;
    // A timer without a window is delivered to its callback by whichever loop of this thread
    // dispatches messages, the menu's included. The system chooses the id, which KillTimer needs.
    UINT_PTR timer = SetTimer(nullptr, 0, 3000, closeStuckPopup);
    showPopup(state); // returns only when the popup has closed
    KillTimer(nullptr, timer);
    EXPECT_FALSE(popupStayedOpen) << "the popup closes at once";
    // Starts at a value other than the expected 0, so the check below proves that an exit code was
    // really written.
    WPARAM code = 99;
    EXPECT_TRUE(quitPosted(&code)) << "the loop is asked to end";
    EXPECT_EQ(0u, code);
    EXPECT_EQ("br: (3,4)\r\nname: Kept\r\ntl: (1,2)\r\n", test::readBytes("Tarnwick.cfg"));
}

// Read-only blocks writing but not reading, so a test can still load and compare the file while
// saves fail with access denied.
void setReadOnly(bool readOnly)
{
    SetFileAttributesA("Tarnwick.cfg", readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL);
}

// What a box about the settings file must say: the file's full path and the system's reason.
void expectNamesFileAndReason(const std::string& text, DWORD code)
{
    EXPECT_NE(std::string::npos, text.find(fullPath("Tarnwick.cfg"))) << text;
    EXPECT_NE(std::string::npos, text.find(failureReason(code))) << text;
    // An empty reason would be found in any text, and the search above would then prove nothing.
    EXPECT_FALSE(failureReason(code).empty());
}

TEST(Saving, StoreAndRemoveSaveAtOnce)
{
    AppState& state = startedApp();
    TestWindow target("Saved", {10, 20, 110, 220});
    state.target = target.handle();
    test::driveNextDialog(DialogAction::ok, "Saved", [&] { dispatchCommand(state, ID_STORE); });
    // Unlike a placement put in by store(), one made through the Store dialog also records the
    // monitors present, hence the extra line between br and name.
    const std::string saved = "br: (110,220)\r\n" + test::presentMonitorsLine("(10,20) (110,220)", "Saved") +
                              "name: Saved\r\ntl: (10,20)\r\n";
    EXPECT_EQ(saved, test::readBytes("Tarnwick.cfg"));
    dispatchCommand(state, ID_REMOVE_BASE + 1); // beyond the list: nothing changes
    EXPECT_EQ(saved, test::readBytes("Tarnwick.cfg"));
    dispatchCommand(state, ID_REMOVE_BASE);
    EXPECT_EQ("", test::readBytes("Tarnwick.cfg"));
}

TEST(Saving, AFailedSaveAfterAChangeIsToldAndTheNextChangeSavesEverything)
{
    AppState& state = startedApp();
    TestWindow target("Unsaved", {10, 20, 110, 220});
    state.target = target.handle();
    // A line that is no placement, put there to see that later saves carry it along. It has to be
    // loaded first, and the file can be locked only after it has been written.
    test::writeSettingsFile("user: note\r\n");
    ASSERT_TRUE(loadSettings(settingsTable(), "Tarnwick.cfg"));
    setReadOnly(true);
    // The two helpers are nested because one dispatch shows two things in turn: the Store dialog,
    // where First is entered, and then the box about the failed save.
    std::vector<std::string> boxes = test::answerMessageBoxes(
        [](std::size_t) { return IDOK; },
        [&] { test::driveNextDialog(DialogAction::ok, "First", [&] { dispatchCommand(state, ID_STORE); }); });
    ASSERT_EQ(1u, boxes.size()) << "the failed save after Store is told";
    expectNamesFileAndReason(boxes[0], ERROR_ACCESS_DENIED);
    EXPECT_EQ(1u, state.placements.size()) << "the placement stays in memory";
    EXPECT_EQ("user: note\r\n", test::readBytes("Tarnwick.cfg"));

    // Remove takes First out of memory even though the file cannot follow, so memory and file
    // differ until a save succeeds.
    boxes = test::answerMessageBoxes([](std::size_t) { return IDOK; },
                                     [&] { dispatchCommand(state, ID_REMOVE_BASE); });
    EXPECT_EQ(1u, boxes.size()) << "the failed save after Remove is told";

    setReadOnly(false);
    boxes = test::answerMessageBoxes([](std::size_t) { return IDOK; },
                                     [&] {
                                         test::driveNextDialog(DialogAction::ok, "Second",
                                                               [&] { dispatchCommand(state, ID_STORE); });
                                     });
    EXPECT_EQ(0u, boxes.size());
    // First was stored and removed while the file was locked, so it leaves no trace; Second and
    // the user's line are written together.
    EXPECT_EQ("br: (110,220)\r\n" + test::presentMonitorsLine("(10,20) (110,220)", "Second") +
                  "name: Second\r\ntl: (10,20)\r\nuser: note\r\n",
              test::readBytes("Tarnwick.cfg"));
}

TEST(Saving, AFailedSaveAtExitOffersTryAgainContinueAndCancel)
{
    const std::string before = "user: note\r\n";
    const std::string saved = "br: (3,4)\r\nname: Kept\r\ntl: (1,2)\r\nuser: note\r\n";
    // The answers are given to the boxes in order, and their number is also the number of boxes
    // expected. The file member is what Tarnwick.cfg must hold at the end.
    struct Case {
        const char* what;
        UINT message; // WM_CLOSE, or WM_COMMAND for Exit
        std::vector<int> answers;
        bool fixBeforeTryAgain;
        bool quits;
        std::string file;
    };
    // Try Again followed by Cancel means two boxes, no quit and an untouched file. Continue quits
    // with the file just as untouched, so only the quit tells it from Cancel.
    const Case cases[] = {
        {"Cancel keeps running", WM_CLOSE, {IDCANCEL}, false, false, before},
        {"Try Again asks again while it fails", WM_COMMAND, {IDTRYAGAIN, IDCANCEL}, false, false, before},
        {"Try Again saves once it can", WM_CLOSE, {IDTRYAGAIN}, true, true, saved},
        {"Continue ends without saving", WM_COMMAND, {IDCONTINUE}, false, true, before},
    };
    for (const Case& c : cases) {
        AppState& state = startedApp();
        store(state, "Kept", {1, 2, 3, 4});
        test::writeSettingsFile(before);
        // The file holds no placement lines, so Kept stays in memory while the user's line is
        // taken in; a successful save must write both.
        ASSERT_TRUE(loadSettings(settingsTable(), "Tarnwick.cfg"));
        setReadOnly(true);
        std::vector<std::string> boxes = test::answerMessageBoxes(
            [&](std::size_t i) {
                // The file is unlocked while the box is still up, before Try Again is returned, so
                // the retry meets a writable file.
                if (c.fixBeforeTryAgain)
                    setReadOnly(false);
                // Boxes beyond the expected answers get Cancel, which ends the asking; the count
                // below then fails instead of the test hanging.
                return i < c.answers.size() ? c.answers[i] : IDCANCEL;
            },
            [&] {
                WPARAM wParam = c.message == WM_COMMAND ? ID_EXIT : 0;
                EXPECT_EQ(0, SendMessageA(state.window, c.message, wParam, 0)) << c.what;
            });
        // Must stop here on a mismatch, because boxes[0] is read next.
        ASSERT_EQ(c.answers.size(), boxes.size()) << c.what;
        expectNamesFileAndReason(boxes[0], ERROR_ACCESS_DENIED);
        WPARAM code = 99;
        EXPECT_EQ(c.quits, quitPosted(&code)) << c.what;
        if (c.quits) {
            EXPECT_EQ(0u, code) << c.what;
        }
        EXPECT_EQ(1u, state.placements.size()) << c.what;
        // Done for each case, as those that end without saving leave the file locked and the next
        // case has to write it.
        setReadOnly(false);
        EXPECT_EQ(c.file, test::readBytes("Tarnwick.cfg")) << c.what;
    }

    // The end of the session asks nothing: it saves if it can and lets the session end.
    AppState& state = startedApp();
    store(state, "Kept", {1, 2, 3, 4});
    test::writeSettingsFile(before);
    setReadOnly(true);
    // Returning 1 to WM_QUERYENDSESSION allows the session to end. The file is locked, so the save
    // cannot succeed, and still no box may hold the session up. No quit is expected either, since
    // this message only asks for consent.
    std::vector<std::string> boxes =
        test::answerMessageBoxes([](std::size_t) { return IDCANCEL; },
                                 [&] { EXPECT_EQ(1, SendMessageA(state.window, WM_QUERYENDSESSION, 0, 0)); });
    EXPECT_EQ(0u, boxes.size());
    EXPECT_FALSE(quitPosted());
    setReadOnly(false);
}

} // namespace
} // namespace tarnwick

// The Store box: what each one stores, or does not, however it ends, and the question when a
// name is stored again.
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

// Sends the Store command through the main window for each way the box can end, then checks the
// placements, both menus and the target fields. Only OK may add a placement; Cancel, Escape and
// the close box must leave the list empty whatever was typed.
TEST(StoreDialog, ResultsAndEffects)
{
    // The count doubles as a flag: when it is 0 the stored name is not looked at, and the empty
    // menu is checked instead.
    struct Case {
        DialogAction action;
        const char* typed;
        std::size_t stored;
        std::string storedName;
    };
    // The table below keeps only pointers into this string and the next one, so both must outlive
    // it.
    static const std::string tooLong(130, 'x');
    // 124 bytes, then an emoji that would end past the 127th byte.
    static const std::string tooLongAtAnEmoji = std::string(124, 'x') + "\xF0\x9F\x98\x80" + "ab";
    // An empty field falls back to the window's title, and blanks and tabs at the ends are
    // trimmed. Names are held to 127 bytes: 130 letters keep 127, while 124 letters and a
    // four-byte emoji would reach 128, so the emoji is dropped whole, with the "ab" after it, and
    // 124 bytes remain.
    const Case cases[] = {
        {DialogAction::ok, "Desk left", 1, "Desk left"},
        {DialogAction::ok, "", 1, "Before"},
        {DialogAction::ok, "  Padded\t", 1, "Padded"},
        {DialogAction::cancelButton, "Typed", 0, ""},
        {DialogAction::escape, "Typed", 0, ""},
        {DialogAction::closeBox, "Typed", 0, ""},
        {DialogAction::ok, tooLong.c_str(), 1, std::string(127, 'x')},
        {DialogAction::ok, tooLongAtAnEmoji.c_str(), 1, std::string(124, 'x')},
    };
    for (const Case& c : cases) {
        // Each case counts on an empty list, since it expects its own placement at position 0.
        AppState& state = startedApp();
        TestWindow target("Before", {10, 20, 650, 500});
        state.target = target.handle();
        state.currentName = "Before";
        // SendMessageA comes back only when the command is handled, box included, so the checks
        // below see the finished result.
        std::string caption = test::driveNextDialog(
            c.action, c.typed, [&] { SendMessageA(state.window, WM_COMMAND, ID_STORE, 0); });
        // The size is right minus left by bottom minus top: 650 - 10 = 640 and 500 - 20 = 480.
        EXPECT_EQ("Store (10,20) 640x480", caption);
        EXPECT_EQ("Before", state.currentName) << "the current name stays the title";
        ASSERT_EQ(c.stored, state.placements.size()) << "typed \"" << c.typed << "\"";
        RECT expected{10, 20, 650, 500};
        // Checked ahead of the branch on purpose: the target's rectangle is taken even when the
        // box is then cancelled.
        EXPECT_EQ(expected, state.targetRect);
        if (c.stored) {
            EXPECT_EQ(c.storedName, state.placements[0].name);
            EXPECT_EQ(expected, state.placements[0].rect);
            // Command numbers are a base plus the placement's position, so the sole placement, at
            // 0, has the bare base in both menus.
            EXPECT_EQ(ID_APPLY_BASE, GetMenuItemID(state.popupMenu, 0));
            EXPECT_EQ(ID_REMOVE_BASE, GetMenuItemID(state.removeMenu, 0));
        } else {
            // GetMenuItemCount gives -1 for a bad handle, so 0 also shows that the menu itself is
            // still there.
            EXPECT_EQ(0, GetMenuItemCount(state.removeMenu));
        }
    }
}

// Ends the run in three ways while the box holds a typed but unconfirmed name, then asks about the
// end of the session separately, because that saves without ending the run.
TEST(StoreDialog, AnUnansweredBoxStoresNothingWhenTheRunEnds)
{
    struct Case {
        const char* what;
        std::function<void(AppState&)> end; // what ends the run while the box is open
    };
    const Case cases[] = {
        {"Exit from the popup", [](AppState& state) { PostMessageA(state.window, WM_COMMAND, ID_EXIT, 0); }},
        {"a close request", [](AppState& state) { PostMessageA(state.window, WM_CLOSE, 0, 0); }},
        // The dialog's loop meets the quit message and hands back its default result.
        {"the quit message", [](AppState&) { PostQuitMessage(0); }},
    };
    for (const Case& c : cases) {
        AppState& state = startedApp();
        TestWindow target("Title", {10, 20, 110, 220});
        state.target = target.handle();
        state.currentName = "Title";
        // Saved before the box opens, so that the file has known content and a stray "Pending"
        // would show up both in the list and in the bytes.
        store(state, "Kept", {1, 2, 3, 4});
        savePlacements(state);
        bool opened = false;
        // CWPRETSTRUCT describes a message already handled, so the dialog has finished its own
        // set-up here and "Pending" is not overwritten by the offered name.
        MessageWatch watch([&](const CWPRETSTRUCT& message) {
            if (message.message == WM_INITDIALOG && !opened) {
                opened = true;
                SetDlgItemTextA(message.hwnd, IDC_NAME, "Pending");
                // The endings are posted, not sent, so the box's own message loop is what meets
                // them, once the box is running.
                c.end(state);
            }
        });
        dispatchCommand(state, ID_STORE); // returns only when the box has closed
        EXPECT_TRUE(opened) << c.what;
        EXPECT_TRUE(quitPosted()) << c.what << ": the run ends";
        ASSERT_EQ(1u, state.placements.size()) << c.what;
        EXPECT_EQ("Kept", state.placements[0].name) << c.what;
        // Lines are grouped by key, and the rectangle {1, 2, 3, 4} is split into its corners: tl
        // is left and top, br is right and bottom.
        EXPECT_EQ("br: (3,4)\r\nname: Kept\r\ntl: (1,2)\r\n", test::readBytes("Tarnwick.cfg")) << c.what;
        EXPECT_TRUE(state.storeBoxes.empty()) << c.what;
    }

    // The end of the session saves what was confirmed; the open box is no answer either.
    AppState& state = startedApp();
    TestWindow target("Title", {10, 20, 110, 220});
    state.target = target.handle();
    bool opened = false;
    MessageWatch watch([&](const CWPRETSTRUCT& message) {
        if (message.message == WM_INITDIALOG && !opened) {
            opened = true;
            // Nothing here calls savePlacements, so the file read at the end can only come from
            // the handling of the session message.
            store(state, "Kept", {1, 2, 3, 4});
            SetDlgItemTextA(message.hwnd, IDC_NAME, "Pending");
            // Sent, so the save has happened before the next line posts the close that ends the
            // box without an answer.
            SendMessageA(state.window, WM_QUERYENDSESSION, 0, 0);
            PostMessageA(message.hwnd, WM_CLOSE, 0, 0);
        }
    });
    dispatchCommand(state, ID_STORE);
    EXPECT_EQ("br: (3,4)\r\nname: Kept\r\ntl: (1,2)\r\n", test::readBytes("Tarnwick.cfg"));
    EXPECT_EQ(1u, state.placements.size());
    // Being asked about the end of the session saves, but does not by itself end the run.
    EXPECT_FALSE(quitPosted());
}

// Runs the dialog procedure directly, without the Store command around it, to pin down what the
// command's code relies on: the result code, the confirmed flag and the name handed back in the
// request.
TEST(StoreDialog, ResultCodes)
{
    struct Case {
        DialogAction action;
        INT_PTR result;
        bool confirmed;
    };
    // The close box has a code of its own, 0, apart from the 2 that Cancel and Escape share; none
    // of the three confirms.
    for (Case c : {Case{DialogAction::ok, 1, true}, Case{DialogAction::cancelButton, 2, false},
                   Case{DialogAction::escape, 2, false}, Case{DialogAction::closeBox, 0, false}}) {
        AppState& state = startedApp();
        StoreRequest request{"Offered", {0, 0, 800, 600}, {}};
        // A value no case expects, so a result that was never assigned cannot pass.
        INT_PTR result = -5;
        std::string caption = test::driveNextDialog(c.action, "Typed", [&] {
            // The dialog gets a pointer to the local request and writes its answer there; this
            // works because the call returns only after the box has closed.
            result = DialogBoxParamA(state.instance, MAKEINTRESOURCEA(IDD_STORE), nullptr, storeDialogProc,
                                     reinterpret_cast<LPARAM>(&request));
        });
        EXPECT_EQ("Store (0,0) 800x600", caption);
        EXPECT_EQ(c.result, result);
        EXPECT_EQ(c.confirmed, request.confirmed);
        // "Typed" was in the field in every case, but it reaches the request only with OK;
        // otherwise the offered name stays.
        EXPECT_EQ(c.confirmed ? "Typed" : "Offered", request.name);
    }
}

// The check box names the window's program, ticked, and tells OK whether it stayed so; without a
// program known it is grayed and unticked, and the placement is for any program.
TEST(StoreDialog, TheCheckBoxNamesTheProgramOrIsGrayedWithoutOne)
{
    struct Case {
        std::string program;
        bool click; // the user clicks the check box before OK
        std::string text;
        UINT checked; // as the box opens
        bool enabled;
        bool onlyProgram; // after OK
    };
    const Case cases[] = {
        {"notepad.exe", false, "Only windows of notepad.exe", BST_CHECKED, true, true},
        {"notepad.exe", true, "Only windows of notepad.exe", BST_CHECKED, true, false},
        // An ampersand shows as itself, not as the next letter underlined.
        {"Fish&Chips.exe", false, "Only windows of Fish&&Chips.exe", BST_CHECKED, true, true},
        {"", false, "Only windows of this program", BST_UNCHECKED, false, false},
    };
    for (const Case& c : cases) {
        AppState& state = startedApp();
        StoreRequest request{"Offered", {0, 0, 800, 600}, c.program};
        std::string text;
        // Starts as a state no case expects, so the check fails if the box is never seen opening.
        UINT checked = BST_INDETERMINATE;
        bool enabled = false;
        MessageWatch watch([&](const CWPRETSTRUCT& message) {
            // Boxes without this control are passed over, as are messages other than the one that
            // opens the dialog.
            HWND check = GetDlgItem(message.hwnd, IDC_ONLY_PROGRAM);
            if (message.message != WM_INITDIALOG || !check)
                return;
            char shown[200] = {};
            // The text comes back as stored in the control, so a doubled ampersand is still
            // doubled here although it is drawn as one.
            GetWindowTextA(check, shown, sizeof shown);
            text = shown;
            checked = static_cast<UINT>(SendMessageA(check, BM_GETCHECK, 0, 0));
            enabled = IsWindowEnabled(check) != FALSE;
            // Both clicks are posted and are taken in order, so the box is toggled before OK reads
            // it; the state noted above is still the one it opened with.
            if (c.click)
                PostMessageA(check, BM_CLICK, 0, 0);
            PostMessageA(GetDlgItem(message.hwnd, IDOK), BM_CLICK, 0, 0);
        });
        DialogBoxParamA(state.instance, MAKEINTRESOURCEA(IDD_STORE), nullptr, storeDialogProc,
                        reinterpret_cast<LPARAM>(&request));
        const std::string what = "\"" + c.program + "\"" + (c.click ? ", clicked" : "");
        EXPECT_EQ(c.text, text) << what;
        EXPECT_EQ(c.checked, checked) << what;
        EXPECT_EQ(c.enabled, enabled) << what;
        EXPECT_TRUE(request.confirmed) << what;
        EXPECT_EQ(c.onlyProgram, request.onlyProgram) << what;
    }
}

// Coordinates left of or above the primary monitor's origin are negative. The size must come from
// subtraction: -20 - (-300) = 280 and 200 - (-40) = 240.
TEST(StoreDialog, CaptionKeepsSigns)
{
    AppState& state = startedApp();
    TestWindow target("Left monitor", {-300, -40, -20, 200});
    state.target = target.handle();
    std::string caption =
        test::driveNextDialog(DialogAction::cancelButton, nullptr, [&] { dispatchCommand(state, ID_STORE); });
    EXPECT_EQ("Store (-300,-40) 280x240", caption);
    // A rectangle whose right edge lies left of its left edge is shown as it is, -30 - 10 = -40,
    // not clamped or swapped.
    EXPECT_EQ("Store (10,20) -40x30", storeCaption({10, 20, -30, 50}));
    EXPECT_EQ("Store (-4,-4) 1288x1032", storeCaption({-4, -4, 1284, 1028}));
}

// The rectangle stored must be the one the window has when restored, not the one it covers or its
// iconic position, so every case expects the rectangle the window was created with.
TEST(StoreDialog, StoresTheNormalRectangleOfAMinimizedOrMaximizedTargetAndMarksAMaximizedOne)
{
    struct Case {
        const char* what;
        std::vector<int> shows;
        bool maximized;
    };
    // The mark follows the window's state at the moment of storing: one minimized from maximized
    // is iconic, not maximized, so it is stored unmarked.
    const Case cases[] = {
        {"minimized", {SW_MINIMIZE}, false},
        {"maximized", {SW_MAXIMIZE}, true},
        {"minimized from maximized", {SW_MAXIMIZE, SW_MINIMIZE}, false},
    };
    for (const Case& c : cases) {
        AppState& state = startedApp();
        TestWindow target(c.what, {120, 90, 520, 390});
        state.target = target.handle();
        for (int show : c.shows)
            ShowWindow(target.handle(), show);
        const RECT expected{120, 90, 520, 390};
        std::string caption =
            test::driveNextDialog(DialogAction::ok, c.what, [&] { dispatchCommand(state, ID_STORE); });
        EXPECT_EQ(storeCaption(expected), caption) << c.what;
        ASSERT_EQ(1u, state.placements.size()) << c.what;
        EXPECT_EQ(expected, state.placements[0].rect) << c.what;
        EXPECT_EQ(c.maximized, state.placements[0].maximized) << c.what;
        // Restoring a window minimized from maximized first brings it back maximized, and only the
        // second call makes it normal. For the other cases the second call changes nothing.
        ShowWindow(target.handle(), SW_RESTORE);
        ShowWindow(target.handle(), SW_RESTORE);
    }
}

// The second box runs inside the message loop of the first. Name and rectangle must therefore
// belong to each box, since the shared target has moved on to the other window by the time the
// first is stored.
TEST(StoreDialog, ASecondStoreWhileTheDialogIsOpenKeepsEachDialogsNameAndRectangle)
{
    AppState& state = startedApp();
    TestWindow first("First", {10, 20, 310, 220});
    TestWindow second("Second", {400, 300, 900, 700});
    state.target = first.handle();
    std::vector<HWND> dialogs;
    std::vector<std::string> captions;
    MessageWatch watch([&](const CWPRETSTRUCT& message) {
        if (message.message != WM_INITDIALOG)
            return;
        // Added before the size is tested below, so a size of 1 means the first box is opening.
        dialogs.push_back(message.hwnd);
        char caption[64] = {};
        GetWindowTextA(message.hwnd, caption, sizeof caption);
        captions.push_back(caption);
        SetDlgItemTextA(message.hwnd, IDC_NAME, dialogs.size() == 1 ? "One" : "Two");
        if (dialogs.size() == 1) {
            // While the first dialog is open, the user picks another window and stores again.
            state.target = second.handle();
            // Posted, so the first box's loop picks it up and opens the second box on top of it.
            PostMessageA(state.window, WM_COMMAND, ID_STORE, 0);
        } else {
            // OK in the first box, then in the second.
            PostMessageA(GetDlgItem(dialogs[0], IDOK), BM_CLICK, 0, 0);
            PostMessageA(GetDlgItem(dialogs[1], IDOK), BM_CLICK, 0, 0);
        }
    });
    dispatchCommand(state, ID_STORE);
    ASSERT_EQ(2u, captions.size());
    EXPECT_EQ("Store (10,20) 300x200", captions[0]);
    EXPECT_EQ("Store (400,300) 500x400", captions[1]);
    ASSERT_EQ(2u, state.placements.size());
    // The first box gets OK first but is stored last: its call lies beneath the second box's on
    // the stack and cannot return until that one has.
    EXPECT_EQ("Two", state.placements[0].name);
    EXPECT_EQ((RECT{400, 300, 900, 700}), state.placements[0].rect);
    EXPECT_EQ("One", state.placements[1].name) << "the first dialog's own name";
    EXPECT_EQ((RECT{10, 20, 310, 220}), state.placements[1].rect) << "the first dialog's own rectangle";
}

// Storing a name again asks whether the new rectangle replaces the stored one: the oldest of a
// name is the one every title finds, so a second placement alone would seem ignored.
TEST(StoreDialog, StoringANameAgainAsksWhetherToReplaceTheStoredPlacement)
{
    AppState& state = startedApp();
    TestWindow target("Twice", {0, 0, 300, 200});
    state.target = target.handle();
    test::driveNextDialog(DialogAction::ok, "Same", [&] { dispatchCommand(state, ID_STORE); });
    // A second placement behind "Same" tells replacing in place from removing and adding: "Same"
    // must still be at position 0 afterwards.
    store(state, "Other", {1, 1, 2, 2});
    // Moves the window to right 50 + 400 = 450 and bottom 60 + 300 = 360, so the old and new
    // rectangles differ in every edge.
    SetWindowPos(target.handle(), nullptr, 50, 60, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE);

    // Yes: the stored placement takes the new rectangle, in place, and the file follows at once.
    std::vector<std::string> asked = test::answerMessageBoxes(
        [](std::size_t) { return IDYES; },
        [&] { test::driveNextDialog(DialogAction::ok, "Same", [&] { dispatchCommand(state, ID_STORE); }); });
    ASSERT_EQ(1u, asked.size()) << "one question";
    EXPECT_NE(std::string::npos, asked[0].find("\"Same\"")) << asked[0];
    ASSERT_EQ(2u, state.placements.size());
    EXPECT_EQ("Same", state.placements[0].name);
    EXPECT_EQ((RECT{50, 60, 450, 360}), state.placements[0].rect);
    char label[100] = {};
    GetMenuStringA(state.popupMenu, ID_APPLY_BASE, label, sizeof label, MF_BYCOMMAND);
    EXPECT_STREQ("Same (50,60) 400x300", label) << "the entry shows the new rectangle";
    // Within a key the lines keep the order of the placements, "Same" before "Other". Only "Same"
    // has a monitors line: it came through the Store box, while "Other" was put in by the test's
    // helper.
    EXPECT_EQ("br: (450,360)\r\nbr: (2,2)\r\n" + test::presentMonitorsLine("(50,60) (450,360)", "Same") +
                  "name: Same\r\nname: Other\r\ntl: (50,60)\r\ntl: (1,1)\r\n",
              test::readBytes("Tarnwick.cfg"));

    // No: a second placement, as before.
    asked = test::answerMessageBoxes(
        [](std::size_t) { return IDNO; },
        [&] { test::driveNextDialog(DialogAction::ok, "Same", [&] { dispatchCommand(state, ID_STORE); }); });
    EXPECT_EQ(1u, asked.size());
    ASSERT_EQ(3u, state.placements.size());
    EXPECT_EQ("Same", state.placements[2].name);
    EXPECT_EQ(3, GetMenuItemCount(state.removeMenu));
    // The new placement goes to the end of the list, position 2, yet its entry is at the top of
    // the popup.
    EXPECT_EQ(ID_APPLY_BASE + 2, GetMenuItemID(state.popupMenu, 0));

    // A name no placement has asks nothing.
    asked = test::answerMessageBoxes(
        [](std::size_t) { return IDYES; },
        [&] { test::driveNextDialog(DialogAction::ok, "New", [&] { dispatchCommand(state, ID_STORE); }); });
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(4u, state.placements.size());
}

// Here OK has been pressed in the Store box, but the question it raises is never answered, so the
// confirmed name alone must not change anything.
TEST(StoreDialog, AQuestionLeftOpenWhenTheRunEndsStoresNothing)
{
    AppState& state = startedApp();
    TestWindow target("Twice", {0, 0, 300, 200});
    state.target = target.handle();
    store(state, "Same", {1, 2, 3, 4});
    savePlacements(state);
    bool asked = false;
    MessageWatch watch([&](const CWPRETSTRUCT& message) {
        // The question is the box without the name field.
        if (message.message == WM_INITDIALOG && !GetDlgItem(message.hwnd, IDC_NAME) && !asked) {
            asked = true;
            PostMessageA(state.window, WM_CLOSE, 0, 0);
        }
    });
    test::driveNextDialog(DialogAction::ok, "Same", [&] { dispatchCommand(state, ID_STORE); });
    EXPECT_TRUE(asked);
    EXPECT_TRUE(quitPosted()) << "the run ends";
    // One placement rules out that the question was taken as No, which would add a second; the old
    // rectangle below rules out Yes.
    ASSERT_EQ(1u, state.placements.size());
    EXPECT_EQ((RECT{1, 2, 3, 4}), state.placements[0].rect);
    EXPECT_EQ("br: (3,4)\r\nname: Same\r\ntl: (1,2)\r\n", test::readBytes("Tarnwick.cfg"));
}

} // namespace
} // namespace tarnwick

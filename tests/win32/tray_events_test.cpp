// The tray icon's events as the started program's window procedure gets them: picking the target,
// the popup's fixed items, the routing table, the preview frame, and how a failure inside a
// handler ends the run.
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

// The tip is cut to 44 title characters: 18 characters stand before the title and 1 after it, so
// the longest tip is 18 + 44 + 1 = 63, or 64 with the terminating null. The cases sit on both
// sides of that edge, at 44 and 45. The Store item has its own limit of 120 characters for the
// name, not counting the "Store: " prefix.
TEST(Tray, TooltipAndStoreItemKeepTheirLimits)
{
    struct Case {
        std::size_t titleLength;
        std::string tip;
    };
    const Case cases[] = {
        {0, "Tarnwick - store []"},
        {44, "Tarnwick - store [" + std::string(44, 't') + "]"},
        {45, "Tarnwick - store [" + std::string(44, 't') + "]"},
        {127, "Tarnwick - store [" + std::string(44, 't') + "]"},
    };
    AppState& state = startedApp();
    std::vector<std::unique_ptr<ForeignWindow>> windows; // a new window each time, so each is a new target
    for (const Case& c : cases) {
        windows.push_back(std::make_unique<ForeignWindow>(std::string(c.titleLength, 't')));
        ForeignWindow& window = *windows.back();
        ASSERT_EQ(window.handle(), bringToFront(window.handle())) << "title of " << c.titleLength;
        tray(state, WM_MOUSEMOVE);
        EXPECT_EQ(window.handle(), state.target);
        EXPECT_EQ(c.tip, std::string(state.trayIcon->szTip)) << "title of " << c.titleLength;
        // Only the tip is shortened. The captured name keeps the whole title, even at 127
        // characters.
        EXPECT_EQ(std::string(c.titleLength, 't'), state.currentName);
    }
    EXPECT_EQ(63u, tooltipText(std::string(44, 'x')).size());
    EXPECT_EQ("Store: " + std::string(120, 'n'), storeItemText(std::string(120, 'n')));
    EXPECT_EQ("Store: " + std::string(120, 'n'), storeItemText(std::string(121, 'n')));
    EXPECT_EQ("Store: ", storeItemText(""));
}

TEST(Tray, PopupShowsTheStoreItemAndGraysItWithoutALiveTargetOrRoom)
{
    TestWindow live("Live");
    // Creating a window and destroying it at once gives a handle that is not null but names no
    // living window. The item must be grayed for this as well as for a null target.
    HWND closed =
        CreateWindowExA(0, "STATIC", "Closed", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, closed) << "CreateWindowExA failed with error " << GetLastError();
    DestroyWindow(closed);
    struct Case {
        std::string name;
        HWND target;
        int placements;
        std::string text;
        bool grayed;
    };
    // Each control character becomes one blank, and blanks at the ends are dropped. In
    // "\tTabbed\r\nTitle " the leading tab and the last blank go, while \r\n leaves two blanks
    // between the words. An ampersand is doubled because a menu would otherwise take it as the
    // mark of an underlined letter.
    const Case cases[] = {
        {std::string(120, 'n'), live.handle(), 0, "Store: " + std::string(120, 'n'), false},
        {std::string(121, 'n'), live.handle(), 0, "Store: " + std::string(120, 'n'), false},
        // Shown as typed: no underlined letter, no tab column.
        {"Q&A\tNotes", live.handle(), 0, "Store: Q&&A Notes", false},
        // The name a Store gives: one line, no blanks at its ends.
        {"\tTabbed\r\nTitle ", live.handle(), 0, "Store: Tabbed  Title", false},
        {"Before any hover", nullptr, 0, "Store: Before any hover", true},
        {"Closed since", closed, 0, "Store: Closed since", true},
        {"Full list", live.handle(), menuPlacementLimit, "Store: Full list", true},
    };
    for (const Case& c : cases) {
        AppState& state = startedApp();
        state.currentName = c.name;
        state.target = c.target;
        // Fills the list up to menuPlacementLimit in the last case, so that a live target alone is
        // not enough to enable the item.
        for (int i = 0; i < c.placements; ++i)
            state.placements.add(Placement{"p", {0, 0, 1, 1}});
        PopupItems item = popupItems(state);
        EXPECT_EQ(c.text, item.text) << c.name;
        EXPECT_EQ(c.grayed, item.grayed) << c.name;
        // Windows closes a popup menu on a click elsewhere only if the menu's owner is the
        // foreground window, so this has to hold whenever the popup is shown.
        EXPECT_EQ(state.window, GetForegroundWindow()) << "the popup's owner comes to the foreground";
        if (c.grayed) {
            // Graying only stops the user's choice in the menu. The command is sent here directly
            // to show that its handler checks the same conditions itself. An empty caption means
            // that no dialog came up to be driven.
            std::string caption =
                test::driveNextDialog(DialogAction::ok, "Never", [&] { dispatchCommand(state, ID_STORE); });
            EXPECT_EQ("", caption) << c.name << ": the Store command opens no dialog either";
            EXPECT_EQ(static_cast<std::size_t>(c.placements), state.placements.size()) << c.name;
        }
        state.placements.clear();
    }
}

// The name is read again on each hover, not only when the target changes. A handler that skipped
// an unchanged target would leave the old title in the tip and in the name offered by Store.
TEST(Tray, CaptureReadsTheTitleOfTheSameTargetAgain)
{
    AppState& state = startedApp();
    ForeignWindow first("Report - Draft", {100, 100, 400, 300});
    tray(state, WM_MOUSEMOVE);
    ASSERT_EQ(first.handle(), state.target);
    EXPECT_EQ("Report - Draft", state.currentName);

    // The same target again: programs change their titles all the time, and the name follows.
    SetWindowTextA(first.handle(), "Report - Final");
    tray(state, WM_MOUSEMOVE);
    EXPECT_EQ(first.handle(), state.target);
    EXPECT_EQ("Report - Final", state.currentName);
    EXPECT_EQ("Tarnwick - store [Report - Final]", std::string(state.trayIcon->szTip));

    // A window that hosts the icon is taken when the pointer is not over it: the rule is where
    // the pointer is.
    ForeignWindow host("Tray host", {700, 500, 1000, 700});
    ASSERT_EQ(host.handle(), bringToFront(host.handle()));
    tray(state, WM_MOUSEMOVE);
    EXPECT_EQ(host.handle(), state.target);
    EXPECT_EQ("Tray host", state.currentName);
}

TEST(Tray, RemoveIsGrayedWhileNoPlacementIsStored)
{
    AppState& state = startedApp();
    TestWindow target("Removed", {10, 20, 110, 220});
    // The target is set by hand, so Store is enabled without a hover. The dialog is then confirmed
    // with the name "Only", and ID_REMOVE_BASE removes the entry at index 0, the only one.
    state.target = target.handle();
    EXPECT_TRUE(popupItems(state).removeGrayed) << "no placement at start";
    test::driveNextDialog(DialogAction::ok, "Only", [&] { dispatchCommand(state, ID_STORE); });
    EXPECT_FALSE(popupItems(state).removeGrayed) << "after a Store";
    dispatchCommand(state, ID_REMOVE_BASE);
    ASSERT_TRUE(state.placements.empty());
    EXPECT_TRUE(popupItems(state).removeGrayed) << "after the last Remove";
}

// When the window in front cannot be the target, the choice goes down the stacking order to the
// first window that qualifies. Tool, untitled and minimized windows were opened above "Upper work"
// and must be passed over, and so must the always-on-top clock. "Lower work" would qualify too but
// lies further down.
TEST(Tray, HoverWithNoUsableWindowInFrontTakesTheTopmostWindowAUserWorksIn)
{
    AppState& state = startedApp();
    // Opened in this order, each in front: the last is on top.
    ForeignWindow host("Tray host", {700, 500, 1000, 700});
    ForeignWindow lower("Lower work", {100, 100, 400, 300});
    ForeignWindow upper("Upper work", {150, 150, 450, 350});
    ForeignWindow tool("Tool", {200, 200, 500, 400});
    ForeignWindow untitled("Untitled", {250, 250, 550, 450});
    ForeignWindow minimized("Minimized", {300, 300, 600, 500});
    // Always on top (a clock, a video): above the others without being worked in.
    ForeignWindow clock("Clock", {900, 20, 1000, 80}, Opening::background);
    SetWindowPos(clock.handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowLongPtrA(tool.handle(), GWL_EXSTYLE,
                      GetWindowLongPtrA(tool.handle(), GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
    SetWindowTextA(untitled.handle(), "");
    ShowWindow(minimized.handle(), SW_MINIMIZE);
    TestWindow own("Own dialog", {700, 100, 900, 300});
    struct Case {
        const char* what;
        HWND front;
        POINT pointer;
    };
    const Case cases[] = {
        {"a window of Tarnwick's process in front", own.handle(), iconSpot},
        {"the window under the pointer in front (the tray, after a click beside the icon)",
         host.handle(),
         {800, 600}},
    };
    for (const Case& c : cases) {
        // Starting from the lower window makes a hover that changes nothing fail the check, since
        // the expected target is the upper one.
        state.target = lower.handle();
        ASSERT_EQ(c.front, bringToFront(c.front)) << c.what;
        // The pointer decides whether the front window is ruled out, so each case places it before
        // the message is sent. In the second case (800,600) lies inside the host's rectangle,
        // which runs from (700,500) to (1000,700).
        pointerAt(c.pointer);
        SendMessageA(state.window, WM_TRAYNOTIFY, 1, WM_MOUSEMOVE);
        EXPECT_EQ(upper.handle(), state.target)
            << c.what << ": not a tool window, an untitled, a minimized or an always-on-top one";
        EXPECT_EQ("Upper work", state.currentName) << c.what;
        EXPECT_EQ("Tarnwick - store [Upper work]", std::string(state.trayIcon->szTip)) << c.what;
    }
}

TEST(WindowProc, RoutesTrayEvents)
{
    AppState& state = startedApp();
    ForeignWindow target("Editor", {200, 150, 600, 450});
    TestWindow other("Other");
    // The three entries tell the possible matching rules apart. Ignoring case would pick
    // {10,10,110,110}, and taking the last match would pick {0,0,50,50}. Only the first match with
    // equal case gives {20,30,420,330}.
    store(state, "editor", {10, 10, 110, 110});
    store(state, "Editor", {20, 30, 420, 330});
    store(state, "Editor", {0, 0, 50, 50});

    SetForegroundWindow(target.handle());
    EXPECT_EQ(0, tray(state, WM_MOUSEMOVE));
    EXPECT_EQ(target.handle(), state.target);

    // Another window is put in front first, so that the activation by the left click can be seen.
    SetForegroundWindow(other.handle());
    EXPECT_EQ(0, tray(state, WM_LBUTTONDOWN));
    EXPECT_EQ(target.handle(), settledForeground()) << "a left click activates the target";

    EXPECT_EQ(0, tray(state, WM_LBUTTONDBLCLK));
    EXPECT_EQ((RECT{20, 30, 420, 330}), test::awaitWindowRect(target.handle(), {20, 30, 420, 330}))
        << "double click applies the first exact name";

    // Other mouse messages change nothing.
    SetForegroundWindow(other.handle());
    // The foreground check also catches a popup opened by one of these messages, because a popup
    // brings its owner window to the front in place of "Other".
    for (LPARAM mouse : {WM_RBUTTONUP, WM_LBUTTONUP, WM_MBUTTONDOWN, WM_RBUTTONDBLCLK, 0x0400}) {
        EXPECT_EQ(0, tray(state, mouse)) << "lParam " << mouse;
        EXPECT_EQ(target.handle(), state.target);
        EXPECT_EQ(other.handle(), settledForeground()) << "lParam " << mouse;
    }
    EXPECT_EQ(3u, state.placements.size());
}

TEST(WindowProc, RoutesSavingClosingMenuAndPaintMessages)
{
    AppState& state = startedApp();
    store(state, "Editor", {10, 20, 810, 620});

    // A result of 1 lets the session end. The placements are already on disk when the message
    // returns, as the file check right after it shows.
    EXPECT_EQ(1, SendMessageA(state.window, WM_QUERYENDSESSION, 0, 0));
    EXPECT_EQ("br: (810,620)\r\nname: Editor\r\ntl: (10,20)\r\n", test::readBytes("Tarnwick.cfg"));
    EXPECT_FALSE(quitPosted()) << "the end of a session does not end the loop";

    store(state, "Mail", {0, 0, 640, 480});
    EXPECT_EQ(0, SendMessageA(state.window, WM_CLOSE, 0, 0));
    // Starts at a value other than the expected 0, so the check proves that the exit code was
    // really filled in.
    WPARAM code = 99;
    EXPECT_TRUE(quitPosted(&code)) << "WM_CLOSE asks the loop to end";
    EXPECT_EQ(0u, code);
    EXPECT_TRUE(IsWindow(state.window)) << "WM_CLOSE does not destroy the window";
    // The file groups its lines by key, with the keys in alphabetical order. Within each group the
    // placements keep their list order, so the second br, name and tl lines together make up
    // "Mail".
    EXPECT_EQ("br: (810,620)\r\nbr: (640,480)\r\nname: Editor\r\nname: Mail\r\n"
              "tl: (10,20)\r\ntl: (0,0)\r\n",
              test::readBytes("Tarnwick.cfg"));

    // Apply entries are numbered by list index from 50000, so 50001 is "Mail". Highlighting it
    // shows the program's own window as the preview frame, and WM_EXITMENULOOP hides it again.
    EXPECT_EQ(0, SendMessageA(state.window, WM_MENUSELECT, MAKEWPARAM(50001, MF_HILITE), 1));
    EXPECT_TRUE(IsWindowVisible(state.window));
    EXPECT_EQ(0, SendMessageA(state.window, WM_EXITMENULOOP, 0, 0));
    EXPECT_FALSE(IsWindowVisible(state.window));

    // ID_REMOVE by itself removes nothing, as the count of 2 at the end confirms.
    EXPECT_EQ(0, SendMessageA(state.window, WM_COMMAND, ID_REMOVE, 0));
    EXPECT_EQ(0, SendMessageA(state.window, WM_PAINT, 0, 0));
    EXPECT_EQ(0, SendMessageA(state.window, WM_USER + 7, 1, 2))
        << "other messages go to the default handling";
    EXPECT_EQ(2u, state.placements.size());
}

// The popup lists the newest placement first, while command ids follow the order of storing. The
// highlights therefore run from 50002 down to 50000. "Half off" keeps its negative left edge
// because part of it is still on a monitor, but "Gone" is previewed at the corrected place from
// onScreenRect.
TEST(Preview, FollowsTheHighlightedApplyEntryAndHidesWhenTheMenuCloses)
{
    AppState& state = startedApp();
    store(state, "Large", {100, 50, 900, 650});
    store(state, "Half off", {-100, 10, 200, 110});
    store(state, "Gone", {5000, 5000, 5400, 5300}); // on no monitor
    // Down: Gone (50002), Half off (50001), Large (50000), Remove; then Escape closes the popup.
    std::vector<Highlight> seen = runPopup(state, {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN});
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(50002u, seen[0].item);
    EXPECT_TRUE(seen[0].frameVisible);
    EXPECT_EQ(onScreenRect({5000, 5000, 5400, 5300}), seen[0].frame) << "where the window would really go";
    EXPECT_EQ(50001u, seen[1].item);
    EXPECT_TRUE(seen[1].frameVisible);
    EXPECT_EQ((RECT{-100, 10, 200, 110}), seen[1].frame);
    EXPECT_EQ(50000u, seen[2].item);
    EXPECT_TRUE(seen[2].frameVisible);
    EXPECT_EQ((RECT{100, 50, 900, 650}), seen[2].frame);
    // For an item that opens a submenu, WM_MENUSELECT carries a zero-based position instead of a
    // command id. The handler must not look such a number up as a placement.
    EXPECT_EQ(4u, seen[3].item) << "a submenu's holder is reported by its position";
    EXPECT_FALSE(seen[3].frameVisible) << "the Remove holder shows no frame";
    EXPECT_FALSE(IsWindowVisible(state.window)) << "closing the popup hides the frame";
}

TEST(Preview, RingIsTwoPixelsWideAndSmallPlacementsShowWhatFits)
{
    struct Case {
        RECT rect;
        std::vector<POINT> inside, outside;
    };
    // Points are relative to the window's top left corner, as window regions are. At 800 by 600
    // the ring covers columns 0, 1, 798 and 799, so (797,597) is already in the hole. A rectangle
    // 3 wide or 2 high has no room for a hole and is filled. At 5 by 5, 5 - 2 - 2 leaves a single
    // open pixel at (2,2).
    const Case cases[] = {
        {{100, 50, 900, 650},
         {{0, 0}, {1, 1}, {799, 599}, {798, 300}, {400, 598}},
         {{2, 2}, {400, 300}, {797, 597}}},
        {{10, 10, 13, 30}, {{0, 0}, {1, 10}, {2, 19}}, {{3, 0}, {1, 20}}},
        {{10, 10, 40, 12}, {{0, 0}, {15, 1}, {29, 1}}, {{30, 0}, {15, 2}}},
        {{10, 10, 15, 15}, {{0, 0}, {4, 4}, {1, 1}}, {{2, 2}}},
    };
    for (const Case& c : cases) {
        AppState& state = startedApp();
        store(state, "Frame", c.rect);
        // ID_APPLY_BASE means index 0, so the placement just stored has to be the first in the
        // list.
        SendMessageA(state.window, WM_MENUSELECT, MAKEWPARAM(ID_APPLY_BASE, MF_HILITE), 1);
        UpdateWindow(state.window);
        // GetWindowRgn copies into a region that must already exist, so an empty one is made
        // first. The copy belongs to the test and is deleted below.
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        ASSERT_NE(ERROR, GetWindowRgn(state.window, region)) << rectText(c.rect);
        RECT box{};
        GetRgnBox(region, &box);
        RECT whole{0, 0, c.rect.right - c.rect.left, c.rect.bottom - c.rect.top};
        EXPECT_EQ(whole, box) << "region box of " << rectText(c.rect);
        for (POINT p : c.inside)
            EXPECT_TRUE(PtInRegion(region, p.x, p.y)) << rectText(c.rect) << ": " << p.x << "," << p.y;
        for (POINT p : c.outside)
            EXPECT_FALSE(PtInRegion(region, p.x, p.y)) << rectText(c.rect) << ": " << p.x << "," << p.y;
        DeleteObject(region);
        EXPECT_EQ(c.rect, windowRect(state.window));
        EXPECT_TRUE(IsWindowVisible(state.window));
        SendMessageA(state.window, WM_MENUSELECT, MAKEWPARAM(ID_APPLY_BASE + 1, MF_HILITE), 1);
        EXPECT_FALSE(IsWindowVisible(state.window)) << "an entry beyond the list shows nothing";
    }
}

// A guarded call that fails while a message is handled: the paint of a window that is gone.
void failNextPaint(AppState& state, HWND realWindow)
{
    // The message still goes to the real window, so its procedure runs, but the handler works with
    // a handle that names no window and its guarded call fails. The failure does not come out of
    // SendMessageA; it is kept for takeAbandonReason(). The real handle is put back at once
    // because callers go on using state.window.
    state.window = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x7ffe));
    SendMessageA(realWindow, WM_PAINT, 0, 0);
    state.window = realWindow;
}

TEST(Failure, AFailedGuardedCallEndsTheRunThroughTheEntry)
{
    AppState& state = startedApp();
    // With a placement stored there is something to save, which gives weight to the later check
    // that no Tarnwick.cfg was written.
    store(state, "Kept", {1, 2, 3, 4});
    HWND window = state.window;
    failNextPaint(state, window);
    EXPECT_TRUE(runAbandoned());
    WPARAM code = 99;
    // quitPosted() also takes the quit message out of the queue. The later check that WM_CLOSE
    // posts none depends on this.
    EXPECT_TRUE(quitPosted(&code)) << "the loop is asked to end";
    std::exception_ptr reason = takeAbandonReason();
    // Rethrowing an empty exception_ptr is undefined, so the test stops here if no reason was
    // kept.
    ASSERT_TRUE(reason);
    try {
        std::rethrow_exception(reason);
    } catch (const Win32Error& error) {
        EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE), error.code);
    } catch (...) {
        ADD_FAILURE() << "not a Win32Error";
    }
    EXPECT_EQ(systemErrorText(ERROR_INVALID_WINDOW_HANDLE), errorReportText(reason));
    EXPECT_FALSE(systemErrorText(ERROR_INVALID_WINDOW_HANDLE).empty());

    // Nothing is acted on any more: neither WM_CLOSE nor the end of the session saves, and the
    // window stays.
    EXPECT_EQ(0, SendMessageA(window, WM_CLOSE, 0, 0));
    // Even an abandoned run answers 1, so it does not hold up the end of the session.
    EXPECT_EQ(1, SendMessageA(window, WM_QUERYENDSESSION, 0, 0));
    EXPECT_FALSE(test::fileExists("Tarnwick.cfg"));
    EXPECT_FALSE(quitPosted());
    EXPECT_TRUE(IsWindow(window));

    const DWORD unknownCode = 0x2fffffff;
    // The fallback text with the decimal number is used only when the system has no message for
    // the code, so the check is skipped on a machine that does have one.
    if (systemErrorText(unknownCode).empty()) {
        EXPECT_EQ("Tarnwick failed with system error 805306367.",
                  errorReportText(std::make_exception_ptr(Win32Error{unknownCode})));
    }
    EXPECT_EQ("Tarnwick ran out of memory.", errorReportText(std::make_exception_ptr(std::bad_alloc())));
    EXPECT_EQ("Tarnwick met an unexpected error.", errorReportText(std::make_exception_ptr(LookupFailure{})));
}

// A popup menu and a dialog each run a message loop of their own inside the call that opens them.
// A failure in a handler has to end that inner loop too, or showPopup and dispatchCommand would
// never return.
TEST(Failure, OpenPopupAndDialogCloseWhenAHandlerFails)
{
    AppState& state = startedApp();
    HWND window = state.window;
    {
        MessageWatch watch([&](const CWPRETSTRUCT& message) {
            if (message.hwnd == window && message.message == WM_ENTERMENULOOP)
                failNextPaint(state, window);
        });
        showPopup(state); // returns only when the popup has closed
    }
    EXPECT_TRUE(runAbandoned());
    // Takes the first quit message out of the queue, so the check at the end can only be met by
    // the failure in the dialog.
    EXPECT_TRUE(quitPosted());

    // Begins a new run after the abandoned one. The state and window taken at the top stay in use,
    // so startedApp() has to hand back the same ones.
    startedApp();
    TestWindow target("Target", {0, 0, 100, 100});
    state.target = target.handle();
    {
        MessageWatch watch([&](const CWPRETSTRUCT& message) {
            // The watch sees a message after its window has handled it, so the name set here is
            // not overwritten by the dialog's own setup. With a name filled in, a dialog that
            // closed as if confirmed would store a placement, and the check for an empty list
            // would catch it.
            if (message.message == WM_INITDIALOG) {
                SetDlgItemTextA(message.hwnd, IDC_NAME, "Never stored");
                failNextPaint(state, window);
            }
        });
        dispatchCommand(state, ID_STORE); // returns only when the dialog has closed
    }
    EXPECT_TRUE(runAbandoned());
    EXPECT_TRUE(state.placements.empty());
    EXPECT_TRUE(quitPosted());
}

} // namespace
} // namespace tarnwick

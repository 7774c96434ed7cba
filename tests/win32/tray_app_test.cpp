// The started program's window procedure: its routing table, the tray events, the dialogs, the
// command dispatch, the preview frame and how a failure inside a handler ends the run.
#include "win32_test_support.h"

#include "app/commands.h"
#include "app/dialogs.h"
#include "app/main.h"
#include "app/tray.h"
#include "resources/resource.h"
#include "settings/settings_table.h"
#include "stores/placement_menus.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tarnwick {
namespace {

using test::DialogAction;
using test::MessageWatch;
using test::rectText;
using test::startedApp;
using test::TestWindow;
using test::windowRect;

void store(AppState& state, const std::string& name, const RECT& rect)
{
    appendPlacement(state.placements, Placement{name, rect});
    addPlacementEntries(state, static_cast<int>(state.placements.size()) - 1);
}

LRESULT tray(AppState& state, LPARAM mouse)
{
    return SendMessageA(state.window, WM_TRAYNOTIFY, 1, mouse);
}

bool quitPosted(WPARAM* code = nullptr)
{
    MSG message;
    if (!PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        return false;
    if (code)
        *code = message.wParam;
    return true;
}

// Runs the popup and feeds it one key each time it reports a highlighted item; records what
// each highlight did to the preview frame.
struct Highlight {
    UINT item;
    bool frameVisible;
    RECT frame;
};

std::vector<Highlight> runPopup(AppState& state, std::vector<UINT> keys)
{
    std::vector<Highlight> seen;
    std::size_t next = 0;
    auto press = [&] {
        UINT key = next < keys.size() ? keys[next++] : VK_ESCAPE;
        PostMessageA(state.window, WM_KEYDOWN, key, 0);
    };
    MessageWatch watch([&](const CWPRETSTRUCT& message) {
        if (message.hwnd != state.window)
            return;
        if (message.message == WM_ENTERMENULOOP)
            press();
        if (message.message == WM_MENUSELECT && message.lParam != 0) {
            seen.push_back(
                {LOWORD(message.wParam), IsWindowVisible(state.window) != FALSE, windowRect(state.window)});
            press();
        }
    });
    showPopup(state);
    return seen;
}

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
    std::vector<std::unique_ptr<TestWindow>> windows; // a new window each time, so each is a new target
    for (const Case& c : cases) {
        windows.push_back(std::make_unique<TestWindow>(std::string(c.titleLength, 't')));
        TestWindow& window = *windows.back();
        SetForegroundWindow(window.handle());
        tray(state, WM_MOUSEMOVE);
        EXPECT_EQ(window.handle(), state.target);
        EXPECT_EQ(c.tip, std::string(state.trayIcon->szTip)) << "title of " << c.titleLength;
        EXPECT_EQ(std::string(c.titleLength, 't'), state.currentName);
    }
    EXPECT_EQ(63u, tooltipText(std::string(44, 'x')).size());
    EXPECT_EQ("Store: " + std::string(120, 'n'), storeItemText(std::string(120, 'n')));
    EXPECT_EQ("Store: " + std::string(120, 'n'), storeItemText(std::string(121, 'n')));
    EXPECT_EQ("Store: ", storeItemText(""));
}

TEST(Tray, PopupShowsTheStoreItemAndGraysItForAFullList)
{
    AppState& state = startedApp();
    for (std::size_t length : {120u, 121u}) {
        state.currentName = std::string(length, 'n');
        char text[200] = {};
        UINT storeState = 0;
        MessageWatch watch([&](const CWPRETSTRUCT& message) {
            if (message.hwnd == state.window && message.message == WM_ENTERMENULOOP) {
                GetMenuStringA(state.popupMenu, ID_STORE, text, sizeof text, MF_BYCOMMAND);
                storeState = GetMenuState(state.popupMenu, ID_STORE, MF_BYCOMMAND);
                PostMessageA(state.window, WM_CANCELMODE, 0, 0);
            }
        });
        showPopup(state);
        EXPECT_EQ("Store: " + std::string(120, 'n'), std::string(text)) << "name of " << length;
        EXPECT_EQ(0u, storeState & MF_GRAYED);
        EXPECT_EQ(state.window, GetForegroundWindow()) << "the popup's owner comes to the foreground";
    }
    for (int i = 0; i < menuPlacementLimit; ++i)
        appendPlacement(state.placements, Placement{"p", {0, 0, 1, 1}});
    UINT storeState = 0;
    MessageWatch watch([&](const CWPRETSTRUCT& message) {
        if (message.hwnd == state.window && message.message == WM_ENTERMENULOOP) {
            storeState = GetMenuState(state.popupMenu, ID_STORE, MF_BYCOMMAND);
            PostMessageA(state.window, WM_CANCELMODE, 0, 0);
        }
    });
    showPopup(state);
    EXPECT_NE(0u, storeState & MF_GRAYED) << "Store is grayed while 1000 placements are held";
    state.placements.clear();
}

TEST(Tray, CaptureIgnoresOwnWindowAndSameTargetAndTakesANullForeground)
{
    AppState& state = startedApp();
    TestWindow first("First window");
    SetForegroundWindow(first.handle());
    tray(state, WM_MOUSEMOVE);
    ASSERT_EQ(first.handle(), state.target);

    // The same target again: even a changed title is not taken.
    SetWindowTextA(first.handle(), "Renamed");
    tray(state, WM_MOUSEMOVE);
    EXPECT_EQ("First window", state.currentName);
    EXPECT_EQ("Tarnwick - store [First window]", std::string(state.trayIcon->szTip));

    // The program's own window in front changes nothing.
    SetForegroundWindow(state.window);
    ASSERT_EQ(state.window, GetForegroundWindow());
    tray(state, WM_MOUSEMOVE);
    EXPECT_EQ(first.handle(), state.target);
    EXPECT_EQ("First window", state.currentName);

    // No window in front, after a target was taken: the null window becomes the target.
    SetForegroundWindow(GetDesktopWindow());
    if (GetForegroundWindow() != nullptr)
        GTEST_SKIP() << "the desktop always keeps a window in front";
    tray(state, WM_MOUSEMOVE);
    EXPECT_EQ(nullptr, state.target);
    EXPECT_EQ("", state.currentName);
    EXPECT_EQ("Tarnwick - store []", std::string(state.trayIcon->szTip));
}

TEST(WindowProc, RoutesTrayEvents)
{
    AppState& state = startedApp();
    TestWindow target("Editor", {200, 150, 600, 450});
    TestWindow other("Other");
    store(state, "editor", {10, 10, 110, 110});
    store(state, "Editor", {20, 30, 420, 330});
    store(state, "Editor", {0, 0, 50, 50});

    SetForegroundWindow(target.handle());
    EXPECT_EQ(0, tray(state, WM_MOUSEMOVE));
    EXPECT_EQ(target.handle(), state.target);

    SetForegroundWindow(other.handle());
    EXPECT_EQ(0, tray(state, WM_LBUTTONDOWN));
    EXPECT_EQ(target.handle(), GetForegroundWindow()) << "a left click activates the target";

    EXPECT_EQ(0, tray(state, WM_LBUTTONDBLCLK));
    EXPECT_EQ((RECT{20, 30, 420, 330}), windowRect(target.handle()))
        << "double click applies the first exact name";

    // Other mouse messages change nothing.
    SetForegroundWindow(other.handle());
    for (LPARAM mouse : {WM_RBUTTONUP, WM_LBUTTONUP, WM_MBUTTONDOWN, WM_RBUTTONDBLCLK, 0x0400}) {
        EXPECT_EQ(0, tray(state, mouse)) << "lParam " << mouse;
        EXPECT_EQ(target.handle(), state.target);
        EXPECT_EQ(other.handle(), GetForegroundWindow()) << "lParam " << mouse;
    }
    EXPECT_EQ(3u, state.placements.size());
}

TEST(WindowProc, RoutesSavingClosingMenuAndPaintMessages)
{
    AppState& state = startedApp();
    store(state, "Editor", {10, 20, 810, 620});

    EXPECT_EQ(1, SendMessageA(state.window, WM_QUERYENDSESSION, 0, 0));
    EXPECT_EQ("br: (810,620)\r\nname: Editor\r\ntl: (10,20)\r\n", test::readBytes("Tarnwick.cfg"));
    EXPECT_FALSE(quitPosted()) << "the end of a session does not end the loop";

    store(state, "Mail", {0, 0, 640, 480});
    EXPECT_EQ(0, SendMessageA(state.window, WM_CLOSE, 0, 0));
    WPARAM code = 99;
    EXPECT_TRUE(quitPosted(&code)) << "WM_CLOSE asks the loop to end";
    EXPECT_EQ(0u, code);
    EXPECT_TRUE(IsWindow(state.window)) << "WM_CLOSE does not destroy the window";
    EXPECT_EQ("br: (810,620)\r\nbr: (640,480)\r\nname: Editor\r\nname: Mail\r\ntl: (10,20)\r\ntl: (0,0)\r\n",
              test::readBytes("Tarnwick.cfg"));

    EXPECT_EQ(0, SendMessageA(state.window, WM_MENUSELECT, MAKEWPARAM(50001, MF_HILITE), 1));
    EXPECT_TRUE(IsWindowVisible(state.window));
    EXPECT_EQ(0, SendMessageA(state.window, WM_EXITMENULOOP, 0, 0));
    EXPECT_FALSE(IsWindowVisible(state.window));

    EXPECT_EQ(0, SendMessageA(state.window, WM_COMMAND, ID_REMOVE, 0));
    EXPECT_EQ(0, SendMessageA(state.window, WM_PAINT, 0, 0));
    EXPECT_EQ(0, SendMessageA(state.window, WM_USER + 7, 1, 2))
        << "other messages go to the default handling";
    EXPECT_EQ(2u, state.placements.size());
}

TEST(Dispatch, OrderAndRanges)
{
    struct Case {
        WPARAM wParam;
        std::size_t placementsLeft;
        RECT targetRect;
    };
    const RECT untouched{200, 150, 600, 450};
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
    SendMessageA(state.window, WM_COMMAND, 49001, 0);
    EXPECT_EQ("A", state.placements.at(0).name) << "49001 removes position 1 only";
}

TEST(StoreDialog, ResultsAndEffects)
{
    struct Case {
        DialogAction action;
        const char* typed;
        std::size_t stored;
        std::string nameAfter;
    };
    static const std::string tooLong(130, 'x');
    const Case cases[] = {
        {DialogAction::ok, "Desk left", 1, "Desk left"},
        {DialogAction::ok, "", 1, "Before"},
        {DialogAction::cancelButton, "Typed", 0, "Before"},
        {DialogAction::escape, "Typed", 0, "Before"},
        {DialogAction::closeBox, "Typed", 0, "Before"},
        {DialogAction::ok, tooLong.c_str(), 1, std::string(127, 'x')},
    };
    for (const Case& c : cases) {
        AppState& state = startedApp();
        TestWindow target("Before", {10, 20, 650, 500});
        state.target = target.handle();
        state.currentName = "Before";
        std::string caption = test::driveNextDialog(
            c.action, c.typed, [&] { SendMessageA(state.window, WM_COMMAND, ID_STORE, 0); });
        EXPECT_EQ("Store (10,20) 640x480", caption);
        EXPECT_EQ(c.nameAfter, state.currentName);
        ASSERT_EQ(c.stored, state.placements.size()) << "typed \"" << c.typed << "\"";
        RECT expected{10, 20, 650, 500};
        EXPECT_EQ(expected, state.targetRect);
        if (c.stored) {
            EXPECT_EQ(c.nameAfter, state.placements[0].name);
            EXPECT_EQ(expected, state.placements[0].rect);
            EXPECT_EQ(ID_APPLY_BASE, GetMenuItemID(state.popupMenu, 0));
            EXPECT_EQ(ID_REMOVE_BASE, GetMenuItemID(state.removeMenu, 0));
        } else {
            EXPECT_EQ(0, GetMenuItemCount(state.removeMenu));
        }
    }
}

TEST(StoreDialog, ResultCodes)
{
    struct Case {
        DialogAction action;
        INT_PTR result;
    };
    for (Case c : {Case{DialogAction::ok, 1}, Case{DialogAction::cancelButton, 2},
                   Case{DialogAction::escape, 2}, Case{DialogAction::closeBox, 0}}) {
        AppState& state = startedApp();
        INT_PTR result = -5;
        test::driveNextDialog(c.action, nullptr, [&] {
            result =
                DialogBoxParamA(state.instance, MAKEINTRESOURCEA(IDD_STORE), nullptr, storeDialogProc, 0);
        });
        EXPECT_EQ(c.result, result);
    }
}

TEST(StoreDialog, CaptionKeepsSignsAndATargetThatIsGoneKeepsTheOldRectangle)
{
    AppState& state = startedApp();
    TestWindow target("Left monitor", {-300, -40, -20, 200});
    state.target = target.handle();
    std::string caption =
        test::driveNextDialog(DialogAction::cancelButton, nullptr, [&] { dispatchCommand(state, ID_STORE); });
    EXPECT_EQ("Store (-300,-40) 280x240", caption);

    state.target = nullptr;
    state.targetRect = {10, 20, -30, 50};
    caption = test::driveNextDialog(DialogAction::ok, "Back", [&] { dispatchCommand(state, ID_STORE); });
    EXPECT_EQ("Store (10,20) -40x30", caption);
    ASSERT_EQ(1u, state.placements.size());
    EXPECT_EQ(-30, state.placements[0].rect.right);
    EXPECT_EQ("Store (-4,-4) 1288x1032", storeCaption({-4, -4, 1284, 1028}));
}

TEST(StoreDialog, StoringOneNameTwiceGivesTwoPlacements)
{
    AppState& state = startedApp();
    TestWindow target("Twice", {0, 0, 300, 200});
    state.target = target.handle();
    for (int i = 0; i < 2; ++i)
        test::driveNextDialog(DialogAction::ok, "Same", [&] { dispatchCommand(state, ID_STORE); });
    ASSERT_EQ(2u, state.placements.size());
    EXPECT_EQ(state.placements[0].name, state.placements[1].name);
    EXPECT_EQ(2, GetMenuItemCount(state.removeMenu));
    EXPECT_EQ(ID_APPLY_BASE + 1, GetMenuItemID(state.popupMenu, 0));
}

TEST(AboutBox, ClosesOnOkEscapeAndCloseBox)
{
    for (DialogAction action : {DialogAction::ok, DialogAction::escape, DialogAction::closeBox}) {
        AppState& state = startedApp();
        std::string caption =
            test::driveNextDialog(action, nullptr, [&] { dispatchCommand(state, ID_ABOUT); });
        EXPECT_EQ("Tarnwick", caption);
        EXPECT_EQ(nullptr, FindWindowA("#32770", "Tarnwick")) << "no About box is left open";
    }
}

TEST(Preview, FollowsTheHighlightedApplyEntryAndHidesWhenTheMenuCloses)
{
    AppState& state = startedApp();
    store(state, "Large", {100, 50, 900, 650});
    store(state, "Left", {-200, 10, -50, 110});
    // Down: Left (50001), down: Large (50000), down: Remove, then Escape closes the popup.
    std::vector<Highlight> seen = runPopup(state, {VK_DOWN, VK_DOWN, VK_DOWN});
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(50001u, seen[0].item);
    EXPECT_TRUE(seen[0].frameVisible);
    EXPECT_EQ((RECT{-200, 10, -50, 110}), seen[0].frame);
    EXPECT_EQ(50000u, seen[1].item);
    EXPECT_TRUE(seen[1].frameVisible);
    EXPECT_EQ((RECT{100, 50, 900, 650}), seen[1].frame);
    EXPECT_EQ(3u, seen[2].item) << "a submenu's holder is reported by its position";
    EXPECT_FALSE(seen[2].frameVisible) << "the Remove holder shows no frame";
    EXPECT_FALSE(IsWindowVisible(state.window)) << "closing the popup hides the frame";
}

TEST(Preview, RingIsTwoPixelsWideAndSmallPlacementsShowWhatFits)
{
    struct Case {
        RECT rect;
        std::vector<POINT> inside, outside;
    };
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
        SendMessageA(state.window, WM_MENUSELECT, MAKEWPARAM(ID_APPLY_BASE, MF_HILITE), 1);
        UpdateWindow(state.window);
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
    state.window = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x7ffe));
    SendMessageA(realWindow, WM_PAINT, 0, 0);
    state.window = realWindow;
}

TEST(Failure, AFailedGuardedCallEndsTheRunThroughTheEntry)
{
    AppState& state = startedApp();
    store(state, "Kept", {1, 2, 3, 4});
    HWND window = state.window;
    failNextPaint(state, window);
    EXPECT_TRUE(runAbandoned());
    WPARAM code = 99;
    EXPECT_TRUE(quitPosted(&code)) << "the loop is asked to end";
    std::exception_ptr reason = takeAbandonReason();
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
    EXPECT_EQ(1, SendMessageA(window, WM_QUERYENDSESSION, 0, 0));
    EXPECT_FALSE(test::fileExists("Tarnwick.cfg"));
    EXPECT_FALSE(quitPosted());
    EXPECT_TRUE(IsWindow(window));

    const DWORD unknownCode = 0x2fffffff;
    if (systemErrorText(unknownCode).empty()) {
        EXPECT_EQ("Tarnwick failed with system error 805306367.",
                  errorReportText(std::make_exception_ptr(Win32Error{unknownCode})));
    }
    EXPECT_EQ("Tarnwick ran out of memory.", errorReportText(std::make_exception_ptr(std::bad_alloc())));
    EXPECT_EQ("Tarnwick met an unexpected error.", errorReportText(std::make_exception_ptr(LookupFailure{})));
}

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
    EXPECT_TRUE(quitPosted());

    startedApp();
    TestWindow target("Target", {0, 0, 100, 100});
    state.target = target.handle();
    {
        MessageWatch watch([&](const CWPRETSTRUCT& message) {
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

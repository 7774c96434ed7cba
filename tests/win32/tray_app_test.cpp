// The started program's window procedure: its routing table, the tray events, the dialogs, the
// command dispatch, the preview frame and how a failure inside a handler ends the run.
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
#include "win32_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace tarnwick {
namespace {

using test::DialogAction;
using test::ForeignWindow;
using test::MessageWatch;
using test::rectText;
using test::startedApp;
using test::TestWindow;
using test::windowRect;

// Adds a placement through storePlacement, with no Store box. The placement also gets its entries
// in the menus, but nothing is written to the settings file: a test that needs the file has to
// save or send a message that saves.
void store(AppState& state, const std::string& name, const RECT& rect)
{
    storePlacement(state, Placement{name, rect});
}

// Where the tests' tray icon is: over no window of theirs.
constexpr POINT iconSpot{1270, 1014};

// Puts the pointer at `spot` and makes it the position of the current message, as it is when
// the shell sends the icon's callback.
void pointerAt(POINT spot)
{
    // SetCursorPos alone does not change what GetMessagePos reports. The empty message posted to
    // this thread's own queue is stamped with the new pointer position, and pumping it makes that
    // position current. A message that is sent rather than posted keeps it, so the callback sent
    // next sees this spot.
    SetCursorPos(spot.x, spot.y);
    PostMessageA(nullptr, WM_NULL, 0, 0);
    test::pumpMessages();
}

// The icon's callback with the pointer on the icon.
LRESULT tray(AppState& state, LPARAM mouse)
{
    pointerAt(iconSpot);
    // Sent, not posted: the window procedure has finished when this returns, so a test can check
    // the captured target on the next line.
    return SendMessageA(state.window, WM_TRAYNOTIFY, 1, mouse);
}

// Takes a pending quit message out of the queue, so a second call answers false until another one
// is posted. The removal matters: a quit message left behind would end the next modal loop a test
// enters. Without a quit message `code` stays untouched, which is why callers start it at 99 to
// tell a real exit code of 0 from none.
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
    // The low word of WM_MENUSELECT's wParam: a command ID for a plain entry, but the zero-based
    // position for an entry that opens a submenu.
    UINT item;
    bool frameVisible;
    RECT frame;
};

// Opening a popup blocks until it closes, so the keys have to be posted from inside its loop.
// Entering the loop posts the first key and each reported highlight posts the next. With {VK_DOWN,
// VK_RETURN}, Down is posted on entry and Return once Down has highlighted an entry. When the keys
// run out Escape is posted instead, so that the popup closes and `open` returns.
std::vector<Highlight> runPopupWith(AppState& state, std::vector<UINT> keys,
                                    const std::function<void()>& open)
{
    std::vector<Highlight> seen;
    std::size_t next = 0;
    auto press = [&] {
        UINT key = next < keys.size() ? keys[next++] : VK_ESCAPE;
        PostMessageA(state.window, WM_KEYDOWN, key, 0);
    };
    // CWPRETSTRUCT describes a message whose window procedure has already returned. The preview
    // frame has therefore been placed or hidden for this highlight by the time its visibility and
    // rectangle are read below.
    MessageWatch watch([&](const CWPRETSTRUCT& message) {
        if (message.hwnd != state.window)
            return;
        if (message.message == WM_ENTERMENULOOP)
            press();
        // A menu that closes sends one more WM_MENUSELECT, with no menu handle in lParam. Skipping
        // it keeps a false highlight out of the record and a stray key out of the queue.
        if (message.message == WM_MENUSELECT && message.lParam != 0) {
            seen.push_back(
                {LOWORD(message.wParam), IsWindowVisible(state.window) != FALSE, windowRect(state.window)});
            press();
        }
    });
    open();
    return seen;
}

std::vector<Highlight> runPopup(AppState& state, std::vector<UINT> keys)
{
    return runPopupWith(state, std::move(keys), [&] { showPopup(state); });
}

// The tooltip holds at most 63 characters: 18 for the text up to the opening bracket, 44 of the
// title and 1 for the closing bracket. A title of 45 is cut to 44 and the bracket survives. The
// Store item cuts the name at 120. Both limits are for display; currentName keeps the whole title.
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
    // Length 0 checks that a window in front is captured even when its title is empty, which
    // leaves the brackets empty. Lengths 44 and 45 lie on both sides of the cut.
    for (const Case& c : cases) {
        windows.push_back(std::make_unique<ForeignWindow>(std::string(c.titleLength, 't')));
        ForeignWindow& window = *windows.back();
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

// The fixed items as the open popup shows them: the Store item's text, and which are grayed.
struct PopupItems {
    std::string text;
    bool grayed;
    bool removeGrayed;
};

bool isGrayed(HMENU menu, UINT command)
{
    // For an item the menu does not contain, GetMenuState returns -1, which has every bit set, so
    // such an item reads as grayed too.
    return (GetMenuState(menu, command, MF_BYCOMMAND) & MF_GRAYED) != 0;
}

// Reads the items while the popup is open, because showPopup returns only after it has closed. The
// cancel message is posted, not sent, so that the menu's loop picks it up once it is running. If
// the loop is never entered, the result is an empty text with both flags false.
PopupItems popupItems(AppState& state)
{
    PopupItems items{"", false, false};
    MessageWatch watch([&](const CWPRETSTRUCT& message) {
        if (message.hwnd == state.window && message.message == WM_ENTERMENULOOP) {
            // Roomy enough for the longest text expected: the 7 characters of "Store: ", a name of
            // 120 with every character doubled as an escaped ampersand would be, and the
            // terminator make 248.
            char text[300] = {};
            GetMenuStringA(state.popupMenu, ID_STORE, text, sizeof text, MF_BYCOMMAND);
            items = {text, isGrayed(state.popupMenu, ID_STORE), isGrayed(state.popupMenu, ID_REMOVE)};
            PostMessageA(state.window, WM_CANCELMODE, 0, 0);
        }
    });
    showPopup(state);
    return items;
}

// The item is grayed for three reasons: no target yet, a target whose window has been destroyed
// since, and a list that has reached menuPlacementLimit. The text shows the current name in each
// case, so that graying never hides what would have been stored.
TEST(Tray, PopupShowsTheStoreItemAndGraysItWithoutALiveTargetOrRoom)
{
    TestWindow live("Live");
    // Makes a handle that was once valid and no longer names a window. The target can end up like
    // this when its program closes between the hover and the popup. STATIC is a system class, so
    // no class has to be registered first.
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
    const Case cases[] = {
        {std::string(120, 'n'), live.handle(), 0, "Store: " + std::string(120, 'n'), false},
        {std::string(121, 'n'), live.handle(), 0, "Store: " + std::string(120, 'n'), false},
        // Shown as typed: no underlined letter, no tab column.
        {"Q&A\tNotes", live.handle(), 0, "Store: Q&&A Notes", false},
        {"Before any hover", nullptr, 0, "Store: Before any hover", true},
        {"Closed since", closed, 0, "Store: Closed since", true},
        {"Full list", live.handle(), menuPlacementLimit, "Store: Full list", true},
    };
    for (const Case& c : cases) {
        AppState& state = startedApp();
        state.currentName = c.name;
        state.target = c.target;
        for (int i = 0; i < c.placements; ++i)
            state.placements.add(Placement{"p", {0, 0, 1, 1}});
        PopupItems item = popupItems(state);
        EXPECT_EQ(c.text, item.text) << c.name;
        EXPECT_EQ(c.grayed, item.grayed) << c.name;
        EXPECT_EQ(state.window, GetForegroundWindow()) << "the popup's owner comes to the foreground";
        // ID_STORE can reach the dispatcher without the menu, so the command has to refuse by
        // itself in the cases where the item is grayed. driveNextDialog returns an empty caption
        // when no dialog has opened.
        if (c.grayed) {
            std::string caption =
                test::driveNextDialog(DialogAction::ok, "Never", [&] { dispatchCommand(state, ID_STORE); });
            EXPECT_EQ("", caption) << c.name << ": the Store command opens no dialog either";
            EXPECT_EQ(static_cast<std::size_t>(c.placements), state.placements.size()) << c.name;
        }
        state.placements.clear();
    }
}

// The foreground window once it has stayed the same for a while: Wine hands the activation on
// asynchronously.
HWND settledForeground()
{
    // Samples every 20 ms and settles after ten equal readings in a row, about 200 ms; a change
    // starts the count again. After 3000 ms it gives up and returns the last window seen, settled
    // or not, so callers compare the result. The pumping lets windows of this thread handle their
    // own activation messages meanwhile.
    HWND seen = GetForegroundWindow();
    for (int stable = 0, waited = 0; stable < 10 && waited < 3000; waited += 20) {
        Sleep(20);
        test::pumpMessages();
        HWND now = GetForegroundWindow();
        stable = now == seen ? stable + 1 : 0;
        seen = now;
    }
    return seen;
}

// Activates `window` until it stays in front (a window of another process may take the activation
// back for a moment); returns the window in front then.
HWND bringToFront(HWND window)
{
    // Tries up to five times, and each try waits for the foreground to settle. The result can
    // still be another window or null, so tests assert on it before they rely on the order of the
    // windows.
    HWND front = nullptr;
    for (int tries = 0; tries < 5 && front != window; ++tries) {
        SetForegroundWindow(window);
        front = settledForeground();
    }
    return front;
}

// Guards against skipping the capture when the handle has not changed: the name and the tooltip
// have to follow a new title of the same window.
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

// Moves another process's window away from where a test expects it next.
void moveAway(HWND window)
{
    // SetWindowPos takes a position and a size, so 700,600 with 300 by 200 gives the rectangle
    // ending at 1000,800. The window belongs to another process, so the move is awaited before
    // anyone reads the rectangle. SWP_NOACTIVATE leaves the foreground window as it was for the
    // next hover.
    SetWindowPos(window, nullptr, 700, 600, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    test::awaitWindowRect(window, {700, 600, 1000, 800});
}

// The two placements get different rectangles because the window is moved between the stores:
// "Editor" keeps {100,80,500,380} and "Work" gets {700,600,1000,800}. If a typed name replaced the
// current name, the double click would pick "Work" and leave the window where it already stands.
TEST(Names, DoubleClickAppliesThePlacementOfTheTitleAndNotANameTypedInTheStoreBox)
{
    AppState& state = startedApp();
    ForeignWindow editor("Editor", {100, 80, 500, 380});
    tray(state, WM_MOUSEMOVE);
    ASSERT_EQ(editor.handle(), state.target);
    // An empty name box confirmed with OK stores the placement under the current name, here the
    // title "Editor".
    test::driveNextDialog(DialogAction::ok, "", [&] { dispatchCommand(state, ID_STORE); });
    moveAway(editor.handle());
    test::driveNextDialog(DialogAction::ok, "Work", [&] { dispatchCommand(state, ID_STORE); });
    ASSERT_EQ(2u, state.placements.size());
    EXPECT_EQ("Editor", state.placements[0].name);
    EXPECT_EQ("Work", state.placements[1].name);
    EXPECT_EQ("Editor", state.currentName) << "a typed name names that placement only";
    EXPECT_EQ("Store: Editor", popupItems(state).text);

    tray(state, WM_MOUSEMOVE);
    tray(state, WM_LBUTTONDBLCLK);
    EXPECT_EQ((RECT{100, 80, 500, 380}), test::awaitWindowRect(editor.handle(), {100, 80, 500, 380}))
        << "the placement stored under the title";

    // A title that changed since the last hover is read again.
    store(state, "Report - Final", {40, 50, 440, 350});
    // The title changes after "Report - Final" was stored, and the hover that follows has to read
    // it. With the old name the double click would look up "Editor" and leave the window at
    // {100,80,500,380}.
    SetWindowTextA(editor.handle(), "Report - Final");
    tray(state, WM_MOUSEMOVE);
    tray(state, WM_LBUTTONDBLCLK);
    EXPECT_EQ((RECT{40, 50, 440, 350}), test::awaitWindowRect(editor.handle(), {40, 50, 440, 350}));
}

// The settings file holds one value per line, so a title is tidied before it becomes a placement's
// name: blanks at both ends are dropped and each line break character turns into a space, which
// makes "Two\r\nLines" into "Two  Lines" with two spaces. The current name stays raw, so the
// lookup has to allow for that difference or the double click would find nothing.
TEST(Names, ANameFromATitleSurvivesTheFileAndTheDoubleClickStillFindsIt)
{
    struct Case {
        std::string title, name;
    };
    const Case cases[] = {
        {"  Spaced", "Spaced"},
        {"Two\r\nLines", "Two  Lines"},
        {"\tTabbed ", "Tabbed"},
    };
    for (const Case& c : cases) {
        AppState& state = startedApp();
        ForeignWindow window("Named later", {100, 80, 500, 380});
        SetWindowTextA(window.handle(), c.title.c_str());
        tray(state, WM_MOUSEMOVE);
        ASSERT_EQ(c.title, state.currentName) << "the current name is the title as read";
        test::driveNextDialog(DialogAction::ok, "", [&] { dispatchCommand(state, ID_STORE); });
        EXPECT_EQ("br: (500,380)\r\nname: " + c.name + "\r\ntl: (100,80)\r\n",
                  test::readBytes("Tarnwick.cfg"))
            << "from \"" << c.title << "\"";

        // As after a restart: the placements come from the file.
        while (!state.placements.empty())
            removePlacement(state, 0);
        // loadSettings fills the settings table from the file and loadPlacements builds the list
        // from the table. Both have to be empty first, or the checks below could pass on what was
        // still in memory. removePlacement does not save, so the file still holds the placement
        // when it is loaded.
        test::clearSettings();
        ASSERT_TRUE(loadSettings(settingsTable(), "Tarnwick.cfg"));
        loadPlacements(state);
        ASSERT_EQ(1u, state.placements.size());
        EXPECT_EQ(c.name, state.placements[0].name);

        moveAway(window.handle());
        tray(state, WM_MOUSEMOVE);
        tray(state, WM_LBUTTONDBLCLK);
        EXPECT_EQ((RECT{100, 80, 500, 380}), test::awaitWindowRect(window.handle(), {100, 80, 500, 380}))
            << "from \"" << c.title << "\"";
    }
    // A name in an older file is compared as it reads.
    AppState& state = startedApp();
    // Two spaces inside a name count: neither the title nor the stored name has its inner blanks
    // squeezed together.
    ForeignWindow window("Old  name", {100, 80, 500, 380});
    store(state, "Old  name", {10, 20, 410, 320});
    tray(state, WM_MOUSEMOVE);
    tray(state, WM_LBUTTONDBLCLK);
    EXPECT_EQ((RECT{10, 20, 410, 320}), test::awaitWindowRect(window.handle(), {10, 20, 410, 320}));
}

// The graying follows the list each time the popup opens: grayed with none stored, usable after
// the first Store, grayed again once the entry at position 0 is removed.
TEST(Tray, RemoveIsGrayedWhileNoPlacementIsStored)
{
    AppState& state = startedApp();
    TestWindow target("Removed", {10, 20, 110, 220});
    state.target = target.handle();
    EXPECT_TRUE(popupItems(state).removeGrayed) << "no placement at start";
    test::driveNextDialog(DialogAction::ok, "Only", [&] { dispatchCommand(state, ID_STORE); });
    EXPECT_FALSE(popupItems(state).removeGrayed) << "after a Store";
    dispatchCommand(state, ID_REMOVE_BASE);
    ASSERT_TRUE(state.placements.empty());
    EXPECT_TRUE(popupItems(state).removeGrayed) << "after the last Remove";
}

// From the top, the candidates are the test's own window, then the minimized, untitled and tool
// windows, then "Upper work", "Lower work" and the tray host. In the second case the host is
// raised, but the pointer is over it. Both times the search has to pass over the unsuitable ones
// and stop at "Upper work".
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
        // Starts from a different valid target, so a capture that merely kept the old one would
        // fail here instead of passing unnoticed.
        state.target = lower.handle();
        ASSERT_EQ(c.front, bringToFront(c.front)) << c.what;
        pointerAt(c.pointer);
        // Sent directly because tray() would first move the pointer to the icon and undo the
        // position under test.
        SendMessageA(state.window, WM_TRAYNOTIFY, 1, WM_MOUSEMOVE);
        EXPECT_EQ(upper.handle(), state.target)
            << c.what << ": not a tool window, an untitled or a minimized one";
        EXPECT_EQ("Upper work", state.currentName) << c.what;
        EXPECT_EQ("Tarnwick - store [Upper work]", std::string(state.trayIcon->szTip)) << c.what;
    }
}

// A global key as the system sends it, with the pointer resting at `pointer`.
void hotKey(AppState& state, int id, POINT pointer)
{
    pointerAt(pointer);
    SendMessageA(state.window, WM_HOTKEY, static_cast<WPARAM>(id), 0);
}

// The put-back key follows another rule than the hover: the window in front is taken even with the
// pointer on it, because the pointer plays no part in a key press. When the window in front
// belongs to this process, the key keeps the old target and does not search for the topmost other
// window.
TEST(Keys, PutBackKeyTakesTheWindowInFrontEvenUnderThePointerAndMovesItToItsTitlesPlacement)
{
    AppState& state = startedApp();
    store(state, "Other", {10, 10, 110, 110});
    store(state, "Editor", {40, 50, 440, 350});
    ForeignWindow editor("Editor", {100, 80, 500, 380});
    hotKey(state, applyHotKey, {300, 200}); // the pointer rests on the window
    EXPECT_EQ(editor.handle(), state.target);
    EXPECT_EQ("Editor", state.currentName);
    EXPECT_EQ((RECT{40, 50, 440, 350}), test::awaitWindowRect(editor.handle(), {40, 50, 440, 350}));

    // No placement of that title: nothing moves (the key beeps).
    ForeignWindow unknown("Unknown", {100, 80, 500, 380});
    hotKey(state, applyHotKey, {300, 200});
    EXPECT_EQ(unknown.handle(), state.target);
    // Asked directly, because the key's message does not report whether a placement was found.
    // False means that no placement has the current name.
    EXPECT_FALSE(applyByName(state));
    EXPECT_EQ((RECT{100, 80, 500, 380}), windowRect(unknown.handle()));

    // Tarnwick's own window in front: the target stays, and goes back to its own placement.
    TestWindow own("Own", {600, 100, 800, 300});
    ASSERT_EQ(own.handle(), bringToFront(own.handle()));
    // The last capture made "Unknown" the target, so the editor and its name are put back by hand.
    // "Unknown" lies above the editor among the windows, so a capture that searched as the hover
    // does would be caught by the target check below.
    state.target = editor.handle();
    state.currentName = "Editor";
    SetWindowPos(editor.handle(), nullptr, 700, 600, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    test::awaitWindowRect(editor.handle(), {700, 600, 1000, 800});
    hotKey(state, applyHotKey, {700, 200});
    EXPECT_EQ(editor.handle(), state.target);
    EXPECT_EQ((RECT{40, 50, 440, 350}), test::awaitWindowRect(editor.handle(), {40, 50, 440, 350}));
}

// The open popup's rectangle, read once the menu's loop waits for input; the popup is then
// closed.
RECT popupRect(AppState& state, const std::function<void()>& open)
{
    // Stays all zero when no visible menu window is found, so a popup that did not open shows up
    // as wrong coordinates in the caller.
    RECT rect{};
    MessageWatch watch([&](const CWPRETSTRUCT& message) {
        // WM_ENTERIDLE reaches the owner when a menu or a modal dialog has run out of messages,
        // and by then the menu's window exists and has its place. The popupOpen test leaves out
        // idle messages that come from a dialog.
        if (message.hwnd != state.window || message.message != WM_ENTERIDLE || !state.popupOpen)
            return;
        // "#32768" is the window class Windows gives to its menus. The program holds a menu
        // handle, not this window, so the window has to be looked up.
        if (HWND menu = FindWindowA("#32768", nullptr); menu && IsWindowVisible(menu))
            GetWindowRect(menu, &rect);
        PostMessageA(state.window, WM_CANCELMODE, 0, 0);
    });
    open();
    return rect;
}

TEST(Keys, MenuKeyOpensThePopupAtTheTargetAndTheKeyboardChoosesAnEntry)
{
    AppState& state = startedApp();
    store(state, "Left", {20, 30, 320, 230});
    ForeignWindow target("Target", {300, 200, 700, 500});
    RECT menu = popupRect(state, [&] { hotKey(state, menuHotKey, {500, 350}); });
    EXPECT_EQ(target.handle(), state.target);
    EXPECT_EQ(300, menu.left) << "the popup opens at the target's top-left corner";
    EXPECT_EQ(200, menu.top);
    EXPECT_FALSE(state.popupOpen);

    // Down highlights the entry and frames it; Enter applies it.
    std::vector<Highlight> seen = runPopupWith(state, {VK_DOWN, VK_RETURN}, [&] {
        hotKey(state, menuHotKey, {500, 350});
    });
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(ID_APPLY_BASE, seen[0].item);
    EXPECT_TRUE(seen[0].frameVisible);
    EXPECT_EQ((RECT{20, 30, 320, 230}), seen[0].frame);
    EXPECT_EQ((RECT{20, 30, 320, 230}), test::awaitWindowRect(target.handle(), {20, 30, 320, 230}));

    // While the popup is open, a key does nothing.
    SetWindowPos(target.handle(), nullptr, 300, 200, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE);
    test::awaitWindowRect(target.handle(), {300, 200, 700, 500});
    store(state, "Target", {0, 0, 200, 100});
    // The state is set so that the key would visibly work if it were let through: the current name
    // is "Target", and a placement of that name lies at {0,0,200,100}. The key is sent, not
    // posted, so it is dealt with while the popup is open, and only then is the popup cancelled.
    MessageWatch watch([&](const CWPRETSTRUCT& message) {
        if (message.hwnd == state.window && message.message == WM_ENTERMENULOOP) {
            SendMessageA(state.window, WM_HOTKEY, applyHotKey, 0);
            PostMessageA(state.window, WM_CANCELMODE, 0, 0);
        }
    });
    showPopup(state);
    EXPECT_EQ((RECT{300, 200, 700, 500}), windowRect(target.handle())) << "the put-back key did nothing";
}

// The corner is the target's top-left corner, limited to the work area of its monitor. The right
// and bottom edges of a rectangle lie just outside it, so the largest allowed y is bottom - 1:
// with a bottom of 1000, a window starting at 1010 gives 999. An x of right - 100 is already
// inside and stays.
TEST(Keys, ThePopupCornerStaysInTheTargetsWorkArea)
{
    MONITORINFO monitor{};
    // GetMonitorInfoA fails unless the structure's size is filled in beforehand.
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoA(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT work = monitor.rcWork;
    struct Case {
        RECT window;
        POINT corner;
    };
    const Case cases[] = {
        {{300, 200, 700, 500}, {300, 200}},
        {{-50, -40, 300, 200}, {work.left, work.top}},
        {{work.right - 100, work.bottom + 10, work.right + 300, work.bottom + 300},
         {work.right - 100, work.bottom - 1}},
    };
    for (const Case& c : cases) {
        TestWindow window("Corner", c.window);
        POINT corner = popupCornerForTarget(window.handle());
        EXPECT_EQ(c.corner.x, corner.x) << rectText(c.window);
        EXPECT_EQ(c.corner.y, corner.y) << rectText(c.window);
    }
    // No target: at the pointer.
    SetCursorPos(321, 123);
    POINT corner = popupCornerForTarget(nullptr);
    EXPECT_EQ(321, corner.x);
    EXPECT_EQ(123, corner.y);
}

TEST(WindowProc, RoutesTrayEvents)
{
    AppState& state = startedApp();
    ForeignWindow target("Editor", {200, 150, 600, 450});
    TestWindow other("Other");
    // These three tell the possible lookups apart. A match that ignored case would move the window
    // to {10,10,110,110}, and taking the last match would move it to {0,0,50,50}. The expected
    // {20,30,420,330} needs an exact comparison and the first hit in list order.
    store(state, "editor", {10, 10, 110, 110});
    store(state, "Editor", {20, 30, 420, 330});
    store(state, "Editor", {0, 0, 50, 50});

    SetForegroundWindow(target.handle());
    EXPECT_EQ(0, tray(state, WM_MOUSEMOVE));
    EXPECT_EQ(target.handle(), state.target);

    // Another window goes in front first, so that the click has something to change. The click
    // works on the target already captured and does not capture again, or the target would no
    // longer be the editor.
    SetForegroundWindow(other.handle());
    EXPECT_EQ(0, tray(state, WM_LBUTTONDOWN));
    EXPECT_EQ(target.handle(), settledForeground()) << "a left click activates the target";

    EXPECT_EQ(0, tray(state, WM_LBUTTONDBLCLK));
    EXPECT_EQ((RECT{20, 30, 420, 330}), test::awaitWindowRect(target.handle(), {20, 30, 420, 330}))
        << "double click applies the first exact name";

    // Other mouse messages change nothing.
    SetForegroundWindow(other.handle());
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

    // Answering 1 lets the session end. The save happens in this message, since the process may
    // not get another chance to write.
    EXPECT_EQ(1, SendMessageA(state.window, WM_QUERYENDSESSION, 0, 0));
    EXPECT_EQ("br: (810,620)\r\nname: Editor\r\ntl: (10,20)\r\n", test::readBytes("Tarnwick.cfg"));
    EXPECT_FALSE(quitPosted()) << "the end of a session does not end the loop";

    store(state, "Mail", {0, 0, 640, 480});
    // Handled completely by the program: it saves and posts the quit message. The default handling
    // would destroy the window instead, and the message loop would go on without it.
    EXPECT_EQ(0, SendMessageA(state.window, WM_CLOSE, 0, 0));
    WPARAM code = 99;
    EXPECT_TRUE(quitPosted(&code)) << "WM_CLOSE asks the loop to end";
    EXPECT_EQ(0u, code);
    EXPECT_TRUE(IsWindow(state.window)) << "WM_CLOSE does not destroy the window";
    // Keys come out in alphabetical order, and lines with the same key keep the order of the list.
    // The second br, the second name and the second tl therefore belong together as placement 1.
    EXPECT_EQ("br: (810,620)\r\nbr: (640,480)\r\nname: Editor\r\nname: Mail\r\ntl: (10,20)\r\ntl: (0,0)\r\n",
              test::readBytes("Tarnwick.cfg"));

    // Plays the menu's part without opening one: 50001 is the apply entry at position 1, "Mail",
    // and the 1 in lParam stands for a menu handle, which has to be non-zero. The frame then stays
    // until WM_EXITMENULOOP hides it.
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

// The low word selects the command: from 49000 it removes and from 50000 it applies, with the list
// position added to the base. So 49001 removes "B" and 50001 moves the target to {30,40,330,340}.
// Positions beyond the list, such as 49999 or 50002 with two placements, do nothing. A high word
// of 1 marks something other than a menu choice, so 50000 is ignored there.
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
    // The list has a single entry here, so position 1 does not exist and "A" has to survive. A
    // handler that fell back to the nearest entry would remove it.
    SendMessageA(state.window, WM_COMMAND, 49001, 0);
    EXPECT_EQ("A", state.placements.at(0).name) << "49001 removes position 1 only";
}

// Only OK stores. The typed name loses blanks at both ends and is cut to 127 characters, so 130
// typed give 127 stored; an empty box falls back to the offered title. Cancel, Escape and the
// close box all drop what was typed.
TEST(StoreDialog, ResultsAndEffects)
{
    struct Case {
        DialogAction action;
        const char* typed;
        std::size_t stored;
        std::string storedName;
    };
    static const std::string tooLong(130, 'x');
    const Case cases[] = {
        {DialogAction::ok, "Desk left", 1, "Desk left"},
        {DialogAction::ok, "", 1, "Before"},
        {DialogAction::ok, "  Padded\t", 1, "Padded"},
        {DialogAction::cancelButton, "Typed", 0, ""},
        {DialogAction::escape, "Typed", 0, ""},
        {DialogAction::closeBox, "Typed", 0, ""},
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
        EXPECT_EQ("Before", state.currentName) << "the current name stays the title";
        ASSERT_EQ(c.stored, state.placements.size()) << "typed \"" << c.typed << "\"";
        RECT expected{10, 20, 650, 500};
        // The rectangle is read before the box opens, since the caption already shows it. It is
        // therefore set even when the box is cancelled and nothing gets stored.
        EXPECT_EQ(expected, state.targetRect);
        if (c.stored) {
            EXPECT_EQ(c.storedName, state.placements[0].name);
            EXPECT_EQ(expected, state.placements[0].rect);
            EXPECT_EQ(ID_APPLY_BASE, GetMenuItemID(state.popupMenu, 0));
            EXPECT_EQ(ID_REMOVE_BASE, GetMenuItemID(state.removeMenu, 0));
        } else {
            EXPECT_EQ(0, GetMenuItemCount(state.removeMenu));
        }
    }
}

// The Store box runs its own message loop inside dispatchCommand, so the run can be asked to end
// while a name is still being typed. Whichever way that happens, the box has to close,
// dispatchCommand has to return, and the pending name must reach neither the list nor the file.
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
        store(state, "Kept", {1, 2, 3, 4});
        // Saved here because storePlacement does not write the file, and a bare quit message does
        // not save either. Without this the file check would fail in the third case.
        savePlacements(state);
        bool opened = false;
        MessageWatch watch([&](const CWPRETSTRUCT& message) {
            // The watch reports WM_INITDIALOG after the dialog procedure has handled it, so the
            // text set here replaces the offered name and is not overwritten by it. The flag keeps
            // the ending from being triggered a second time if another dialog opens.
            if (message.message == WM_INITDIALOG && !opened) {
                opened = true;
                SetDlgItemTextA(message.hwnd, IDC_NAME, "Pending");
                c.end(state);
            }
        });
        dispatchCommand(state, ID_STORE); // returns only when the box has closed
        EXPECT_TRUE(opened) << c.what;
        EXPECT_TRUE(quitPosted()) << c.what << ": the run ends";
        ASSERT_EQ(1u, state.placements.size()) << c.what;
        EXPECT_EQ("Kept", state.placements[0].name) << c.what;
        EXPECT_EQ("br: (3,4)\r\nname: Kept\r\ntl: (1,2)\r\n", test::readBytes("Tarnwick.cfg")) << c.what;
        // Open boxes are recorded in the state, and an entry has to go when its box closes, or the
        // state would keep a handle to a window that is gone.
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
            store(state, "Kept", {1, 2, 3, 4});
            SetDlgItemTextA(message.hwnd, IDC_NAME, "Pending");
            // Sent while the box is still open, so the file is written with "Kept" in the list and
            // "Pending" not yet answered. The close posted next ends the box so that
            // dispatchCommand can return.
            SendMessageA(state.window, WM_QUERYENDSESSION, 0, 0);
            PostMessageA(message.hwnd, WM_CLOSE, 0, 0);
        }
    });
    dispatchCommand(state, ID_STORE);
    EXPECT_EQ("br: (3,4)\r\nname: Kept\r\ntl: (1,2)\r\n", test::readBytes("Tarnwick.cfg"));
    EXPECT_EQ(1u, state.placements.size());
    EXPECT_FALSE(quitPosted());
}

// Escape gives the same code as the Cancel button, because the dialog manager turns that key into
// IDCANCEL. The close box gives 0, which shows that the dialog procedure ends the box itself: the
// default handling would report it as Cancel, with 2.
TEST(StoreDialog, ResultCodes)
{
    struct Case {
        DialogAction action;
        INT_PTR result;
        bool confirmed;
    };
    for (Case c : {Case{DialogAction::ok, 1, true}, Case{DialogAction::cancelButton, 2, false},
                   Case{DialogAction::escape, 2, false}, Case{DialogAction::closeBox, 0, false}}) {
        AppState& state = startedApp();
        // The box gets a pointer to this request and writes its answer into it. A local variable
        // is enough because DialogBoxParamA returns only after the box has closed. The name
        // changes on OK alone; otherwise the offered one stays.
        StoreRequest request{"Offered", {0, 0, 800, 600}};
        // A value none of the endings gives, so a result that was never assigned cannot pass for
        // one of them.
        INT_PTR result = -5;
        std::string caption = test::driveNextDialog(c.action, "Typed", [&] {
            result = DialogBoxParamA(state.instance, MAKEINTRESOURCEA(IDD_STORE), nullptr, storeDialogProc,
                                     reinterpret_cast<LPARAM>(&request));
        });
        EXPECT_EQ("Store (0,0) 800x600", caption);
        EXPECT_EQ(c.result, result);
        EXPECT_EQ(c.confirmed, request.confirmed);
        EXPECT_EQ(c.confirmed ? "Typed" : "Offered", request.name);
    }
}

// The size is right minus left by bottom minus top, with no clamping or absolute value. From -300
// to -20 is 280 wide, from 10 to -30 is -40, and from -4 to 1284 is 1288. Negative positions are
// ordinary for a monitor to the left of or above the primary one.
TEST(StoreDialog, CaptionKeepsSigns)
{
    AppState& state = startedApp();
    TestWindow target("Left monitor", {-300, -40, -20, 200});
    state.target = target.handle();
    std::string caption =
        test::driveNextDialog(DialogAction::cancelButton, nullptr, [&] { dispatchCommand(state, ID_STORE); });
    EXPECT_EQ("Store (-300,-40) 280x240", caption);
    EXPECT_EQ("Store (10,20) -40x30", storeCaption({10, 20, -30, 50}));
    EXPECT_EQ("Store (-4,-4) 1288x1032", storeCaption({-4, -4, 1284, 1028}));
}

// The current rectangle of a minimized window is of no use for a placement, so its normal one is
// stored, even when it was maximized before. A maximized window is stored with the rectangle it
// covers at that moment.
TEST(StoreDialog, StoresTheNormalRectangleOfAMinimizedTargetAndAMaximizedOneAsItStands)
{
    struct Case {
        const char* what;
        std::vector<int> shows;
        bool maximizedRect;
    };
    const Case cases[] = {
        {"minimized", {SW_MINIMIZE}, false},
        {"maximized", {SW_MAXIMIZE}, true},
        {"minimized from maximized", {SW_MAXIMIZE, SW_MINIMIZE}, false},
    };
    for (const Case& c : cases) {
        AppState& state = startedApp();
        TestWindow target(c.what, {120, 90, 520, 390});
        state.target = target.handle();
        RECT maximized{};
        for (int show : c.shows) {
            ShowWindow(target.handle(), show);
            // Read from the window because the maximized size depends on the monitor and cannot be
            // written down as a constant.
            if (show == SW_MAXIMIZE)
                maximized = windowRect(target.handle());
        }
        const RECT expected = c.maximizedRect ? maximized : RECT{120, 90, 520, 390};
        std::string caption =
            test::driveNextDialog(DialogAction::ok, c.what, [&] { dispatchCommand(state, ID_STORE); });
        EXPECT_EQ(storeCaption(expected), caption) << c.what;
        ASSERT_EQ(1u, state.placements.size()) << c.what;
        EXPECT_EQ(expected, state.placements[0].rect) << c.what;
        // A window minimized from the maximized state needs two restores: the first brings it back
        // maximized, the second to its normal size. For the other cases the second changes
        // nothing.
        ShowWindow(target.handle(), SW_RESTORE);
        ShowWindow(target.handle(), SW_RESTORE);
    }
}

// The second Store is handled by the first dialog's message loop, so the second dialog runs nested
// inside the first. Anything the two shared, such as a single rectangle or name in the state,
// would be overwritten by the second and then used by the first.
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
        dialogs.push_back(message.hwnd);
        char caption[64] = {};
        GetWindowTextA(message.hwnd, caption, sizeof caption);
        captions.push_back(caption);
        SetDlgItemTextA(message.hwnd, IDC_NAME, dialogs.size() == 1 ? "One" : "Two");
        if (dialogs.size() == 1) {
            // While the first dialog is open, the user picks another window and stores again.
            state.target = second.handle();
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
    // Although the first box gets its OK first, its call cannot return until the nested one has.
    // The inner command therefore stores "Two" at position 0, and the outer one then stores "One"
    // at position 1.
    EXPECT_EQ("Two", state.placements[0].name);
    EXPECT_EQ((RECT{400, 300, 900, 700}), state.placements[0].rect);
    EXPECT_EQ("One", state.placements[1].name) << "the first dialog's own name";
    EXPECT_EQ((RECT{10, 20, 310, 220}), state.placements[1].rect) << "the first dialog's own rectangle";
}

// A name does not identify a placement, so a second Store under it adds an entry and replaces
// nothing.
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
    // The popup lists the newest placement on top, while the command IDs follow the list. With two
    // placements the top entry carries ID_APPLY_BASE + 1.
    EXPECT_EQ(ID_APPLY_BASE + 1, GetMenuItemID(state.popupMenu, 0));
}

TEST(AboutBox, ClosesOnOkEscapeAndCloseBox)
{
    for (DialogAction action : {DialogAction::ok, DialogAction::escape, DialogAction::closeBox}) {
        AppState& state = startedApp();
        std::string caption =
            test::driveNextDialog(action, nullptr, [&] { dispatchCommand(state, ID_ABOUT); });
        EXPECT_EQ("Tarnwick", caption);
        // "#32770" is the class Windows gives to dialog boxes; together with the caption it finds
        // an About box that stayed open.
        EXPECT_EQ(nullptr, FindWindowA("#32770", "Tarnwick")) << "no About box is left open";
    }
}

TEST(AboutBox, AboutWhileItIsOpenBringsTheOpenBoxToTheFront)
{
    AppState& state = startedApp();
    int opened = 0;
    MessageWatch watch([&](const CWPRETSTRUCT& message) {
        // Posted messages are handled in order, so both About commands meet the open box before
        // the OK closes it. Every dialog that opens is counted, but these messages are posted for
        // the first alone, or a wrongly opened second box would start the sequence again.
        if (message.message == WM_INITDIALOG && ++opened == 1) {
            // Chosen twice more while it is open, then closed.
            PostMessageA(state.window, WM_COMMAND, ID_ABOUT, 0);
            PostMessageA(state.window, WM_COMMAND, ID_ABOUT, 0);
            PostMessageA(message.hwnd, WM_COMMAND, IDOK, 0);
        }
    });
    dispatchCommand(state, ID_ABOUT);
    EXPECT_EQ(1, opened) << "About boxes opened";
    EXPECT_EQ(nullptr, state.aboutBox) << "the box is forgotten once closed";
    EXPECT_EQ(nullptr, FindWindowA("#32770", "Tarnwick")) << "no About box is left open";

    // The open box comes to the front.
    TestWindow box("Open About box"), other("Other");
    // An ordinary window takes the place of the box: showAbout finds a handle in the state and has
    // to bring that window forward instead of opening a dialog.
    state.aboutBox = box.handle();
    SetForegroundWindow(other.handle());
    std::string caption = test::driveNextDialog(DialogAction::ok, nullptr, [&] { showAbout(state); });
    EXPECT_EQ("", caption) << "no second box opens";
    EXPECT_EQ(box.handle(), settledForeground());
    // The window is destroyed at the end of this test, so its handle must not stay behind in the
    // state, where the next About would take it for an open box.
    state.aboutBox = nullptr;
}

// Global because a timer callback gets no pointer through which a test could pass its own
// variable.
bool popupStayedOpen = false;

// Runs on the test's own thread, called from the popup's message loop while that loop still waits.
// EndMenu closes the menu active on the calling thread, so it has to be called from there.
void CALLBACK closeStuckPopup(HWND, UINT, UINT_PTR, DWORD)
{
    popupStayedOpen = true;
    EndMenu();
}

TEST(Exit, ACloseRequestWhileThePopupIsOpenClosesItSavesAndEndsTheRun)
{
    AppState& state = startedApp();
    store(state, "Kept", {1, 2, 3, 4});
    MessageWatch watch([&](const CWPRETSTRUCT& message) {
        if (message.hwnd == state.window && message.message == WM_ENTERMENULOOP)
            PostMessageA(state.window, WM_CLOSE, 0, 0);
    });
    // Should the popup stay open, close it after a while so the test can fail rather than hang.
    popupStayedOpen = false;
    // A timer without a window gets its ID from SetTimer, and KillTimer needs that returned value.
    // It is stopped as soon as the popup has closed, so it cannot go off in a later wait.
    UINT_PTR timer = SetTimer(nullptr, 0, 3000, closeStuckPopup);
    showPopup(state); // returns only when the popup has closed
    KillTimer(nullptr, timer);
    EXPECT_FALSE(popupStayedOpen) << "the popup closes at once";
    WPARAM code = 99;
    EXPECT_TRUE(quitPosted(&code)) << "the loop is asked to end";
    EXPECT_EQ(0u, code);
    EXPECT_EQ("br: (3,4)\r\nname: Kept\r\ntl: (1,2)\r\n", test::readBytes("Tarnwick.cfg"));
}

// Makes saving fail with ERROR_ACCESS_DENIED while the file can still be read. The file has to
// exist for the attribute to take hold, so tests write it first. They also clear the attribute
// again before they expect a save to work.
void setReadOnly(bool readOnly)
{
    SetFileAttributesA("Tarnwick.cfg", readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL);
}

// What a box about the settings file must say: the file's full path and the system's reason.
void expectNamesFileAndReason(const std::string& text, DWORD code)
{
    EXPECT_NE(std::string::npos, text.find(fullPath("Tarnwick.cfg"))) << text;
    EXPECT_NE(std::string::npos, text.find(failureReason(code))) << text;
    // Searching for an empty text succeeds at position 0, so without this check a missing reason
    // would pass the line above.
    EXPECT_FALSE(failureReason(code).empty());
}

// The commands save, not the functions that change the list: the file is current as soon as Store
// or Remove returns. A Remove beyond the list leaves it as it was.
TEST(Saving, StoreAndRemoveSaveAtOnce)
{
    AppState& state = startedApp();
    TestWindow target("Saved", {10, 20, 110, 220});
    state.target = target.handle();
    test::driveNextDialog(DialogAction::ok, "Saved", [&] { dispatchCommand(state, ID_STORE); });
    EXPECT_EQ("br: (110,220)\r\nname: Saved\r\ntl: (10,20)\r\n", test::readBytes("Tarnwick.cfg"));
    dispatchCommand(state, ID_REMOVE_BASE + 1); // beyond the list: nothing changes
    EXPECT_EQ("br: (110,220)\r\nname: Saved\r\ntl: (10,20)\r\n", test::readBytes("Tarnwick.cfg"));
    dispatchCommand(state, ID_REMOVE_BASE);
    EXPECT_EQ("", test::readBytes("Tarnwick.cfg"));
}

TEST(Saving, AFailedSaveAfterAChangeIsToldAndTheNextChangeSavesEverything)
{
    AppState& state = startedApp();
    TestWindow target("Unsaved", {10, 20, 110, 220});
    state.target = target.handle();
    test::writeSettingsFile("user: note\r\n");
    // A save writes out the settings table, including lines the program does not use itself.
    // Loading puts the user's line into the table, and that is why it is still there after the
    // last save.
    ASSERT_TRUE(loadSettings(settingsTable(), "Tarnwick.cfg"));
    setReadOnly(true);
    // The outer helper answers message boxes while the inner one fills in the Store box. They nest
    // because the save fails after OK, with the Store command still running.
    std::vector<std::string> boxes = test::answerMessageBoxes(
        [](std::size_t) { return IDOK; },
        [&] { test::driveNextDialog(DialogAction::ok, "First", [&] { dispatchCommand(state, ID_STORE); }); });
    ASSERT_EQ(1u, boxes.size()) << "the failed save after Store is told";
    expectNamesFileAndReason(boxes[0], ERROR_ACCESS_DENIED);
    EXPECT_EQ(1u, state.placements.size()) << "the placement stays in memory";
    EXPECT_EQ("user: note\r\n", test::readBytes("Tarnwick.cfg"));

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
    // "First" is missing although its removal could not be saved at the time: the list in memory
    // had changed all the same, and the next successful save writes the list as it now stands.
    EXPECT_EQ("br: (110,220)\r\nname: Second\r\ntl: (10,20)\r\nuser: note\r\n",
              test::readBytes("Tarnwick.cfg"));
}

// A failed save when leaving must not lose placements silently. Cancel keeps the program running,
// Continue quits and leaves the file as it was, and Try Again saves once more and asks again if
// that fails. The answers {IDTRYAGAIN, IDCANCEL} thus take two boxes.
TEST(Saving, AFailedSaveAtExitOffersTryAgainContinueAndCancel)
{
    const std::string before = "user: note\r\n";
    const std::string saved = "br: (3,4)\r\nname: Kept\r\ntl: (1,2)\r\nuser: note\r\n";
    struct Case {
        const char* what;
        UINT message; // WM_CLOSE, or WM_COMMAND for Exit
        std::vector<int> answers;
        bool fixBeforeTryAgain;
        bool quits;
        std::string file;
    };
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
        ASSERT_TRUE(loadSettings(settingsTable(), "Tarnwick.cfg"));
        setReadOnly(true);
        std::vector<std::string> boxes = test::answerMessageBoxes(
            [&](std::size_t i) {
                // Clears the attribute before the answer is returned, so the retry that follows
                // Try Again finds a file it can write.
                if (c.fixBeforeTryAgain)
                    setReadOnly(false);
                // Any box beyond the planned answers is cancelled, so a program that kept asking
                // could not hang the test; the count of boxes below then reports it.
                return i < c.answers.size() ? c.answers[i] : IDCANCEL;
            },
            [&] {
                WPARAM wParam = c.message == WM_COMMAND ? ID_EXIT : 0;
                EXPECT_EQ(0, SendMessageA(state.window, c.message, wParam, 0)) << c.what;
            });
        ASSERT_EQ(c.answers.size(), boxes.size()) << c.what;
        expectNamesFileAndReason(boxes[0], ERROR_ACCESS_DENIED);
        WPARAM code = 99;
        EXPECT_EQ(c.quits, quitPosted(&code)) << c.what;
        if (c.quits) {
            EXPECT_EQ(0u, code) << c.what;
        }
        EXPECT_EQ(1u, state.placements.size()) << c.what;
        // Cleared before the next round starts, because the next case has to write its own
        // starting file.
        setReadOnly(false);
        EXPECT_EQ(c.file, test::readBytes("Tarnwick.cfg")) << c.what;
    }

    // The end of the session asks nothing: it saves if it can and lets the session end.
    AppState& state = startedApp();
    store(state, "Kept", {1, 2, 3, 4});
    test::writeSettingsFile(before);
    setReadOnly(true);
    // The answer is 1 even though the save fails, and no box appears: a question at this point
    // would hold up the end of the session.
    std::vector<std::string> boxes =
        test::answerMessageBoxes([](std::size_t) { return IDCANCEL; },
                                 [&] { EXPECT_EQ(1, SendMessageA(state.window, WM_QUERYENDSESSION, 0, 0)); });
    EXPECT_EQ(0u, boxes.size());
    EXPECT_FALSE(quitPosted());
    setReadOnly(false);
}

// Down walks the popup from the newest placement to the oldest. A placement partly off the screen
// is framed as stored, with its left edge at -100, while one on no monitor is framed where
// onScreenRect would bring it. A highlight that is not an apply entry has to hide the frame left
// by the one before.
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
    EXPECT_EQ(4u, seen[3].item) << "a submenu's holder is reported by its position";
    EXPECT_FALSE(seen[3].frameVisible) << "the Remove holder shows no frame";
    EXPECT_FALSE(IsWindowVisible(state.window)) << "closing the popup hides the frame";
}

// The frame is a window whose region leaves out the middle. At 800 by 600 the columns 0, 1, 798
// and 799 belong to the ring, so (1,1) is in and (2,2) is out. At 5 by 5 a single pixel, (2,2), is
// left open. At 3 wide or 2 high the opposite sides meet and the whole rectangle is filled.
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
        // GetWindowRgn copies into a region that already exists, so an empty one is made first,
        // and the test has to delete it afterwards. ERROR would mean that the window has no region
        // at all. Its coordinates count from the window's own top-left corner, which is why the
        // expected box starts at 0,0.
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
        // One placement is stored, so the next ID points past the list. The frame shown just
        // before has to disappear, or it would mark a placement that does not exist.
        SendMessageA(state.window, WM_MENUSELECT, MAKEWPARAM(ID_APPLY_BASE + 1, MF_HILITE), 1);
        EXPECT_FALSE(IsWindowVisible(state.window)) << "an entry beyond the list shows nothing";
    }
}

// A guarded call that fails while a message is handled: the paint of a window that is gone.
void failNextPaint(AppState& state, HWND realWindow)
{
    // The paint handler works on state.window, so a handle that names no window makes its guarded
    // call fail. The message itself goes to the real window, and the real handle is put back at
    // once because everything after the failure needs it again.
    state.window = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x7ffe));
    SendMessageA(realWindow, WM_PAINT, 0, 0);
    state.window = realWindow;
}

// An exception must not travel through the Windows code that calls a window procedure. It is
// caught there and kept, the run is marked as abandoned and the loop is asked to quit; the reason
// is then fetched outside the callback and turned into the text to report.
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
    // The first quit message was taken out of the queue above, so this shows that WM_CLOSE posted
    // no second one after the run was given up.
    EXPECT_FALSE(quitPosted());
    EXPECT_TRUE(IsWindow(window));

    const DWORD unknownCode = 0x2fffffff;
    // The fallback text is used when the system has no message for the code, so it is checked
    // under that condition. 0x2fffffff is 805306367 in decimal.
    if (systemErrorText(unknownCode).empty()) {
        EXPECT_EQ("Tarnwick failed with system error 805306367.",
                  errorReportText(std::make_exception_ptr(Win32Error{unknownCode})));
    }
    EXPECT_EQ("Tarnwick ran out of memory.", errorReportText(std::make_exception_ptr(std::bad_alloc())));
    EXPECT_EQ("Tarnwick met an unexpected error.", errorReportText(std::make_exception_ptr(LookupFailure{})));
}

// A popup and a dialog each run a message loop of their own, deeper than the program's loop. A
// failure has to end those as well, or showPopup and dispatchCommand would never return to the
// code that reports it.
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

    // Starts afresh after the abandoned run. It sets up the same state object and the same window
    // again, so `state` and `window` from above are still the right ones.
    startedApp();
    TestWindow target("Target", {0, 0, 100, 100});
    state.target = target.handle();
    {
        MessageWatch watch([&](const CWPRETSTRUCT& message) {
            if (message.message == WM_INITDIALOG) {
                SetDlgItemTextA(message.hwnd, IDC_NAME, "Never stored");
                // Fails with a name already typed and the box unanswered. The box has to close
                // without storing it, just as when the run is ended by a close request.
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

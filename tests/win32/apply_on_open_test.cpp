// Apply on open: windows of another process that open with a placement's title go into it by
// themselves, once, while the option is on; the option's menu item and its line in the file.
//
// Wine delivers only the creation event of another process's window, so the tests open windows
// that show themselves while they are created, and call the hooks' callback directly for showing
// and renaming, as the hooks would on Windows. This thread dispatches its messages only when a
// test says so: every event has been handled once pumpMessages() returns, and every move it
// caused once awaitWindowThread() returns.
#include "app/apply_on_open.h"
#include "app/commands.h"
#include "app/placement_menus.h"
#include "app/placements.h"
#include "resources/resource.h"
#include "settings/settings_file.h"
#include "settings/settings_table.h"
#include "tray_fixture.h"
#include "win32_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick {
namespace {

using test::awaitWindowThread;
using test::ForeignWindow;
using test::Opening;
using test::settledRect;
using test::startedApp;
using test::store;

bool itemChecked(const AppState& state)
{
    return (GetMenuState(state.popupMenu, ID_APPLY_ON_OPEN, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

// The hooks' callback as the system calls it for `event` on a whole window.
void windowEvent(HWND window, DWORD event)
{
    onWindowEvent(nullptr, event, window, OBJID_WINDOW, CHILDID_SELF, 0, 0);
}

// Moves another process's window as the user would.
// Moves another process's window as the user would: a drag, which the system announces first.
void userMoves(HWND window, const RECT& rect)
{
    windowEvent(window, EVENT_SYSTEM_MOVESIZESTART);
    SetWindowPos(window, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    test::awaitWindowRect(window, rect);
}

TEST(ApplyOnOpen, AWindowOpenedWithAStoredTitleLandsOnItsPlacementWithoutComingToTheFront)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ASSERT_TRUE(GetMonitorInfoA(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor));
    const RECT work = monitor.rcWork;
    struct Case {
        const char* title;
        RECT expected;
    };
    const Case cases[] = {
        // The oldest of two placements with the window's title.
        {"Editor", {120, 90, 620, 470}},
        // A placement on no monitor: the nearest work area, as Apply does.
        {"Unplugged", {work.right - 400, work.bottom - 300, work.right, work.bottom}},
    };
    AppState& state = startedApp();
    store(state, "Mail", {0, 0, 640, 480});
    store(state, "Editor", {120, 90, 620, 470});
    store(state, "Editor", {10, 10, 310, 210});
    store(state, "Unplugged", {5000, 5000, 5400, 5300});
    dispatchCommand(state, ID_APPLY_ON_OPEN);
    ASSERT_TRUE(state.applyOnOpen.on);
    test::TestWindow front("In front", {700, 600, 900, 700});
    SetForegroundWindow(front.handle());
    ASSERT_EQ(front.handle(), GetForegroundWindow());
    for (const Case& c : cases) {
        ForeignWindow window(c.title, {300, 320, 700, 620}, Opening::background);
        EXPECT_EQ(c.expected, test::awaitWindowRect(window.handle(), c.expected)) << c.title;
        awaitWindowThread(window.handle());
        EXPECT_EQ(front.handle(), GetForegroundWindow()) << c.title << ": the window in front stays there";

        // The user moves it: it stays where the user put it, whatever happens to it next.
        const RECT moved{40, 500, 440, 800};
        userMoves(window.handle(), moved);
        windowEvent(window.handle(), EVENT_OBJECT_SHOW);
        windowEvent(window.handle(), EVENT_OBJECT_NAMECHANGE);
        EXPECT_EQ(moved, settledRect(window.handle())) << c.title << ": put back once only";
    }
}

TEST(ApplyOnOpen, NothingMovesWhileTheOptionIsOff)
{
    AppState& state = startedApp();
    store(state, "Left alone", {10, 20, 410, 320});
    const RECT opened{300, 320, 700, 620};
    {
        ForeignWindow window("Left alone", opened, Opening::background);
        EXPECT_EQ(opened, settledRect(window.handle())) << "never turned on";
    }
    // On and off again: the hooks are gone with the option.
    dispatchCommand(state, ID_APPLY_ON_OPEN);
    dispatchCommand(state, ID_APPLY_ON_OPEN);
    ASSERT_FALSE(state.applyOnOpen.on);
    for (const auto& hook : state.applyOnOpen.hooks)
        EXPECT_EQ(nullptr, hook.get());
    ForeignWindow window("Left alone", opened, Opening::background);
    EXPECT_EQ(opened, settledRect(window.handle())) << "turned off";
    windowEvent(window.handle(), EVENT_OBJECT_SHOW);
    EXPECT_EQ(opened, settledRect(window.handle())) << "an event that was on its way when it was turned off";
}

TEST(ApplyOnOpen, ToolWindowsMaximizedWindowsUntitledWindowsOwnedWindowsAndOurOwnAreLeftAlone)
{
    AppState& state = startedApp();
    const RECT placement{10, 20, 410, 320};
    for (const char* name : {"Tool", "Maximized", "", "Own", "Dialog"})
        store(state, name, placement);
    dispatchCommand(state, ID_APPLY_ON_OPEN);
    const RECT opened{300, 320, 700, 620};
    std::vector<std::unique_ptr<ForeignWindow>> foreign;
    foreign.push_back(std::make_unique<ForeignWindow>("Tool", opened, Opening::tool));
    foreign.push_back(std::make_unique<ForeignWindow>("Maximized", opened, Opening::maximized));
    foreign.push_back(std::make_unique<ForeignWindow>("", opened, Opening::background));
    // A dialog titled like its program's main window stays with that window.
    foreign.push_back(std::make_unique<ForeignWindow>("Dialog", opened, Opening::owned));
    test::TestWindow own("Own", opened);
    std::vector<HWND> windows{own.handle()};
    for (const auto& window : foreign)
        windows.push_back(window->handle());
    std::vector<RECT> before;
    for (HWND window : windows)
        before.push_back(test::windowRect(window));
    test::pumpMessages();
    for (HWND window : windows) {
        windowEvent(window, EVENT_OBJECT_SHOW);
        windowEvent(window, EVENT_OBJECT_NAMECHANGE);
    }
    for (std::size_t i = 0; i < windows.size(); ++i) {
        char title[64] = {};
        GetWindowTextA(windows[i], title, sizeof title);
        EXPECT_EQ(before[i], settledRect(windows[i])) << "\"" << title << "\"";
    }
    EXPECT_TRUE(IsZoomed(foreign[1]->handle())) << "the maximized window stays maximized";
}

TEST(ApplyOnOpen, AWindowWhoseTitleFitsAPatternGoesIntoItsPlacement)
{
    AppState& state = startedApp();
    store(state, "Inbox - * - Mail", {10, 20, 410, 320});
    dispatchCommand(state, ID_APPLY_ON_OPEN);
    const RECT opened{300, 320, 700, 620};
    ForeignWindow fits("Inbox - me@example.com - Mail", opened, Opening::background);
    ForeignWindow tooShort("Inbox - Mail", opened, Opening::background);
    test::pumpMessages();
    EXPECT_EQ((RECT{10, 20, 410, 320}), settledRect(fits.handle()));
    EXPECT_EQ(opened, settledRect(tooShort.handle())) << "the two ends may not overlap";
}

TEST(ApplyOnOpen, WindowsOpenBeforeTheOptionWasTurnedOnAreLeftAloneWhenShownOrRenamed)
{
    AppState& state = startedApp();
    const RECT report{60, 70, 460, 370}, opened{300, 320, 700, 620};
    store(state, "Report", report);
    ForeignWindow early("Report", opened, Opening::background);
    dispatchCommand(state, ID_APPLY_ON_OPEN);
    windowEvent(early.handle(), EVENT_OBJECT_SHOW);
    windowEvent(early.handle(), EVENT_OBJECT_NAMECHANGE);
    EXPECT_EQ(opened, settledRect(early.handle())) << "open before the option was turned on";
    ForeignWindow late("Report", opened, Opening::background);
    EXPECT_EQ(report, test::awaitWindowRect(late.handle(), report)) << "opened while it is on";
}

TEST(ApplyOnOpen, TheCallbackPlacesAWindowOnceWhenItIsShownOrGetsTheTitle)
{
    AppState& state = startedApp();
    const RECT report{60, 70, 460, 370};
    store(state, "Report", report);
    dispatchCommand(state, ID_APPLY_ON_OPEN);
    const RECT opened{300, 320, 700, 620};
    ForeignWindow hidden("Report", opened, Opening::hidden);
    ForeignWindow draft("Draft", opened, Opening::background);
    HWND window = hidden.handle();
    EXPECT_EQ(opened, settledRect(window)) << "created hidden: it waits to be shown";

    ShowWindow(window, SW_SHOWNOACTIVATE);
    windowEvent(window, EVENT_OBJECT_SHOW);
    EXPECT_EQ(report, test::awaitWindowRect(window, report)) << "shown";

    // Only once: a move by the user stays whatever the window does next.
    const RECT moved{40, 500, 440, 800};
    userMoves(window, moved);
    SetWindowTextA(window, "Other");
    SetWindowTextA(window, "Report");
    windowEvent(window, EVENT_OBJECT_NAMECHANGE);
    ShowWindow(window, SW_HIDE);
    ShowWindow(window, SW_SHOWNOACTIVATE);
    windowEvent(window, EVENT_OBJECT_SHOW);
    EXPECT_EQ(moved, settledRect(window)) << "renamed, hidden and shown again";
    // A window created with that handle would be a new window.
    windowEvent(window, EVENT_OBJECT_CREATE);
    EXPECT_EQ(report, test::awaitWindowRect(window, report)) << "a new window with the same handle";

    // A shown window gets the title later, once no other window of that title is at the placement.
    test::moveAway(window);
    HWND renamed = draft.handle();
    windowEvent(renamed, EVENT_OBJECT_SHOW);
    EXPECT_EQ(opened, settledRect(renamed)) << "no placement for \"Draft\"";
    SetWindowTextA(renamed, "Report");
    onWindowEvent(nullptr, EVENT_OBJECT_NAMECHANGE, renamed, OBJID_CLIENT, CHILDID_SELF, 0, 0);
    EXPECT_EQ(opened, settledRect(renamed)) << "an event for a part of the window, not the window";
    windowEvent(renamed, EVENT_OBJECT_NAMECHANGE);
    EXPECT_EQ(report, test::awaitWindowRect(renamed, report)) << "renamed";
}

TEST(ApplyOnOpen, TheItemAndTheFileLineFollowAToggleAndSurviveARestart)
{
    AppState& state = startedApp();
    EXPECT_FALSE(itemChecked(state));
    dispatchCommand(state, ID_APPLY_ON_OPEN);
    EXPECT_TRUE(itemChecked(state));
    EXPECT_EQ("applyonopen: yes\r\n", test::readBytes("Tarnwick.cfg")) << "saved at once, with no placement";
    dispatchCommand(state, ID_APPLY_ON_OPEN);
    EXPECT_FALSE(itemChecked(state));
    EXPECT_EQ("applyonopen: no\r\n", test::readBytes("Tarnwick.cfg"));

    // What a restart reads: "yes" in any case and with blanks around it is on; only the first line
    // counts; and the line stays as it was until a toggle.
    struct Case {
        std::string line; // of the file, before a placement's name
        bool on;
        std::string saved; // the line as a save writes it back
    };
    const Case cases[] = {
        {"applyonopen: yes\r\n", true, "applyonopen: yes\r\n"},
        {"applyonopen:yes\r\n", true, "applyonopen: yes\r\n"}, // written back as every line is
        {"applyonopen: no\r\n", false, "applyonopen: no\r\n"},
        {"applyonopen: Yes\r\n", true, "applyonopen: Yes\r\n"},
        {"applyonopen: yes \r\n", true, "applyonopen: yes \r\n"},
        {"applyonopen: NO\r\n", false, "applyonopen: NO\r\n"},
        {"applyonopen: no\r\napplyonopen: yes\r\n", false, "applyonopen: no\r\napplyonopen: yes\r\n"},
        {"applyonopen: maybe\r\n", false, "applyonopen: maybe\r\n"},
        {"", false, ""},
    };
    const std::string placement = "br: (0,0)\r\nname: Kept\r\ntl: (0,0)\r\n";
    for (const Case& c : cases) {
        startedApp();
        test::writeSettingsFile(c.line + "name: Kept\r\n");
        ASSERT_TRUE(loadSettings(settingsTable(), "Tarnwick.cfg"));
        loadPlacements(state);
        loadApplyOnOpen(state);
        EXPECT_EQ(c.on, state.applyOnOpen.on) << c.line;
        EXPECT_EQ(c.on, itemChecked(state)) << c.line;
        EXPECT_EQ(c.on, state.applyOnOpen.hooks[0] != nullptr) << c.line;
        ASSERT_TRUE(savePlacements(state));
        EXPECT_EQ(c.saved + placement, test::readBytes("Tarnwick.cfg")) << c.line;
        dispatchCommand(state, ID_APPLY_ON_OPEN);
        EXPECT_EQ(c.on, !itemChecked(state)) << c.line;
        EXPECT_EQ(std::string("applyonopen: ") + (c.on ? "no" : "yes") + "\r\n" + placement,
                  test::readBytes("Tarnwick.cfg"))
            << "toggled from \"" << c.line << "\"";
    }
}

} // namespace
} // namespace tarnwick

// The global keys: the put-back key and the menu key with the popup at the target.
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

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tarnwick {
namespace {

using namespace test;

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
    EXPECT_FALSE(applyByName(state));
    EXPECT_EQ((RECT{100, 80, 500, 380}), windowRect(unknown.handle()));
}

// With Tarnwick's own window (or the desktop, or the taskbar) in front, a key acts on the window
// the user worked in before, as a hover does: never on an old target, minimized or not.
TEST(Keys, WithNoWindowOfTheUserInFrontAKeyTakesTheWindowWorkedInBeforeNeverAnOldTarget)
{
    AppState& state = startedApp();
    store(state, "Old", {10, 10, 210, 110});
    store(state, "Worked", {40, 50, 440, 350});
    store(state, "Clock", {0, 0, 50, 50});
    ForeignWindow old("Old", {500, 500, 700, 600});
    ForeignWindow worked("Worked", {100, 80, 500, 380});
    ForeignWindow clock("Clock", {900, 20, 1000, 80}, Opening::background);
    SetWindowPos(clock.handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    state.target = old.handle();
    state.currentName = "Old";
    ShowWindow(old.handle(), SW_MINIMIZE);
    TestWindow own("Own", {600, 100, 800, 300});
    ASSERT_EQ(own.handle(), bringToFront(own.handle()));

    hotKey(state, applyHotKey, {700, 200});
    EXPECT_EQ(worked.handle(), state.target)
        << "the window worked in, not the old target nor the clock on top";
    EXPECT_EQ((RECT{40, 50, 440, 350}), test::awaitWindowRect(worked.handle(), {40, 50, 440, 350}));
    test::awaitWindowThread(old.handle());
    EXPECT_TRUE(IsIconic(old.handle())) << "the old target stays minimized";

    // Only an always-on-top window is left: it is the one.
    ShowWindow(worked.handle(), SW_MINIMIZE);
    ASSERT_EQ(own.handle(), bringToFront(own.handle()));
    hotKey(state, applyHotKey, {700, 200});
    EXPECT_EQ(clock.handle(), state.target);

    // No window the user works in: no target, nothing moves, and the menu key's popup has none.
    ShowWindow(clock.handle(), SW_MINIMIZE);
    ASSERT_EQ(own.handle(), bringToFront(own.handle()));
    hotKey(state, applyHotKey, {700, 200});
    EXPECT_EQ(nullptr, state.target);
    EXPECT_EQ("", state.currentName);
    EXPECT_EQ(std::string("Tarnwick"), state.trayIcon->szTip);
    popupRect(state, [&] { hotKey(state, menuHotKey, {321, 123}); });
    EXPECT_EQ(nullptr, state.target) << "the menu key";
    for (HWND window : {old.handle(), worked.handle(), clock.handle()}) {
        test::awaitWindowThread(window);
        EXPECT_TRUE(IsIconic(window)) << "nothing was restored";
    }
}

// The popup takes the keyboard from the user's window; closed without a command that brings a
// window to the front, it gives it back.
TEST(Keys, AfterTheMenuKeyThePopupGivesTheKeyboardBackToTheWindowInFront)
{
    AppState& state = startedApp();
    ForeignWindow editor("Editor", {300, 200, 700, 500});
    ASSERT_EQ(editor.handle(), bringToFront(editor.handle()));
    runPopupWith(state, {}, [&] { hotKey(state, menuHotKey, {500, 350}); }); // Escape
    EXPECT_EQ(editor.handle(), settledForeground()) << "after Escape";

    // A command that brings no window forward (Apply on open, turned on and off again).
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(editor.handle(), bringToFront(editor.handle()));
        // From the bottom: Exit, then Apply on open.
        runPopupWith(state, {VK_UP, VK_UP, VK_RETURN}, [&] { hotKey(state, menuHotKey, {500, 350}); });
        EXPECT_EQ(i == 0, state.applyOnOpen.on) << "Apply on open was chosen, turn " << i;
        EXPECT_EQ(editor.handle(), settledForeground()) << "after the command, turn " << i;
    }
}

// The warning box about keys that cannot be used says what the user can do about each.
TEST(Keys, TheWarningBoxNamesEachKeyThatCannotBeUsedAndWhatToDo)
{
    AppState& state = startedApp();
    struct Case {
        const char* what;
        std::string file; // empty: no settings file
        std::vector<std::pair<const char*, std::string>> lines;
        std::vector<std::string> says;
        std::vector<std::string> saysNot;
    };
    const std::string longText(5000, 'x');
    const Case cases[] = {
        {"the menu key is the put-back key's default",
         "menukey: Win+Alt+P\r\n",
         {{"menukey", "Win+Alt+P"}},
         {"menukey: Win+Alt+P\r\nThis is the same key as applykey (no line, so Windows+Alt+P)",
          "edit its line (menukey, applykey or applyallkey)"},
         {"another program may use it"}},
        {"no settings file yet",
         "",
         {{"applykey", "Banana"}},
         {"applykey: Banana\r\nThis is not a key.", "There is no settings file yet", fullPath("Tarnwick.cfg"),
          "\"menukey: Ctrl+Shift+F9\""},
         {"edit its line"}},
        {"a key that typing needs, with Shift only",
         "applyallkey: Shift+A\r\n",
         {{"applyallkey", "Shift+A"}},
         {"applyallkey: Shift+A\r\nThis key has no Ctrl, Alt or Windows"},
         {"This is not a key."}},
        {"a key text thousands of characters long",
         "menukey: x\r\n",
         {{"menukey", longText}},
         {"menukey: " + std::string(60, 'x') + "\xE2\x80\xA6\r\nThis is not a key."},
         {std::string(61, 'x')}},
        {"a long key text cut before the character that crosses the limit",
         "menukey: x\r\n",
         {{"menukey", std::string(59, 'x') + "\xD0\x96" + longText}},
         {"menukey: " + std::string(59, 'x') + "\xE2\x80\xA6\r\nThis is not a key."},
         {"\xEF\xBF\xBD"}},
    };
    for (const Case& c : cases) {
        test::clearSettings();
        std::remove("Tarnwick.cfg");
        if (!c.file.empty())
            test::writeSettingsFile(c.file);
        for (const auto& [key, value] : c.lines)
            settingsTable().add(key, value);
        std::vector<std::string> boxes =
            test::answerMessageBoxes([](std::size_t) { return IDOK; }, [&] { registerHotKeys(state); });
        ASSERT_EQ(1u, boxes.size()) << c.what;
        for (const std::string& part : c.says)
            EXPECT_NE(std::string::npos, boxes[0].find(part)) << c.what << ": \"" << part << "\" in\n"
                                                              << boxes[0];
        for (const std::string& part : c.saysNot)
            EXPECT_EQ(std::string::npos, boxes[0].find(part)) << c.what << ": \"" << part << "\" in\n"
                                                              << boxes[0];
    }
    test::clearSettings();
    std::vector<std::string> boxes =
        test::answerMessageBoxes([](std::size_t) { return IDOK; }, [&] { registerHotKeys(state); });
    EXPECT_TRUE(boxes.empty()) << "the defaults are Tarnwick's again";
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
    MessageWatch watch([&](const CWPRETSTRUCT& message) {
        if (message.hwnd == state.window && message.message == WM_ENTERMENULOOP) {
            SendMessageA(state.window, WM_HOTKEY, applyHotKey, 0);
            PostMessageA(state.window, WM_CANCELMODE, 0, 0);
        }
    });
    showPopup(state);
    EXPECT_EQ((RECT{300, 200, 700, 500}), windowRect(target.handle())) << "the put-back key did nothing";
}

TEST(Keys, ThePopupCornerStaysInTheTargetsWorkArea)
{
    MONITORINFO monitor{};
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

} // namespace
} // namespace tarnwick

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

#include <functional>
#include <memory>
#include <string>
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

    // Tarnwick's own window in front: the target stays, and goes back to its own placement.
    TestWindow own("Own", {600, 100, 800, 300});
    ASSERT_EQ(own.handle(), bringToFront(own.handle()));
    state.target = editor.handle();
    state.currentName = "Editor";
    SetWindowPos(editor.handle(), nullptr, 700, 600, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    test::awaitWindowRect(editor.handle(), {700, 600, 1000, 800});
    hotKey(state, applyHotKey, {700, 200});
    EXPECT_EQ(editor.handle(), state.target);
    EXPECT_EQ((RECT{40, 50, 440, 350}), test::awaitWindowRect(editor.handle(), {40, 50, 440, 350}));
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

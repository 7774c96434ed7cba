// Names: what a title and a typed name become, and what the double click and the put-back key
// find.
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

TEST(Names, DoubleClickAppliesThePlacementOfTheTitleAndNotANameTypedInTheStoreBox)
{
    AppState& state = startedApp();
    ForeignWindow editor("Editor", {100, 80, 500, 380});
    tray(state, WM_MOUSEMOVE);
    ASSERT_EQ(editor.handle(), state.target);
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
    SetWindowTextA(editor.handle(), "Report - Final");
    tray(state, WM_MOUSEMOVE);
    tray(state, WM_LBUTTONDBLCLK);
    EXPECT_EQ((RECT{40, 50, 440, 350}), test::awaitWindowRect(editor.handle(), {40, 50, 440, 350}));
}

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
        EXPECT_EQ("br: (500,380)\r\n" + test::presentMonitorsLine("(100,80) (500,380)", c.name) +
                      "name: " + c.name + "\r\nprogramof: (100,80) (500,380) \"" + c.name +
                      "\" target_window.exe\r\ntl: (100,80)\r\n",
                  test::readBytes("Tarnwick.cfg"))
            << "from \"" << c.title << "\"";

        // As after a restart: the placements come from the file.
        while (!state.placements.empty())
            removePlacement(state, 0);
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
    ForeignWindow window("Old  name", {100, 80, 500, 380});
    store(state, "Old  name", {10, 20, 410, 320});
    tray(state, WM_MOUSEMOVE);
    tray(state, WM_LBUTTONDBLCLK);
    EXPECT_EQ((RECT{10, 20, 410, 320}), test::awaitWindowRect(window.handle(), {10, 20, 410, 320}));
}

// A typed name of blanks is an empty box: the placement keeps the offered name. And no window
// without a title goes into a placement, whatever its name.
TEST(Names, ANameOfBlanksKeepsTheOfferedNameAndUntitledWindowsFindNoPlacement)
{
    AppState& state = startedApp();
    ForeignWindow editor("Editor", {100, 80, 500, 380});
    tray(state, WM_MOUSEMOVE);
    ASSERT_EQ(editor.handle(), state.target);
    test::driveNextDialog(DialogAction::ok, " \t ", [&] { dispatchCommand(state, ID_STORE); });
    ASSERT_EQ(1u, state.placements.size());
    EXPECT_EQ("Editor", state.placements[0].name);

    // A placement with an empty name, as an old file may hold.
    removePlacement(state, 0);
    store(state, "", {10, 20, 110, 220});
    SetWindowTextA(editor.handle(), "");
    tray(state, WM_MOUSEMOVE);
    ASSERT_EQ(editor.handle(), state.target);
    tray(state, WM_LBUTTONDBLCLK);
    hotKey(state, applyHotKey, {300, 200});
    test::awaitWindowThread(editor.handle());
    EXPECT_EQ((RECT{100, 80, 500, 380}), windowRect(editor.handle())) << "the double click and the key";
}

// A name typed with "*" stands for a family of titles: the double click and the put-back key put
// a window whose title fits it there, while an exact name still wins.
TEST(Names, APatternTypedIntoTheStoreBoxCatchesEveryTitleItFits)
{
    AppState& state = startedApp();
    ForeignWindow first("notes.txt - Editor", {100, 80, 500, 380});
    tray(state, WM_MOUSEMOVE);
    ASSERT_EQ(first.handle(), state.target);
    test::driveNextDialog(DialogAction::ok, "* - Editor", [&] { dispatchCommand(state, ID_STORE); });
    ASSERT_EQ(1u, state.placements.size());
    EXPECT_EQ("* - Editor", state.placements[0].name) << "stored as typed";
    // On the same monitors as the pattern, as a Store would: an exact name stored for every set
    // would come after the pattern of this set.
    storePlacement(state, Placement{"exact.txt - Editor", {0, 0, 200, 100}, deskOf(state.monitors)});

    ForeignWindow second("todo.txt - Editor", {300, 300, 600, 500});
    tray(state, WM_MOUSEMOVE);
    ASSERT_EQ(second.handle(), state.target);
    tray(state, WM_LBUTTONDBLCLK);
    EXPECT_EQ((RECT{100, 80, 500, 380}), test::awaitWindowRect(second.handle(), {100, 80, 500, 380}))
        << "the double click";

    ForeignWindow third("draft.txt - Editor", {300, 300, 600, 500});
    hotKey(state, applyHotKey, {400, 400});
    EXPECT_EQ((RECT{100, 80, 500, 380}), test::awaitWindowRect(third.handle(), {100, 80, 500, 380}))
        << "the put-back key";

    ForeignWindow exact("exact.txt - Editor", {300, 300, 600, 500});
    hotKey(state, applyHotKey, {400, 400});
    EXPECT_EQ((RECT{0, 0, 200, 100}), test::awaitWindowRect(exact.handle(), {0, 0, 200, 100}))
        << "an exact name wins over an older pattern";
}

} // namespace
} // namespace tarnwick

// The program as Windows before 10 version 1903 runs it, without the UTF-8 code page its manifest
// asks for: its 8-bit text is in the system's legacy ANSI code page (Windows-1252 under this
// Wine), as in 1.3. A title the code page cannot hold finds nothing, texts are cut by that code
// page's characters, and a settings file written in UTF-8 on a newer Windows goes back byte for
// byte.
#include "app/apply_on_open.h"
#include "app/commands.h"
#include "app/desktop.h"
#include "app/placement_menus.h"
#include "app/placements.h"
#include "resources/resource.h"
#include "settings/legacy_code_page.h"
#include "settings/settings_file.h"
#include "settings/settings_table.h"
#include "tray_fixture.h"
#include "win32_test_support.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tarnwick {
namespace {

using test::ForeignWindow;
using test::Opening;
using test::settledRect;
using test::startedApp;
using test::store;

// The hooks' callback as the system calls it for `event` on a whole window.
void windowEvent(HWND window, DWORD event)
{
    onWindowEvent(nullptr, event, window, OBJID_WINDOW, CHILDID_SELF, 0, 0);
}

TEST(LegacyCodePage, TheProcessRunsInTheLegacyCodePageAndConvertsNothing)
{
    EXPECT_NE(static_cast<UINT>(CP_UTF8), GetACP()) << "a manifest without the UTF-8 code page";
    EXPECT_EQ(nullptr, legacyCodePageToConvert()) << "the file is in the process's own code page";
}

// "\xC3\xA9" is two characters of Windows-1252 ("\xC3" and the copyright sign): the menu entry
// keeps the first of them at the 79th byte, as 1.3 did, where UTF-8 would leave both out.
TEST(LegacyCodePage, TextsAreCutByTheCodePagesCharacters)
{
    const std::string name = std::string(78, 'x') + "\xC3\xA9";
    EXPECT_EQ(std::string(78, 'x') + "\xC3", placementLabel(Placement{name, {1, 2, 3, 4}, {}, false}));
}

// A file of a newer Windows: its names in UTF-8 show as odd characters here and find no window,
// but they are never converted through the legacy code page: the file goes back byte for byte,
// and no copy of an old file is made.
TEST(LegacyCodePage, AUtf8FileGoesBackByteForByte)
{
    AppState& state = startedApp();
    const std::string lines = "br: (410,320)\r\nbr: (820,320)\r\n"
                              "name: \xD0\x9C\xD0\xB8\xD1\x80 \xF0\x9F\x8E\x89\r\nname: Caf\xE9\r\n"
                              "tl: (10,20)\r\ntl: (420,20)\r\nzz: \xE4\xB8\xAD\r\n";
    test::writeSettingsFile(lines);
    const SettingsFileResult loaded =
        loadSettings(settingsTable(), "Tarnwick.cfg", legacyCodePageToConvert());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(0u, loaded.legacyLines);
    loadPlacements(state);
    ASSERT_EQ(2u, state.placements.size());
    EXPECT_EQ("\xD0\x9C\xD0\xB8\xD1\x80 \xF0\x9F\x8E\x89", state.placements[0].name);
    ASSERT_TRUE(savePlacements(state));
    EXPECT_EQ(lines, test::readBytes("Tarnwick.cfg"));
    EXPECT_FALSE(test::fileExists("Tarnwick.cfg.ansi"));
}

// Two titles in a script the legacy code page lacks read the same there ("??? - Editor"): such a
// title finds no placement, or a window would go where another one was stored.
TEST(LegacyCodePage, TitlesTheCodePageCannotHoldFindNoPlacement)
{
    AppState& state = startedApp();
    const std::wstring house = L"\u0414\u043e\u043c - Editor", cat = L"\u041a\u043e\u0442 - Editor";
    char ansi[64] = {};
    BOOL lossy = FALSE;
    WideCharToMultiByte(CP_ACP, 0, house.c_str(), -1, ansi, sizeof ansi, nullptr, &lossy);
    if (!lossy)
        GTEST_SKIP() << "this system's code page holds Cyrillic";
    store(state, ansi, {10, 20, 410, 320}); // as storing the first window would name it
    dispatchCommand(state, ID_APPLY_ON_OPEN);
    const RECT opened{300, 320, 700, 620};
    ForeignWindow first("\\u0414\\u043e\\u043c - Editor", opened, Opening::background);
    ForeignWindow second("\\u041a\\u043e\\u0442 - Editor", opened, Opening::background);
    test::pumpMessages();
    for (HWND window : {first.handle(), second.handle()}) {
        windowEvent(window, EVENT_OBJECT_SHOW);
        EXPECT_EQ(opened, settledRect(window)) << "apply on open";
        state.target = window;
        state.currentName = ansi;
        state.currentNameExact = false;
        EXPECT_FALSE(applyByName(state)) << "the double click and the put-back key";
    }
    // The hover shows the title as the code page has it, and remembers that it is not exact.
    ASSERT_EQ(first.handle(), test::bringToFront(first.handle()));
    test::tray(state, WM_MOUSEMOVE);
    EXPECT_EQ(std::string(ansi), state.currentName);
    EXPECT_FALSE(state.currentNameExact);
}

// Without WC_NO_BEST_FIT_CHARS the code page would give "Cwiczenia - Word" for the first title
// and call it exact, so that it took another window's placement.
TEST(LegacyCodePage, ATitleWithALookAlikeCharacterIsNotExact)
{
    AppState& state = startedApp();
    const std::wstring word = L"\u0106wiczenia - Word";
    char ansi[64] = {};
    BOOL lossy = FALSE;
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, word.c_str(), -1, ansi, sizeof ansi, nullptr, &lossy);
    if (!lossy)
        GTEST_SKIP() << "this system's code page holds the character";
    store(state, "Cwiczenia - Word", {10, 20, 410, 320});
    dispatchCommand(state, ID_APPLY_ON_OPEN);
    const RECT opened{300, 320, 700, 620};
    ForeignWindow window("\\u0106wiczenia - Word", opened, Opening::background);
    EXPECT_FALSE(readWindowTitle(window.handle()).exact)
        << "read as \"" << windowTitle(window.handle()) << "\"";
    EXPECT_EQ(std::nullopt,
              placementForTitle(state, readWindowTitle(window.handle()), {}, DeskReach::presentSet));
    EXPECT_EQ(opened, settledRect(window.handle())) << "apply on open";
}

} // namespace
} // namespace tarnwick

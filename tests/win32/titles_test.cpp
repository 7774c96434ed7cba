// Titles in every script: the program runs in UTF-8, so a Cyrillic, a Chinese and an emoji title
// (a character outside the Basic Multilingual Plane) of another program's window read, show,
// store and find their placements as they are; a title over the 127 bytes is cut before the
// character that crosses them.
#include "app/app_state.h"
#include "app/commands.h"
#include "app/desktop.h"
#include "app/placement_menus.h"
#include "app/tray.h"
#include "resources/resource.h"
#include "settings/legacy_code_page.h"
#include "support/escaped_title.h"
#include "tray_fixture.h"
#include "win32_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tarnwick {
namespace {

using namespace test;

struct Script {
    const char* what;
    std::string escaped; // as target_window takes it, \uXXXX for each UTF-16 unit
    std::string utf8;    // what the program must read
};

const Script scripts[] = {
    {"Cyrillic", "\\u041c\\u0438\\u0440 - \\u0420\\u0435\\u0434\\u0430\\u043a\\u0442\\u043e\\u0440",
     "\xD0\x9C\xD0\xB8\xD1\x80 - \xD0\xA0\xD0\xB5\xD0\xB4\xD0\xB0\xD0\xBA\xD1\x82\xD0\xBE\xD1\x80"},
    {"Chinese", "\\u62a5\\u544a - \\u7f16\\u8f91\\u5668",
     "\xE6\x8A\xA5\xE5\x91\x8A - \xE7\xBC\x96\xE8\xBE\x91\xE5\x99\xA8"},
    {"an emoji", "Party \\ud83c\\udf89 - Chat", "Party \xF0\x9F\x8E\x89 - Chat"},
};

constexpr RECT scattered{600, 500, 900, 700};

void scatter(HWND window)
{
    SetWindowPos(window, nullptr, scattered.left, scattered.top, scattered.right - scattered.left,
                 scattered.bottom - scattered.top, SWP_NOZORDER | SWP_NOACTIVATE);
    awaitWindowRect(window, scattered);
}

// A menu item's text as the menu holds it, in UTF-16: what the user sees, whatever code page the
// program wrote it in.
std::wstring menuText(HMENU menu, UINT command)
{
    wchar_t text[200] = {};
    GetMenuStringW(menu, command, text, 200, MF_BYCOMMAND);
    return text;
}

std::string repeated(const std::string& text, std::size_t times)
{
    std::string result;
    for (std::size_t i = 0; i < times; ++i)
        result += text;
    return result;
}

TEST(Titles, TheProgramRunsInUtf8)
{
    EXPECT_EQ(static_cast<UINT>(CP_UTF8), GetACP()) << "the manifest's code page";
    EXPECT_NE(nullptr, legacyCodePageToConvert())
        << "a file of the legacy code page (Windows-1252 here) is converted";
}

// The hover, the tooltip, the Store item, the Store box, the menu entry and Apply all, for a title
// in each script.
TEST(Titles, EveryScriptIsReadShownStoredAndFoundAsItIs)
{
    for (const Script& script : scripts) {
        AppState& state = startedApp();
        const RECT stored{20, 30, 420, 330};
        ForeignWindow window(script.escaped, stored);
        const WindowTitle title = readWindowTitle(window.handle());
        EXPECT_EQ(script.utf8, title.text) << script.what;
        EXPECT_TRUE(title.exact) << script.what;

        ASSERT_EQ(window.handle(), bringToFront(window.handle())) << script.what;
        tray(state, WM_MOUSEMOVE);
        EXPECT_EQ(script.utf8, state.currentName) << script.what << ": the current name";
        EXPECT_TRUE(state.currentNameExact) << script.what;
        EXPECT_EQ("Tarnwick - store [" + script.utf8 + "]", std::string(state.trayIcon->szTip))
            << script.what << ": the tooltip";
        EXPECT_EQ("Store: " + script.utf8, popupItems(state).text) << script.what << ": the Store item";

        state.target = window.handle();
        driveNextDialog(DialogAction::ok, nullptr,
                        [&] { SendMessageA(state.window, WM_COMMAND, ID_STORE, 0); });
        ASSERT_EQ(1u, state.placements.size()) << script.what << ": stored from the Store box";
        EXPECT_EQ(script.utf8, state.placements[0].name) << script.what;
        const std::wstring label = menuText(state.popupMenu, ID_APPLY_BASE);
        const std::wstring wide = wideTitle(script.escaped);
        EXPECT_EQ(wide, label.substr(0, wide.size()))
            << script.what << ": the menu entry starts with the title";

        scatter(window.handle());
        dispatchCommand(state, ID_APPLY_ALL);
        EXPECT_EQ(stored, awaitWindowRect(window.handle(), stored)) << script.what << ": Apply all";
    }
}

// Patterns with "*" over such titles, apply on open, and Store all into the file in UTF-8.
TEST(Titles, PatternsApplyOnOpenAndStoreAllTakeEveryScript)
{
    AppState& state = startedApp();
    const RECT editors{10, 20, 410, 320}, reports{420, 20, 820, 320}, party{10, 340, 410, 640};
    store(state, "* - \xD0\xA0\xD0\xB5\xD0\xB4\xD0\xB0\xD0\xBA\xD1\x82\xD0\xBE\xD1\x80", editors);
    store(state, "\xE6\x8A\xA5\xE5\x91\x8A*", reports);
    store(state, "*\xF0\x9F\x8E\x89*", party);
    dispatchCommand(state, ID_APPLY_ON_OPEN);
    ASSERT_TRUE(state.applyOnOpen.on);
    const RECT opened{300, 320, 700, 620};
    ForeignWindow cyrillic(scripts[0].escaped, opened, Opening::background);
    ForeignWindow chinese(scripts[1].escaped, opened, Opening::background);
    ForeignWindow emoji(scripts[2].escaped, opened, Opening::background);
    EXPECT_EQ(editors, awaitWindowRect(cyrillic.handle(), editors)) << "\"* - \" and a Cyrillic word";
    EXPECT_EQ(reports, awaitWindowRect(chinese.handle(), reports)) << "Chinese and \"*\"";
    EXPECT_EQ(party, awaitWindowRect(emoji.handle(), party)) << "an emoji between two \"*\"";

    // Store all stores each under its title: none has a placement of its exact name yet.
    answerMessageBoxes([](std::size_t) { return IDYES; }, [&] { dispatchCommand(state, ID_STORE_ALL); });
    std::vector<std::string> expected = {
        "* - \xD0\xA0\xD0\xB5\xD0\xB4\xD0\xB0\xD0\xBA\xD1\x82\xD0\xBE\xD1\x80", "\xE6\x8A\xA5\xE5\x91\x8A*",
        "*\xF0\x9F\x8E\x89*"};
    for (const Script& script : scripts)
        expected.push_back(script.utf8);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, storedNames(state));
    const std::string file = readBytes("Tarnwick.cfg");
    for (const Script& script : scripts)
        EXPECT_NE(std::string::npos, file.find("name: " + script.utf8 + "\r\n"))
            << script.what << ": saved in UTF-8, in\n"
            << file;
}

// "xyz", 58 Cyrillic letters of two bytes, a Chinese one of three, "ab" and an emoji of four: 128
// bytes. Each limit falls inside a character, which is left out whole.
TEST(Titles, ALongTitleIsCutBeforeTheCharacterThatCrossesEachLimit)
{
    AppState& state = startedApp();
    const std::string zhe = "\xD0\x96", zhong = "\xE4\xB8\xAD", smile = "\xF0\x9F\x98\x80";
    std::string escaped = "xyz";
    for (int i = 0; i < 58; ++i)
        escaped += "\\u0416";
    escaped += "\\u4e2dab\\ud83d\\ude00";
    const std::string read =
        "xyz" + repeated(zhe, 58) + zhong + "ab"; // 124 bytes: the emoji would end at 128
    const RECT stored{20, 30, 420, 330};
    ForeignWindow window(escaped, stored);
    const WindowTitle title = readWindowTitle(window.handle());
    EXPECT_EQ(read, title.text);
    EXPECT_TRUE(title.exact) << "what is kept came through whole";

    ASSERT_EQ(window.handle(), bringToFront(window.handle()));
    tray(state, WM_MOUSEMOVE);
    // 18 bytes before the title, 62 in all before the "]": the 21st letter would end at 63.
    EXPECT_EQ("Tarnwick - store [xyz" + repeated(zhe, 20) + "]", std::string(state.trayIcon->szTip));
    // 120 bytes of the name: the Chinese letter would end at 122.
    EXPECT_EQ("Store: xyz" + repeated(zhe, 58), popupItems(state).text);

    state.target = window.handle();
    driveNextDialog(DialogAction::ok, nullptr, [&] { SendMessageA(state.window, WM_COMMAND, ID_STORE, 0); });
    ASSERT_EQ(1u, state.placements.size());
    EXPECT_EQ(read, state.placements[0].name);
    scatter(window.handle());
    dispatchCommand(state, ID_APPLY_ALL);
    EXPECT_EQ(stored, awaitWindowRect(window.handle(), stored)) << "the cut title finds its placement again";
}

} // namespace
} // namespace tarnwick

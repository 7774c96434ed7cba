// Storing a placement of one program: the Store box's check box, storing a name again beside
// another program's placement, a program named beyond ASCII, and the file's program lines read
// back after a restart and after an older version's Remove.
#include "app/app_state.h"
#include "app/commands.h"
#include "app/placement_menus.h"
#include "app/placements.h"
#include "app/tray.h"
#include "program_copies.h"
#include "resources/resource.h"
#include "settings/settings_file.h"
#include "settings/settings_table.h"
#include "tray_fixture.h"
#include "win32_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tarnwick {
namespace {

using namespace test;

// The check box as the Store box opened with it.
struct ProgramChoice {
    std::string text;
    UINT checked = BST_INDETERMINATE;
    bool enabled = false;
};

// Stores `window` through the Store box under the name it offers, the check box ticked or not
// as `onlyProgram` says (clicked when it must change); returns the check box as it opened.
ProgramChoice storeThroughBox(AppState& state, HWND window, bool onlyProgram)
{
    takeTarget(state, window);
    ProgramChoice seen;
    bool driven = false;
    MessageWatch watch([&](const CWPRETSTRUCT& message) {
        HWND check = GetDlgItem(message.hwnd, IDC_ONLY_PROGRAM);
        if (message.message != WM_INITDIALOG || !check || std::exchange(driven, true))
            return;
        char text[200] = {};
        GetWindowTextA(check, text, sizeof text);
        seen = {text, static_cast<UINT>(SendMessageA(check, BM_GETCHECK, 0, 0)),
                IsWindowEnabled(check) != FALSE};
        if ((seen.checked == BST_CHECKED) != onlyProgram)
            PostMessageA(check, BM_CLICK, 0, 0);
        PostMessageA(GetDlgItem(message.hwnd, IDOK), BM_CLICK, 0, 0);
    });
    dispatchCommand(state, ID_STORE);
    EXPECT_TRUE(driven) << "no Store box opened";
    return seen;
}

std::string entryLabel(const AppState& state, std::size_t position)
{
    char label[100] = {};
    GetMenuStringA(state.popupMenu, ID_APPLY_BASE + static_cast<UINT>(position), label, sizeof label,
                   MF_BYCOMMAND);
    return label;
}

// The program as it stands after a restart: the placements read again from `bytes` as the file.
void restartWith(AppState& state, const std::string& bytes)
{
    startedApp();
    writeSettingsFile(bytes);
    ASSERT_TRUE(loadSettings(settingsTable(), "Tarnwick.cfg"));
    loadPlacements(state);
}

std::vector<std::string> programsOf(const AppState& state)
{
    std::vector<std::string> programs;
    for (const Placement& placement : state.placements)
        programs.push_back(placement.program);
    return programs;
}

std::vector<std::string> namesOf(const AppState& state)
{
    std::vector<std::string> names;
    for (const Placement& placement : state.placements)
        names.push_back(placement.name);
    return names;
}

// `text` without the first `line` in it, as an older version takes out a line it knows.
std::string withoutLine(std::string text, const std::string& line)
{
    const std::size_t at = text.find(line);
    EXPECT_NE(std::string::npos, at) << "no line \"" << line << "\" in\n" << text;
    if (at != std::string::npos)
        text.erase(at, line.size());
    return text;
}

TEST(ProgramStore, TheBoxOffersTheWindowsProgramTickedAndUntickedStoresForAnyProgram)
{
    const std::string programLine = "programof: (10,20) (410,320) \"Report\" alpha.exe\r\n";
    const struct {
        bool onlyProgram;
        std::string program;
        std::string label;
        std::string programLines;
    } cases[] = {
        {true, "alpha.exe", "Report [alpha.exe] (10,20) 400x300", programLine},
        {false, "", "Report (10,20) 400x300", ""},
    };
    for (const auto& c : cases) {
        AppState& state = startedApp();
        ForeignWindow alpha("Report", alphaPlace, Opening::background, programCopy("alpha.exe"));
        const ProgramChoice seen = storeThroughBox(state, alpha.handle(), c.onlyProgram);
        EXPECT_EQ("Only windows of alpha.exe", seen.text);
        EXPECT_EQ(static_cast<UINT>(BST_CHECKED), seen.checked) << "ticked as the box opens";
        EXPECT_TRUE(seen.enabled);
        ASSERT_EQ(1u, state.placements.size()) << "ticked: " << c.onlyProgram;
        EXPECT_EQ(c.program, state.placements[0].program);
        EXPECT_EQ(c.label, entryLabel(state, 0));
        EXPECT_EQ("br: (410,320)\r\n" + presentMonitorsLine("(10,20) (410,320)", "Report") +
                      "name: Report\r\n" + c.programLines + "tl: (10,20)\r\n",
                  readBytes("Tarnwick.cfg"))
            << "ticked: " << c.onlyProgram;
    }
}

// Storing a name again replaces only a placement the window's program fits: another program's
// stays, and the new one is stored beside it without a question.
TEST(ProgramStore, StoringANameAgainAsksOnlyAboutThePlacementTheWindowsProgramFits)
{
    AppState& state = startedApp();
    ForeignWindow alpha("Report", alphaPlace, Opening::background, programCopy("alpha.exe"));
    ForeignWindow beta("Report", betaPlace, Opening::background, programCopy("Beta.exe"));
    storeThroughBox(state, alpha.handle(), true);
    std::vector<std::string> asked = answerMessageBoxes([](std::size_t) { return IDYES; },
                                                        [&] { storeThroughBox(state, beta.handle(), true); });
    EXPECT_TRUE(asked.empty()) << "asked about alpha's placement from Beta's window: " << asked.front();
    ASSERT_EQ(2u, state.placements.size());
    EXPECT_EQ((std::vector<std::string>{"alpha.exe", "Beta.exe"}), programsOf(state));
    EXPECT_EQ(betaPlace, state.placements[1].rect);

    moveTo(alpha.handle(), scattered);
    asked = answerMessageBoxes([](std::size_t) { return IDYES; },
                               [&] { storeThroughBox(state, alpha.handle(), true); });
    ASSERT_EQ(1u, asked.size()) << "alpha's own placement is asked about";
    EXPECT_NE(std::string::npos, asked[0].find("\"Report\"")) << asked[0];
    ASSERT_EQ(2u, state.placements.size()) << "replaced, not added";
    EXPECT_EQ(scattered, state.placements[0].rect) << "alpha's, in place";
    EXPECT_EQ(betaPlace, state.placements[1].rect) << "Beta's stays";
    EXPECT_EQ((std::vector<std::string>{"alpha.exe", "Beta.exe"}), programsOf(state));
}

// Store all pairs the desk's windows with the placements their programs fit: another program's
// placement of a window's title is not the window's, to ask about or to replace.
TEST(ProgramStore, StoreAllStoresAWindowBesideAnotherProgramsPlacementOfItsTitle)
{
    AppState& state = startedApp();
    store(state, "Report", alphaPlace, "alpha.exe");
    ForeignWindow beta("Report", betaPlace, Opening::background, programCopy("Beta.exe"));
    const std::vector<std::string> asked =
        answerMessageBoxes([](std::size_t) { return IDYES; }, [&] { dispatchCommand(state, ID_STORE_ALL); });
    EXPECT_TRUE(asked.empty()) << "asked: " << asked.front();
    ASSERT_EQ(2u, state.placements.size());
    EXPECT_EQ((std::vector<std::string>{"alpha.exe", "Beta.exe"}), programsOf(state));
    EXPECT_EQ(alphaPlace, state.placements[0].rect) << "alpha's stays";
    EXPECT_EQ(betaPlace, state.placements[1].rect);
}

TEST(ProgramStore, AProgramNamedBeyondAsciiIsStoredInUtf8AndFoundAgainInOtherLetterCase)
{
    AppState& state = startedApp();
    ForeignWindow window("Report", alphaPlace, Opening::background, programCopy(resumeProgram));
    const ProgramChoice seen = storeThroughBox(state, window.handle(), true);
    EXPECT_EQ("Only windows of " + resumeProgram, seen.text);
    ASSERT_EQ(1u, state.placements.size());
    EXPECT_EQ(resumeProgram, state.placements[0].program);
    EXPECT_EQ("Report [" + resumeProgram + "] (10,20) 400x300", entryLabel(state, 0));
    const std::string line = "programof: (10,20) (410,320) \"Report\" " + resumeProgram + "\r\n";
    const std::string saved = readBytes("Tarnwick.cfg");
    ASSERT_NE(std::string::npos, saved.find(line)) << saved;

    // Read back with the name in capitals, as the user may have written it into the file.
    const std::string capitals = "R\xC3\x89SUM\xC3\x89.EXE";
    std::string edited = withoutLine(saved, line);
    edited.insert(edited.find("tl: "), "programof: (10,20) (410,320) \"Report\" " + capitals + "\r\n");
    restartWith(state, edited);
    ASSERT_EQ(1u, state.placements.size());
    EXPECT_EQ(capitals, state.placements[0].program);
    ForeignWindow alpha("Report", scattered, Opening::background, programCopy("alpha.exe"));
    moveTo(window.handle(), scattered);
    dispatchCommand(state, ID_APPLY_ALL);
    EXPECT_EQ(alphaPlace, settledRect(window.handle())) << "the window of " << resumeProgram;
    EXPECT_EQ(scattered, settledRect(alpha.handle())) << "alpha's window";
    ASSERT_TRUE(awaitSettled(state));
}

TEST(ProgramStore, TheProgramLinesSurviveARestartAndAnOlderVersionsRemove)
{
    AppState& state = startedApp();
    const RECT notes{100, 400, 500, 700}, otherNotes{520, 400, 920, 700};
    store(state, "Report", alphaPlace, "alpha.exe");
    store(state, "Report", betaPlace, "Beta.exe");
    store(state, "Notes", notes, "gamma.exe");
    store(state, "Notes", otherNotes);
    ASSERT_TRUE(savePlacements(state));
    const std::string saved = readBytes("Tarnwick.cfg");

    restartWith(state, saved);
    ASSERT_EQ(4u, state.placements.size()) << saved;
    EXPECT_EQ((std::vector<std::string>{"alpha.exe", "Beta.exe", "gamma.exe", ""}), programsOf(state))
        << saved;
    EXPECT_EQ("Report [Beta.exe] (500,20) 400x300", entryLabel(state, 1));

    // An older version's Remove of alpha's placement takes out its name and corners and keeps
    // every line it does not know as it stands.
    std::string older = withoutLine(saved, "name: Report\r\n");
    older = withoutLine(older, "tl: (10,20)\r\n");
    older = withoutLine(older, "br: (410,320)\r\n");
    restartWith(state, older);
    ASSERT_EQ(3u, state.placements.size()) << older;
    EXPECT_EQ((std::vector<std::string>{"Report", "Notes", "Notes"}), namesOf(state));
    EXPECT_EQ((std::vector<std::string>{"Beta.exe", "gamma.exe", ""}), programsOf(state)) << older;
    ForeignWindow alpha("Report", scattered, Opening::background, programCopy("alpha.exe"));
    ForeignWindow beta("Report", scattered, Opening::background, programCopy("Beta.exe"));
    dispatchCommand(state, ID_APPLY_ALL);
    EXPECT_EQ(scattered, settledRect(alpha.handle())) << "alpha's window: its placement is gone";
    EXPECT_EQ(betaPlace, settledRect(beta.handle())) << "Beta's window";
    ASSERT_TRUE(awaitSettled(state));

    // The next save writes the lines of the placements there are, and no other.
    ASSERT_TRUE(savePlacements(state));
    const std::string resaved = readBytes("Tarnwick.cfg");
    EXPECT_EQ(std::string::npos, resaved.find("alpha.exe")) << resaved;
    EXPECT_NE(std::string::npos, resaved.find("programof: (500,20) (900,320) \"Report\" Beta.exe\r\n"))
        << resaved;
}

} // namespace
} // namespace tarnwick

// Placements of one program: windows of one title but of different programs each go into their
// own program's placement, on every path that places a window unasked or by name, and a window of
// a program with no placement of its own stays where it is unless one for any program fits it.
#include "app/app_state.h"
#include "app/command_line.h"
#include "app/commands.h"
#include "app/placement_menus.h"
#include "app/placements.h"
#include "program_copies.h"
#include "resources/resource.h"
#include "settings/settings_file.h"
#include "settings/settings_table.h"
#include "tray_fixture.h"
#include "win32_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tarnwick {
namespace {

using namespace test;

TEST(ProgramPlacements, WindowsOfOneTitleGoBackEachToItsOwnProgramsPlacement)
{
    AppState& state = startedApp();
    // Stored from the command line, each with the window in front: for that window's program.
    ForeignWindow alpha("Report", alphaPlace, Opening::front, programCopy("alpha.exe"));
    ASSERT_EQ(alpha.handle(), bringToFront(alpha.handle()));
    ASSERT_EQ(commandAnswer(commandDone), sendCommand(state, RemoteCommand::store, "Report"));
    ForeignWindow beta("Report", betaPlace, Opening::front, programCopy("Beta.exe"));
    ASSERT_EQ(beta.handle(), bringToFront(beta.handle()));
    ASSERT_EQ(commandAnswer(commandDone), sendCommand(state, RemoteCommand::store, "Report"));
    ASSERT_EQ(2u, state.placements.size()) << "Beta's is stored beside alpha's, not over it";
    EXPECT_EQ("alpha.exe", state.placements[0].program);
    EXPECT_EQ(alphaPlace, state.placements[0].rect);
    EXPECT_EQ("Beta.exe", state.placements[1].program);
    EXPECT_EQ(betaPlace, state.placements[1].rect);
    ForeignWindow gamma("Report", scattered, Opening::background, programCopy("gamma.exe"));

    // Each window stands exactly at the other program's placement: by distance alone, both would stay.
    const struct {
        const char* what;
        std::function<void()> apply;
    } paths[] = {
        {"Apply all", [&] { dispatchCommand(state, ID_APPLY_ALL); }},
        {"/applyall",
         [&] { EXPECT_EQ(commandAnswer(commandDone), sendCommand(state, RemoteCommand::applyAll)); }},
    };
    for (const auto& path : paths) {
        moveTo(alpha.handle(), betaPlace);
        moveTo(beta.handle(), alphaPlace);
        path.apply();
        EXPECT_EQ(alphaPlace, settledRect(alpha.handle())) << path.what << ": alpha's window";
        EXPECT_EQ(betaPlace, settledRect(beta.handle())) << path.what << ": Beta's window";
        EXPECT_EQ(scattered, settledRect(gamma.handle())) << path.what << ": gamma has no placement";
        ASSERT_TRUE(awaitSettled(state)) << path.what;
    }

    // By name, from the command line: the window in front goes into its own program's placement of
    // that name, and a window of another program into none.
    moveTo(beta.handle(), scattered);
    ASSERT_EQ(beta.handle(), bringToFront(beta.handle()));
    EXPECT_EQ(commandAnswer(commandDone), sendCommand(state, RemoteCommand::apply, "Report"));
    EXPECT_EQ(betaPlace, settledRect(beta.handle())) << "/apply from Beta's window";
    ASSERT_EQ(gamma.handle(), bringToFront(gamma.handle()));
    EXPECT_EQ(commandAnswer(commandNothingToDo), sendCommand(state, RemoteCommand::apply, "Report"));
    EXPECT_EQ(scattered, settledRect(gamma.handle())) << "/apply from gamma's window";
}

TEST(ProgramPlacements, ANewWindowOpensIntoItsOwnProgramsPlacement)
{
    AppState& state = startedApp();
    store(state, "Report", alphaPlace, "alpha.exe");
    store(state, "Report", betaPlace, "Beta.exe");
    dispatchCommand(state, ID_APPLY_ON_OPEN);
    ASSERT_TRUE(state.applyOnOpen.on);

    // Each opens exactly at the other program's placement, which no window takes yet.
    ForeignWindow alpha("Report", betaPlace, Opening::background, programCopy("alpha.exe"));
    EXPECT_EQ(alphaPlace, awaitWindowRect(alpha.handle(), alphaPlace)) << "alpha's window";
    ForeignWindow beta("Report", alphaPlace, Opening::background, programCopy("Beta.exe"));
    EXPECT_EQ(betaPlace, awaitWindowRect(beta.handle(), betaPlace)) << "Beta's window";
    ForeignWindow gamma("Report", scattered, Opening::background, programCopy("gamma.exe"));
    pumpMessages();
    EXPECT_EQ(scattered, settledRect(gamma.handle())) << "gamma has no placement";
}

TEST(ProgramPlacements, APlacementWithoutAProgramFitsEveryProgramsWindowAfterTheirOwn)
{
    AppState& state = startedApp();
    // As an older version wrote it: no program.
    writeSettingsFile("br: (410,320)\r\nname: Shared\r\ntl: (10,20)\r\n");
    ASSERT_TRUE(loadSettings(settingsTable(), "Tarnwick.cfg"));
    loadPlacements(state);
    ASSERT_EQ(1u, state.placements.size());
    EXPECT_EQ("", state.placements[0].program);
    for (const std::string& program : {std::string("alpha.exe"), std::string("Beta.exe"), resumeProgram}) {
        ForeignWindow window("Shared", scattered, Opening::background, programCopy(program));
        dispatchCommand(state, ID_APPLY_ALL);
        EXPECT_EQ(alphaPlace, settledRect(window.handle())) << program;
        ASSERT_TRUE(awaitSettled(state)) << program;
    }

    // Beside it, a younger one of alpha's: alpha's window takes that one, however near it stands
    // to the other, and gamma's window the one for any program.
    store(state, "Shared", betaPlace, "alpha.exe");
    ForeignWindow alpha("Shared", alphaPlace, Opening::background, programCopy("alpha.exe"));
    ForeignWindow gamma("Shared", betaPlace, Opening::background, programCopy("gamma.exe"));
    dispatchCommand(state, ID_APPLY_ALL);
    EXPECT_EQ(betaPlace, settledRect(alpha.handle())) << "Apply all: alpha's window";
    EXPECT_EQ(alphaPlace, settledRect(gamma.handle())) << "Apply all: gamma's window";
    ASSERT_TRUE(awaitSettled(state));

    // By name, the same.
    const struct {
        HWND window;
        RECT expected;
    } byName[] = {{alpha.handle(), betaPlace}, {gamma.handle(), alphaPlace}};
    for (const auto& c : byName) {
        moveTo(c.window, scattered);
        ASSERT_EQ(c.window, bringToFront(c.window));
        EXPECT_EQ(commandAnswer(commandDone), sendCommand(state, RemoteCommand::apply, "Shared"));
        EXPECT_EQ(c.expected, settledRect(c.window)) << "/apply, to " << rectText(c.expected);
        ASSERT_TRUE(awaitSettled(state));
    }

    // Opened while apply on open is on, at the placement for any program, with both free.
    moveTo(alpha.handle(), scattered);
    moveTo(gamma.handle(), scattered);
    dispatchCommand(state, ID_APPLY_ON_OPEN);
    ASSERT_TRUE(state.applyOnOpen.on);
    ForeignWindow late("Shared", alphaPlace, Opening::background, programCopy("alpha.exe"));
    EXPECT_EQ(betaPlace, awaitWindowRect(late.handle(), betaPlace)) << "apply on open: alpha's window";
}

TEST(ProgramPlacements, APatternOfAProgramFitsThatProgramsWindowsOnly)
{
    const struct {
        const char* pattern;
        const char* title;
    } cases[] = {
        {"*", "Anything at all"},
        {"* - Report", "May - Report"},
    };
    for (const auto& c : cases) {
        AppState& state = startedApp();
        store(state, c.pattern, alphaPlace, "alpha.exe");
        ForeignWindow alpha(c.title, scattered, Opening::background, programCopy("alpha.exe"));
        ForeignWindow beta(c.title, scattered, Opening::background, programCopy("Beta.exe"));
        dispatchCommand(state, ID_APPLY_ALL);
        EXPECT_EQ(alphaPlace, settledRect(alpha.handle())) << c.pattern << ": alpha's window";
        EXPECT_EQ(scattered, settledRect(beta.handle())) << c.pattern << ": Beta's window";
        ASSERT_TRUE(awaitSettled(state)) << c.pattern;
    }
}

} // namespace
} // namespace tarnwick

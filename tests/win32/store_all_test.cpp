// Store all: the whole desk stored at once, with one question for the windows whose name is
// stored already; several windows of one title sharing out the placements of their name at Apply
// all and at apply on open; and maximized windows stored with their restored rectangle and put
// back maximized on the placement's monitor.
#include "app/apply_all.h"
#include "app/apply_on_open.h"
#include "app/commands.h"
#include "app/desktop.h"
#include "app/placements.h"
#include "app/settling.h"
#include "app/store_all.h"
#include "resources/resource.h"
#include "tray_fixture.h"
#include "win32_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tarnwick {
namespace {

using namespace test;

// The rectangles of every placement named `name`, in store order.
std::vector<RECT> rectsNamed(const AppState& state, const std::string& name)
{
    std::vector<RECT> rects;
    for (std::size_t position : state.placements.positionsNamed(name))
        rects.push_back(state.placements[position].rect);
    return rects;
}

bool awaitMaximized(HWND window)
{
    // Wine maximizes a window of this thread in a few hundred milliseconds when idle, and takes
    // seconds on a loaded machine.
    waitFor([&] { return IsZoomed(window) != FALSE; }, 10000);
    awaitWindowThread(window);
    return IsZoomed(window) != FALSE;
}

TEST(StoreAll, StoresEveryWindowApplyAllWouldPlaceInOneSave)
{
    AppState& state = startedApp();
    const RECT left{10, 20, 410, 320}, right{500, 20, 900, 320}, big{100, 100, 700, 500};
    ForeignWindow first("Untitled - Notes", left, Opening::background);
    ForeignWindow second("Untitled - Notes", right, Opening::background);
    ForeignWindow minimized("Minimized", left, Opening::background);
    ForeignWindow owned("Owner", right, Opening::owned);
    ForeignWindow tool("Palette", right, Opening::tool);
    ForeignWindow maximized("Big", big, Opening::maximized);
    ShowWindow(minimized.handle(), SW_MINIMIZE);
    ASSERT_TRUE(IsZoomed(maximized.handle())) << "set-up: the maximized window";

    std::vector<std::string> asked =
        answerMessageBoxes([](std::size_t) { return IDYES; }, [&] { dispatchCommand(state, ID_STORE_ALL); });
    EXPECT_TRUE(asked.empty()) << "nothing is stored yet, so nothing is asked";
    const std::vector<std::string> expected = {"Big", "Owner", "Untitled - Notes", "Untitled - Notes"};
    EXPECT_EQ(expected, storedNames(state))
        << "two windows of one title each; the owner but not its owned window; no minimized or tool window";
    const std::vector<RECT> notes = rectsNamed(state, "Untitled - Notes");
    ASSERT_EQ(2u, notes.size());
    EXPECT_TRUE((notes[0] == left && notes[1] == right) || (notes[0] == right && notes[1] == left))
        << rectText(notes[0]) << " and " << rectText(notes[1]);
    // Its restored rectangle is what the system reports for it; Wine reports another process's
    // maximized window as it stands (the Store box's test looks at one of this process).
    const auto bigAt = state.placements.findNamed("Big");
    ASSERT_TRUE(bigAt);
    EXPECT_TRUE(state.placements[*bigAt].maximized) << "marked maximized";
    EXPECT_NE(std::string::npos, readBytes("Tarnwick.cfg").find("\"Big\" yes\r\n")) << "saved at once";
    char label[100] = {};
    GetMenuStringA(state.popupMenu, ID_APPLY_BASE + static_cast<UINT>(*bigAt), label, sizeof label,
                   MF_BYCOMMAND);
    const std::string shown = label, mark = " (maximized)";
    EXPECT_TRUE(shown.size() > mark.size() &&
                shown.compare(shown.size() - mark.size(), mark.size(), mark) == 0)
        << shown;
}

TEST(StoreAll, OneQuestionForTheStoredNamesYesReplacesNoStoresTheRestCancelStoresNothing)
{
    AppState& state = startedApp();
    const RECT stored{0, 0, 400, 300}, nearStored{20, 10, 420, 310}, elsewhere{600, 400, 1000, 700};
    store(state, "Notes", stored);
    ForeignWindow close("Notes", nearStored, Opening::background);
    ForeignWindow distant("Notes", elsewhere, Opening::background);
    ForeignWindow mail("Mail", elsewhere, Opening::background);

    // Only the nearer window of Notes has a placement; the other is one more window of that title.
    std::vector<std::string> asked = answerMessageBoxes([](std::size_t) { return IDCANCEL; },
                                                        [&] { dispatchCommand(state, ID_STORE_ALL); });
    ASSERT_EQ(1u, asked.size()) << "one question";
    EXPECT_NE(std::string::npos, asked[0].find("1 window has a placement stored already: \"Notes\"."))
        << asked[0];
    EXPECT_EQ(1u, state.placements.size()) << "Cancel stores nothing";
    EXPECT_FALSE(fileExists("Tarnwick.cfg")) << "and writes nothing";

    asked =
        answerMessageBoxes([](std::size_t) { return IDNO; }, [&] { dispatchCommand(state, ID_STORE_ALL); });
    EXPECT_EQ(1u, asked.size());
    EXPECT_EQ((std::vector<std::string>{"Mail", "Notes", "Notes"}), storedNames(state))
        << "No stores Mail and the window of Notes beyond its placement";
    EXPECT_EQ((std::vector<RECT>{stored, elsewhere}), rectsNamed(state, "Notes"))
        << "and leaves the placement of Notes as it was";

    moveAway(distant.handle());
    const RECT distantNow = restoredWindowRect(distant.handle());
    asked =
        answerMessageBoxes([](std::size_t) { return IDYES; }, [&] { dispatchCommand(state, ID_STORE_ALL); });
    ASSERT_EQ(1u, asked.size());
    EXPECT_NE(std::string::npos, asked[0].find("3 windows have placements stored already")) << asked[0];
    EXPECT_EQ((std::vector<RECT>{nearStored, distantNow}), rectsNamed(state, "Notes"))
        << "each window of Notes replaces the placement nearest to it in place";
    EXPECT_EQ(std::vector<RECT>{elsewhere}, rectsNamed(state, "Mail")) << "replaced in place, not added";
    EXPECT_EQ("Notes", state.placements[0].name) << "replaced where it stood";
    EXPECT_EQ(3u, state.placements.size());

    // Without the question, as the command line asks for it: the same as Yes.
    moveAway(distant.handle());
    const RECT farNow = restoredWindowRect(distant.handle());
    asked = answerMessageBoxes([](std::size_t) { return IDCANCEL; },
                               [&] { EXPECT_EQ(3u, storeAll(state, StoreAllMode::replace)); });
    EXPECT_TRUE(asked.empty()) << "nothing asked";
    EXPECT_EQ((std::vector<RECT>{nearStored, farNow}), rectsNamed(state, "Notes"));
    EXPECT_EQ(3u, state.placements.size());
}

TEST(StoreAll, TakesADialogClassMainWindowUnderItsOwnNameAndWindowsWithoutASizingBorder)
{
    AppState& state = startedApp();
    const RECT stored{0, 0, 400, 300}, dialogAt{20, 30, 520, 430}, fixedAt{540, 30, 840, 330},
        boxAt{100, 500, 400, 700};
    store(state, "Task Manager", stored);
    store(state, "Al*", stored);
    ForeignWindow manager("Task Manager", dialogAt, Opening::dialog);
    ForeignWindow unnamed("Settings", dialogAt, Opening::dialog);
    ForeignWindow mines("Mines", fixedAt, Opening::fixed);
    ForeignWindow box("Alert", boxAt, Opening::messageBox);

    const std::vector<std::string> asked =
        answerMessageBoxes([](std::size_t) { return IDYES; }, [&] { dispatchCommand(state, ID_STORE_ALL); });
    EXPECT_EQ(1u, asked.size()) << "asked about the stored Task Manager";
    EXPECT_EQ(std::vector<RECT>{dialogAt}, rectsNamed(state, "Task Manager"))
        << "a main window of the dialog class replaces its own placement";
    EXPECT_EQ(std::vector<RECT>{fixedAt}, rectsNamed(state, "Mines")) << "a window without a sizing border";
    EXPECT_TRUE(rectsNamed(state, "Settings").empty())
        << "a dialog-class window without a placement of its name";
    EXPECT_TRUE(rectsNamed(state, "Alert").empty()) << "a message box, though a pattern fits it";
    EXPECT_EQ(std::vector<RECT>{stored}, rectsNamed(state, "Al*"));
}

TEST(StoreAll, APlacementLimitReachedLeavesOutTheNewWindowsAndSaysHowMany)
{
    AppState& state = startedApp();
    for (int i = 0; i < menuPlacementLimit - 1; ++i)
        state.placements.add(Placement{"P" + std::to_string(i), {i, 0, i + 10, 10}});
    ForeignWindow one("One", {10, 20, 410, 320}, Opening::background);
    ForeignWindow two("Two", {500, 20, 900, 320}, Opening::background);
    EXPECT_TRUE(canStoreAll(state)) << "room for one more";

    std::vector<std::string> told =
        answerMessageBoxes([](std::size_t) { return IDOK; }, [&] { dispatchCommand(state, ID_STORE_ALL); });
    ASSERT_EQ(1u, told.size());
    EXPECT_NE(std::string::npos, told[0].find("stored 1 of 2 windows and left out 1")) << told[0];
    EXPECT_EQ(static_cast<std::size_t>(menuPlacementLimit), state.placements.size());
    EXPECT_FALSE(canStoreAll(state)) << "the item is grayed once the list is full";
}

TEST(StoreAll, NoWindowToStoreWritesNothing)
{
    AppState& state = startedApp();
    EXPECT_EQ(0u, storeAll(state, StoreAllMode::ask));
    EXPECT_TRUE(state.placements.empty());
    EXPECT_FALSE(fileExists("Tarnwick.cfg"));
}

TEST(ApplyAll, WindowsOfOneTitleTakeTheNearestFreePlacementOfTheirName)
{
    AppState& state = startedApp();
    const RECT leftSide{0, 0, 400, 300}, rightSide{800, 0, 1200, 300};
    store(state, "Notes", leftSide);
    store(state, "Notes", rightSide);
    ForeignWindow nearRight("Notes", {780, 40, 1180, 340}, Opening::background);
    ForeignWindow nearLeft("Notes", {30, 40, 430, 340}, Opening::background);
    ForeignWindow between("Notes", {400, 500, 800, 800}, Opening::background); // as distant from both

    EXPECT_EQ(3u, applyAll(state));
    EXPECT_EQ(rightSide, settledRect(nearRight.handle())) << "the second placement, nearest";
    EXPECT_EQ(leftSide, settledRect(nearLeft.handle())) << "the first placement, nearest";
    EXPECT_EQ(leftSide, settledRect(between.handle())) << "beyond the count: the first";
}

// Wine answers another process's GetWindowPlacement with the window's rectangle as it is, so the
// restored rectangle is looked at on a window of this process.
TEST(ApplyAll, AMaximizedPlacementPutsTheWindowIntoItsRectangleThenMaximizesIt)
{
    AppState& state = startedApp();
    const RECT restored{100, 80, 700, 480};
    state.placements.add(Placement{"Big", restored, {}, true});
    state.placements.add(Placement{"Plain", {0, 0, 300, 200}});
    ForeignWindow big("Big", {500, 400, 900, 700}, Opening::background);
    ForeignWindow plain("Plain", {500, 400, 900, 700}, Opening::maximized);

    EXPECT_EQ(1u, applyAll(state)) << "a plain placement leaves a maximized window alone";
    EXPECT_TRUE(awaitMaximized(big.handle())) << "maximized once it has landed";
    EXPECT_TRUE(IsZoomed(plain.handle())) << "left maximized";
    EXPECT_EQ(1u, applyAll(state)) << "maximized on its placement's monitor already: counted";
    EXPECT_TRUE(awaitSettled(state));
    EXPECT_TRUE(IsZoomed(big.handle())) << "and left maximized";

    // Applied from the menu to a window maximized elsewhere, or not maximized: restored into the
    // rectangle, then maximized.
    for (int show : {SW_SHOWNORMAL, SW_MAXIMIZE}) {
        TestWindow own("Own", {300, 300, 500, 500});
        ShowWindow(own.handle(), show);
        state.target = own.handle();
        applyPlacement(state, state.placements[0]);
        EXPECT_TRUE(awaitMaximized(own.handle())) << "shown with " << show;
        EXPECT_EQ(restored, restoredWindowRect(own.handle())) << "shown with " << show;
        // Wine gives the next window of this process the size of one destroyed maximized.
        ShowWindow(own.handle(), SW_RESTORE);
    }
}

// Apply all's part for a minimized window: the placement becomes where it is restored, and it stays
// minimized without coming to the front. Wine sets the restored rectangle of this process's windows
// only, so the window is one of the test's own.
TEST(ApplyAll, AMinimizedWindowIsGivenItsPlacementAsTheRectangleItIsRestoredTo)
{
    startedApp();
    const RECT chat{30, 40, 530, 440}, elsewhere{600, 500, 900, 700};
    TestWindow front("Front", {100, 100, 300, 300});
    TestWindow window("Chat", elsewhere);
    ASSERT_EQ(front.handle(), bringToFront(front.handle()));
    const auto minimize = [&] {
        ShowWindow(window.handle(), SW_SHOWMINNOACTIVE);
        return waitFor([&] { return IsIconic(window.handle()) != FALSE; }, 5000);
    };
    ASSERT_TRUE(minimize()) << "set-up: minimized";

    EXPECT_TRUE(placeMinimized(window.handle(), Placement{"Chat", chat}));
    EXPECT_TRUE(IsIconic(window.handle())) << "it stays minimized";
    EXPECT_EQ(front.handle(), settledForeground()) << "nothing comes to the front";
    EXPECT_EQ(chat, restoredWindowRect(window.handle())) << "the rectangle it is restored to";
    ShowWindow(window.handle(), SW_RESTORE);
    EXPECT_EQ(chat, awaitWindowRect(window.handle(), chat)) << "restored, it is in its placement";

    // A maximized window's placement: restored into its rectangle, maximized.
    ASSERT_TRUE(minimize());
    EXPECT_TRUE(placeMinimized(window.handle(), Placement{"Chat", chat, {}, true}));
    ShowWindow(window.handle(), SW_RESTORE);
    EXPECT_TRUE(awaitMaximized(window.handle())) << "restored maximized";
    EXPECT_EQ(chat, restoredWindowRect(window.handle()));

    // Restored maximized, it stays out of a placement that is not a maximized window's.
    ASSERT_TRUE(minimize());
    EXPECT_FALSE(placeMinimized(window.handle(), Placement{"Chat", elsewhere}));
    EXPECT_EQ(chat, restoredWindowRect(window.handle())) << "left as it was";
    ShowWindow(window.handle(), SW_RESTORE);
    ShowWindow(window.handle(), SW_RESTORE);
}

TEST(ApplyOnOpen, ANewWindowTakesTheNearestPlacementOfItsNameNoOpenWindowIsAtOrStaysWhereItOpened)
{
    AppState& state = startedApp();
    const RECT first{0, 0, 400, 300}, second{800, 0, 1200, 300}, opening{300, 320, 700, 620};
    store(state, "Notes", first);
    store(state, "Notes", second);
    dispatchCommand(state, ID_APPLY_ON_OPEN);
    ASSERT_TRUE(state.applyOnOpen.on);
    {
        ForeignWindow nearby("Notes", {790, 10, 1190, 310}, Opening::background);
        EXPECT_EQ(second, awaitWindowRect(nearby.handle(), second))
            << "one window: its nearest free placement";
    }

    ForeignWindow open("Notes", first, Opening::background);
    ForeignWindow opened("Notes", opening, Opening::background);
    EXPECT_EQ(second, awaitWindowRect(opened.handle(), second)) << "the second: a window is at the first";
    EXPECT_EQ(first, settledRect(open.handle())) << "the open one stays";

    // Both taken: where its program opened it, rather than on top of another window.
    ForeignWindow another("Notes", opening, Opening::background);
    EXPECT_TRUE(awaitSettled(state)) << "its watch ends";
    EXPECT_EQ(opening, settledRect(another.handle())) << "every placement taken";
}

} // namespace
} // namespace tarnwick

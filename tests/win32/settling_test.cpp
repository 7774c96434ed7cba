// Moves that land: apply on open watches a new window of another process while it settles and
// places it once it is ready, and once more if its program moves it off; every apply looks once
// more at where its window ended. The target program plays programs that do not hold still.
#include "app/app_state.h"
#include "app/apply_on_open.h"
#include "app/commands.h"
#include "app/settling.h"
#include "app/settling_watch.h"
#include "resources/resource.h"
#include "support/poll.h"
#include "tray_fixture.h"
#include "win32_test_support.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

using namespace test;

constexpr RECT placement{10, 20, 410, 320};
constexpr RECT opened{300, 320, 700, 620};

// Whether the target program has done its delayed step (moved itself back, taken its title, shown
// itself), dispatching this thread's messages meanwhile: the hooks' events and the timer.
bool awaitOwnStep(HWND window)
{
    return waitFor([&] { return GetPropA(window, "TarnwickTestDone") != nullptr; }, 5000, Pump::messages);
}

// How many moves and resizes other programs asked of the target window.
LONG_PTR movesAsked(HWND window)
{
    return GetWindowLongPtrA(window, GWLP_USERDATA);
}

// Whether the settling timer still runs: killing a timer that is not set fails.
bool settlingTimerSet(const AppState& state)
{
    if (!KillTimer(state.window, settlingTimer))
        return false;
    SetTimer(state.window, settlingTimer, settlingTickMilliseconds, nullptr);
    return true;
}

AppState& withApplyOnOpen()
{
    AppState& state = startedApp();
    store(state, "Chat", placement);
    dispatchCommand(state, ID_APPLY_ON_OPEN);
    EXPECT_TRUE(state.applyOnOpen.on);
    return state;
}

TEST(Settling, AWindowThatMovesItselfBackRightAfterItOpensEndsOnItsPlacement)
{
    AppState& state = withApplyOnOpen();
    ForeignWindow chat("Chat", opened, Opening::jumpBack);
    ASSERT_TRUE(awaitOwnStep(chat.handle())) << "the program moved its window back";
    EXPECT_EQ(placement, awaitWindowRect(chat.handle(), placement));
    EXPECT_TRUE(awaitSettled(state));
    EXPECT_EQ(placement, windowRect(chat.handle())) << "and stays there";
}

TEST(Settling, AWindowTitledOrShownAfterItOpensLandsOnItsPlacement)
{
    struct Case {
        const char* what;
        Opening opening;
    };
    for (const Case& c : {Case{"titled 800 ms after it opened", Opening::lateTitle},
                          Case{"shown a second after it opened", Opening::showLater}}) {
        AppState& state = withApplyOnOpen();
        ForeignWindow chat("Chat", opened, c.opening);
        ASSERT_TRUE(awaitOwnStep(chat.handle())) << c.what;
        EXPECT_EQ(placement, awaitWindowRect(chat.handle(), placement)) << c.what;
        EXPECT_TRUE(awaitSettled(state)) << c.what;
    }
}

TEST(Settling, AWindowThatTakesATitleWithoutAPlacementStays)
{
    AppState& state = withApplyOnOpen();
    ForeignWindow other("Other", opened, Opening::lateTitle);
    ASSERT_TRUE(awaitOwnStep(other.handle()));
    EXPECT_TRUE(awaitSettled(state));
    EXPECT_EQ(opened, windowRect(other.handle()));
    EXPECT_EQ(0, movesAsked(other.handle()));
}

TEST(Settling, AfterItsSettlingTimeAWindowIsTheUsersAndIsNeverMovedAgain)
{
    AppState& state = withApplyOnOpen();
    ForeignWindow chat("Chat", opened, Opening::background);
    EXPECT_EQ(placement, awaitWindowRect(chat.handle(), placement));
    ASSERT_TRUE(awaitSettled(state)) << "the watch ends by itself";
    EXPECT_FALSE(settlingTimerSet(state)) << "no timer while nothing is watched";
    const RECT moved{500, 400, 800, 600};
    SetWindowPos(chat.handle(), nullptr, moved.left, moved.top, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    awaitWindowRect(chat.handle(), moved);
    pumpMessages();
    EXPECT_FALSE(waitFor([&] { return windowRect(chat.handle()) != moved; }, 1000, Pump::messages))
        << "the user's move stands";
}

TEST(Settling, ADragByTheUserEndsTheWatchAtOnce)
{
    AppState& state = withApplyOnOpen();
    ForeignWindow chat("Chat", opened, Opening::jumpBack);
    // The creation event: watched, and placed. It may come a moment after the window is shown.
    ASSERT_TRUE(waitFor([&] { return watchedWindow(state.applyOnOpen.watch, chat.handle()) != nullptr; },
                        3000, Pump::messages));
    // The start of a drag, as the system reports it for that window.
    onWindowEvent(nullptr, EVENT_SYSTEM_MOVESIZESTART, chat.handle(), OBJID_WINDOW, CHILDID_SELF, 0, 0);
    EXPECT_EQ(nullptr, watchedWindow(state.applyOnOpen.watch, chat.handle()));
    ASSERT_TRUE(awaitOwnStep(chat.handle()));
    EXPECT_TRUE(awaitSettled(state));
    EXPECT_EQ(opened, windowRect(chat.handle())) << "where the window's program put it last";
}

TEST(Settling, AnApplyFromTheMenuEndsAtThePlacementsSizeWhenTheWindowResizesItself)
{
    AppState& state = startedApp();
    store(state, "Viewer", placement);
    ForeignWindow viewer("Viewer", opened, Opening::dpiResize);
    state.target = viewer.handle();
    dispatchCommand(state, ID_APPLY_BASE);
    EXPECT_EQ(placement, awaitWindowRect(viewer.handle(), placement));
    EXPECT_TRUE(awaitSettled(state));
    EXPECT_EQ(placement, awaitWindowRect(viewer.handle(), placement))
        << "after the window grew once, it was put back";
    EXPECT_EQ(2, movesAsked(viewer.handle())) << "the apply and its one check";
}

TEST(Settling, AWindowThatCannotTakeThePlacementsSizeIsTriedTwiceAndLeft)
{
    AppState& state = startedApp();
    const RECT small{10, 20, 210, 170}; // smaller than the window may be
    store(state, "Big", small);
    ForeignWindow big("Big", opened, Opening::minimumSize);
    state.target = big.handle();
    dispatchCommand(state, ID_APPLY_BASE);
    EXPECT_TRUE(awaitSettled(state));
    EXPECT_FALSE(waitFor([&] { return movesAsked(big.handle()) > 2; }, 1500, Pump::messages)) << "no loop";
    EXPECT_EQ(2, movesAsked(big.handle())) << "the apply and one more try";
    EXPECT_EQ((RECT{10, 20, 410, 320}), windowRect(big.handle()))
        << "at the placement's corner, in its own size";
    EXPECT_FALSE(settlingTimerSet(state));
}

TEST(Settling, ABusyProgramsWindowIsNotTakenAsMovedBeforeItHasReadTheMove)
{
    AppState& state = withApplyOnOpen();
    ForeignWindow chat("Chat", opened, Opening::busy);
    ASSERT_TRUE(awaitOwnStep(chat.handle())) << "the program moved its window back once it was not busy";
    EXPECT_EQ(placement, awaitWindowRect(chat.handle(), placement))
        << "the second placement was kept for that";
    EXPECT_TRUE(awaitSettled(state));
    EXPECT_EQ(placement, windowRect(chat.handle())) << "and it stays there";
}

// The same rule leaves a window alone that opens maximized; Wine does not restore a window that
// was maximized while it was created, so only the minimized one is shown here.
TEST(Settling, AWindowThatOpensMinimizedIsLeftAloneWhenItIsRestored)
{
    AppState& state = withApplyOnOpen();
    ForeignWindow chat("Chat", opened, Opening::minimized);
    HWND window = chat.handle();
    // Its creation, seen minimized: left alone from then on. The event may come a moment after the
    // window is shown.
    ASSERT_TRUE(
        waitFor([&] { return state.applyOnOpen.placed.windows.count(window) != 0; }, 3000, Pump::messages));
    // Restored by its own thread within its settling time, as a click on its taskbar button would.
    // (Wine may leave a window minimized while it was created where it lay minimized.)
    PostMessageA(window, WM_SYSCOMMAND, SC_RESTORE, 0);
    ASSERT_TRUE(waitFor([&] { return !IsIconic(window); }, 3000, Pump::messages))
        << "restored within its settling time";
    EXPECT_FALSE(waitFor([&] { return windowRect(window) == placement; }, 1500, Pump::messages))
        << "not placed once restored";
    EXPECT_TRUE(awaitSettled(state));
}

TEST(Settling, AnApplyByTheUserDuringTheWatchEndsItAndStands)
{
    AppState& state = withApplyOnOpen();
    const RECT chosen{500, 100, 800, 400};
    store(state, "Other", chosen);
    ForeignWindow chat("Chat", opened, Opening::background);
    ASSERT_EQ(placement, awaitWindowRect(chat.handle(), placement)) << "placed by apply on open";
    const LONG_PTR before = movesAsked(chat.handle());
    state.target = chat.handle();
    dispatchCommand(state, ID_APPLY_BASE + 1); // "Other"
    EXPECT_EQ(chosen, awaitWindowRect(chat.handle(), chosen));
    EXPECT_TRUE(awaitSettled(state));
    EXPECT_EQ(chosen, windowRect(chat.handle())) << "the user's choice stands";
    EXPECT_EQ(before + 1, movesAsked(chat.handle())) << "one move: neither undone nor redone";
}

TEST(Settling, ADragRightAfterAnApplyIsNotUndoneByItsCheck)
{
    AppState& state = withApplyOnOpen();
    ForeignWindow other("Other", opened, Opening::background); // no placement of its own
    state.target = other.handle();
    dispatchCommand(state, ID_APPLY_BASE); // "Chat"
    ASSERT_EQ(placement, awaitWindowRect(other.handle(), placement));
    // The user drags it away before the apply's check is due.
    const RECT dragged{450, 300, 750, 500};
    onWindowEvent(nullptr, EVENT_SYSTEM_MOVESIZESTART, other.handle(), OBJID_WINDOW, CHILDID_SELF, 0, 0);
    SetWindowPos(other.handle(), nullptr, dragged.left, dragged.top, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_EQ(dragged, awaitWindowRect(other.handle(), dragged));
    EXPECT_TRUE(awaitSettled(state));
    EXPECT_EQ(dragged, windowRect(other.handle())) << "the drag stands";
    EXPECT_EQ(2, movesAsked(other.handle())) << "the apply and the drag";
}

TEST(Settling, AWindowRenamedWhileWatchedGoesToItsNewTitlesPlacement)
{
    AppState& state = withApplyOnOpen();
    const RECT untitled{500, 100, 800, 400};
    store(state, "Untit*", untitled);
    ForeignWindow chat("Chat", opened, Opening::rename);
    EXPECT_EQ(untitled, awaitWindowRect(chat.handle(), untitled)) << "its first title's placement";
    ASSERT_TRUE(awaitOwnStep(chat.handle())) << "renamed";
    EXPECT_EQ(placement, awaitWindowRect(chat.handle(), placement)) << "its new title's placement";
    EXPECT_TRUE(awaitSettled(state));
    EXPECT_EQ(placement, windowRect(chat.handle()));
}

} // namespace
} // namespace tarnwick

// Apply all: every window of another process that the user works in goes into the placement its
// title finds, at once, without coming to the front; and by itself, once the desk has settled
// after a display change, while apply on open is on.
#include "app/app_state.h"
#include "app/apply_all.h"
#include "app/apply_on_open.h"
#include "app/commands.h"
#include "app/hotkeys.h"
#include "app/placement_menus.h"
#include "resources/resource.h"
#include "support/poll.h"
#include "tray_fixture.h"
#include "win32_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tarnwick {
namespace {

using namespace test;

constexpr RECT scattered{600, 500, 900, 700};

void scatter(HWND window)
{
    SetWindowPos(window, nullptr, scattered.left, scattered.top, scattered.right - scattered.left,
                 scattered.bottom - scattered.top, SWP_NOZORDER | SWP_NOACTIVATE);
    awaitWindowRect(window, scattered);
}

TEST(ApplyAll, PutsEveryWindowWithAPlacementBackAndLeavesTheRestAsTheyAre)
{
    AppState& state = startedApp();
    const RECT editors{10, 20, 410, 320}, mail{420, 20, 820, 320};
    store(state, "* - Editor", editors);
    store(state, "Mail", mail);
    store(state, "Minimized", mail);
    store(state, "Maximized", mail);
    ForeignWindow first("a.txt - Editor", scattered, Opening::background);
    ForeignWindow second("b.txt - Editor", scattered, Opening::background);
    ForeignWindow inbox("Mail", scattered, Opening::background);
    ForeignWindow other("Other", scattered, Opening::background);
    ForeignWindow minimized("Minimized", scattered, Opening::background);
    ForeignWindow maximized("Maximized", scattered, Opening::maximized);
    ForeignWindow front("Front - Editor", {100, 100, 300, 300});
    ShowWindow(minimized.handle(), SW_MINIMIZE);
    ASSERT_EQ(front.handle(), bringToFront(front.handle()));

    // Chosen from the popup: Apply all is the item after Store.
    dispatchCommand(state, ID_APPLY_ALL);
    EXPECT_EQ(editors, settledRect(first.handle())) << "two windows that fit one pattern";
    EXPECT_EQ(editors, settledRect(second.handle()));
    EXPECT_EQ(editors, settledRect(front.handle())) << "the window in front, too";
    EXPECT_EQ(mail, settledRect(inbox.handle())) << "an exact name";
    EXPECT_EQ(scattered, settledRect(other.handle())) << "a window without a placement";
    EXPECT_TRUE(IsIconic(minimized.handle())) << "a minimized window stays minimized";
    EXPECT_TRUE(IsZoomed(maximized.handle())) << "a maximized window stays maximized";
    EXPECT_EQ(front.handle(), settledForeground()) << "the window in front stays in front";

    // The key does the same.
    scatter(first.handle());
    scatter(inbox.handle());
    hotKey(state, applyAllHotKey, {700, 600});
    EXPECT_EQ(editors, settledRect(first.handle())) << "the key";
    EXPECT_EQ(mail, settledRect(inbox.handle())) << "the key";
    EXPECT_EQ(front.handle(), settledForeground()) << "the key activates nothing";

    // Nothing to move: the beep's path.
    // Wine cannot set another process's restored rectangle (placeMinimized is shown on a window of this
    // process beside the maximized placements): the minimized window is counted only on Windows.
    removePlacement(state, 2);
    EXPECT_EQ(4u, applyAll(state)) << "every window is where it goes, and still counts as put back";
    for (std::size_t i = state.placements.size(); i > 0; --i)
        dispatchCommand(state, ID_REMOVE_BASE + static_cast<unsigned>(i - 1));
    EXPECT_EQ(0u, applyAll(state)) << "no placement, so nothing moved";
}

// Another program's message box fits a broad pattern, but nothing places it unasked; a main window
// made of a dialog is placed under its own name only. A window the user cannot resize goes to its
// placement's corner in its own size, on every path.
TEST(ApplyAll, DialogClassWindowsUnderTheirOwnNameAndWindowsWithoutASizingBorderInTheirOwnSize)
{
    AppState& state = startedApp();
    const RECT wide{10, 20, 810, 620};
    const RECT cornerInOwnSize{10, 20, 10 + (scattered.right - scattered.left),
                               20 + (scattered.bottom - scattered.top)};
    struct Case {
        const char* what;
        const char* placementName;
        Opening opening;
        bool placedUnasked;
        RECT placed; // where the placement puts it, asked or not
    };
    const Case cases[] = {
        {"a main window of the dialog class, under its own name", "Question", Opening::dialog, true, wide},
        {"a main window of the dialog class, by a pattern", "Quest*", Opening::dialog, false, wide},
        {"a message box, under its own name", "Question", Opening::messageBox, false, cornerInOwnSize},
        {"a window without a sizing border, under its own name", "Question", Opening::fixed, true,
         cornerInOwnSize},
        {"a window without a sizing border, by a pattern", "Quest*", Opening::fixed, true, cornerInOwnSize},
    };
    for (const Case& c : cases) {
        store(state, c.placementName, wide);
        {
            setApplyOnOpen(state, true);
            ForeignWindow window("Question", scattered, c.opening);
            const RECT unasked = c.placedUnasked ? c.placed : scattered;
            if (c.placedUnasked)
                EXPECT_EQ(unasked, awaitWindowRect(window.handle(), unasked)) << c.what << ", apply on open";
            else
                EXPECT_FALSE(
                    waitFor([&] { return windowRect(window.handle()) != scattered; }, 1000, Pump::messages))
                    << c.what << ", apply on open";
            // Off, the new window's watch ends: nothing puts it back behind the moves below.
            setApplyOnOpen(state, false);
            scatter(window.handle());
            dispatchCommand(state, ID_APPLY_ALL);
            EXPECT_EQ(unasked, settledRect(window.handle())) << c.what << ", Apply all";
            ASSERT_TRUE(awaitSettled(state)) << c.what;
            scatter(window.handle());
            state.target = window.handle();
            dispatchCommand(state, ID_APPLY_BASE);
            EXPECT_EQ(c.placed, awaitWindowRect(window.handle(), c.placed))
                << c.what << ", chosen from the popup";
            ASSERT_TRUE(awaitSettled(state)) << c.what;
            EXPECT_EQ(c.placed, settledRect(window.handle())) << c.what << ", once the move has been checked";
        }
        removePlacement(state, 0);
    }
}

TEST(ApplyAll, ADisplayChangePutsTheWindowsBackOnceTheDeskHasSettledWhileApplyOnOpenIsOn)
{
    AppState& state = startedApp();
    const RECT mail{420, 20, 820, 320};
    store(state, "Mail", mail);
    ForeignWindow inbox("Mail", scattered, Opening::background);

    // Off: nothing moves by itself.
    SendMessageA(state.window, WM_DISPLAYCHANGE, 32, MAKELPARAM(1280, 1024));
    Sleep(deskSettleMilliseconds + 500);
    EXPECT_EQ(scattered, settledRect(inbox.handle())) << "apply on open off";

    // On: two changes in a row, then the wait, then one pass.
    dispatchCommand(state, ID_APPLY_ON_OPEN);
    ASSERT_TRUE(state.applyOnOpen.on);
    SendMessageA(state.window, WM_DISPLAYCHANGE, 32, MAKELPARAM(1024, 768));
    SendMessageA(state.window, WM_DISPLAYCHANGE, 32, MAKELPARAM(1280, 1024));
    EXPECT_EQ(scattered, settledRect(inbox.handle())) << "not before the desk has settled";
    EXPECT_EQ(mail, awaitWindowRect(inbox.handle(), mail)) << "after the wait";
    ASSERT_TRUE(awaitSettled(state)) << "the move has been checked";
    scatter(inbox.handle());
    Sleep(deskSettleMilliseconds + 500);
    EXPECT_EQ(scattered, settledRect(inbox.handle())) << "once: the wait is not a timer that repeats";

    // A resume from sleep does the same.
    SendMessageA(state.window, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
    EXPECT_EQ(mail, awaitWindowRect(inbox.handle(), mail)) << "after a resume";
}

} // namespace
} // namespace tarnwick

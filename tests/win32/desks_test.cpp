// Desks: placements belong to the monitor set they were stored on. Wine cannot change its monitors
// while a test runs, so the current set is set by hand here; the windows still go onto the one
// screen Wine has.
#include "app/app_state.h"
#include "app/apply_all.h"
#include "app/apply_on_open.h"
#include "app/command_line.h"
#include "app/commands.h"
#include "app/monitors.h"
#include "app/placement_menus.h"
#include "app/placements.h"
#include "app/tray.h"
#include "resources/resource.h"
#include "tray_fixture.h"
#include "win32_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tarnwick {
namespace {

using namespace test;

// Checks which stored placement wins when one name is stored for several monitor sets, how the
// menus group them, and how the session's return takes the monitors again. The placement tests set
// state.monitors through setCurrentMonitors, store through storeOn, then act through applyAll,
// applyByName or a dispatched command. Results are read from window rectangles, menu items and
// state.placements, whose indexes also number the menu commands. The current set must be in place
// before applying or reading a menu, since it decides the answer. No placement stored here has the
// scattered rectangle, so a window still there was not moved.
constexpr RECT scattered{600, 500, 900, 700};

// Two desks Wine does not have: the laptop alone, and docked beside a second monitor.
const MonitorSet laptop = makeMonitorSet({{0, 0, 1920, 1080}}, 0);
// The second monitor is 3600 - 1920 = 1680 wide and 1050 high, which is where the "1680x1050" in
// the expected menu labels comes from.
const MonitorSet docked = makeMonitorSet({{0, 0, 1920, 1080}, {1920, 0, 3600, 1050}}, 0);

// An empty desk, passed as {}, makes a placement of every set. The order of the calls matters to
// the tests: it gives the indexes in state.placements, and with them the command numbers in the
// menus.
void storeOn(AppState& state, const std::string& name, const RECT& rect, const PlacementDesk& desk)
{
    storePlacement(state, Placement{name, rect, desk});
}

void scatter(std::initializer_list<HWND> windows)
{
    for (HWND window : windows) {
        SetWindowPos(window, nullptr, scattered.left, scattered.top, scattered.right - scattered.left,
                     scattered.bottom - scattered.top, SWP_NOZORDER | SWP_NOACTIVATE);
        // The windows belong to other processes, so the move is waited for here; a later check
        // could otherwise read the rectangle from before it.
        awaitWindowRect(window, scattered);
    }
}

TEST(Desks, ApplyAllTakesTheCurrentSetThenEverySetAndTheDoubleClickAnyAsALastResort)
{
    AppState& state = startedApp();
    const RECT chatDocked{10, 20, 410, 320}, chatLaptop{420, 20, 820, 320};
    const RECT mailEvery{10, 340, 410, 640}, mailLaptop{420, 340, 820, 640}, notesDocked{830, 20, 1230, 320};
    // The older of each name is not always the one found: the set decides first.
    storeOn(state, "Chat", chatDocked, deskOf(docked));
    storeOn(state, "Chat", chatLaptop, deskOf(laptop));
    storeOn(state, "Mail", mailEvery, {});
    // Mail has the opposite order to Chat: here the placement of every set is the older one.
    // Between them the two names show that neither the oldest nor the newest simply wins.
    storeOn(state, "Mail", mailLaptop, deskOf(laptop));
    storeOn(state, "Notes", notesDocked, deskOf(docked));
    // This text does not give a readable set, although it looks like the laptop's rectangle. The
    // placement shares Chat's rectangle, which does no harm because each window is checked by its
    // own handle.
    storeOn(state, "Garbled", chatLaptop, deskFromText("(0,0)-(1920,1080)"));
    ForeignWindow chat("Chat", scattered, Opening::background);
    ForeignWindow mail("Mail", scattered, Opening::background);
    ForeignWindow notes("Notes", scattered, Opening::background);
    ForeignWindow garbled("Garbled", scattered, Opening::background);

    setCurrentMonitors(state, laptop);
    // Two windows are counted: Chat and Mail. Notes has a placement for the docked set alone, and
    // Garbled's set cannot be read.
    EXPECT_EQ(2u, applyAll(state)) << "on the laptop";
    EXPECT_EQ(chatLaptop, settledRect(chat.handle())) << "the current set's, though younger";
    EXPECT_EQ(mailLaptop, settledRect(mail.handle())) << "the current set's before every set's";
    EXPECT_EQ(scattered, settledRect(notes.handle())) << "only another set's: left where it is";
    EXPECT_EQ(scattered, settledRect(garbled.handle()))
        << "a set that cannot be read is never applied by itself";

    // Notes and Garbled were not moved by the first pass, so just these two have to go back before
    // the docked one.
    scatter({chat.handle(), mail.handle()});
    setCurrentMonitors(state, docked);
    EXPECT_EQ(3u, applyAll(state)) << "docked";
    EXPECT_EQ(chatDocked, settledRect(chat.handle()));
    EXPECT_EQ(mailEvery, settledRect(mail.handle())) << "no docked Mail: every set's";
    EXPECT_EQ(notesDocked, settledRect(notes.handle()));

    // By hand, another set's placement does when no other fits; it still lands on a monitor.
    setCurrentMonitors(state, laptop);
    takeTarget(state, notes.handle());
    // Notes already stands at notesDocked from the docked pass; without moving it away, the check
    // after the double click would pass even if nothing had been applied.
    scatter({notes.handle()});
    ASSERT_TRUE(applyByName(state));
    EXPECT_EQ(notesDocked, settledRect(notes.handle())) << "the double click";
    // Chat still stands at chatDocked, so reaching chatLaptop proves that the double click moved
    // it and chose between its two placements.
    takeTarget(state, chat.handle());
    ASSERT_TRUE(applyByName(state));
    EXPECT_EQ(chatLaptop, settledRect(chat.handle())) << "the double click prefers the current set";
    takeTarget(state, garbled.handle());
    ASSERT_TRUE(applyByName(state));
    EXPECT_EQ(chatLaptop, settledRect(garbled.handle())) << "by hand even an unreadable set's";
}

struct Item {
    UINT id;
    std::string text;
    HMENU submenu;
    bool separator;
};

// Reads the items by position, because separators and submenus have no command number to look them
// up by. An entry with a submenu gets id 0, so its wID is not mistaken for a command. Text beyond
// the 127 characters that fit the buffer is cut off.
std::vector<Item> itemsOf(HMENU menu)
{
    std::vector<Item> items;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[128] = {};
        MENUITEMINFOA info{};
        // The structure is filled in afresh for each item because GetMenuItemInfo overwrites cch
        // with the length of the text it found; reused, it would shorten the buffer for the next
        // item.
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_STRING | MIIM_SUBMENU | MIIM_FTYPE;
        info.dwTypeData = text;
        info.cch = sizeof text;
        GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info);
        items.push_back(
            {info.hSubMenu ? 0u : info.wID, text, info.hSubMenu, (info.fType & MFT_SEPARATOR) != 0});
    }
    return items;
}

// The placements' part of a menu as text: each entry's command, each submenu as label[...]; up to
// the popup's first separator.
std::string shape(HMENU menu)
{
    std::string text;
    for (const Item& item : itemsOf(menu)) {
        // The popup's fixed commands after the separator stay out of the text, so the expected
        // strings depend on the placements alone.
        if (item.separator)
            break;
        text += text.empty() ? "" : " ";
        // A submenu is written by calling shape on it again. "Other monitors" holding one set with
        // placement 3 becomes "Other monitors[label[50003]]".
        text += item.submenu ? item.text + "[" + shape(item.submenu) + "]" : std::to_string(item.id);
    }
    return text;
}

TEST(Desks, OtherSetsStandInOtherMonitorsInThePopupAndInRemove)
{
    AppState& state = startedApp();
    setCurrentMonitors(state, laptop);
    // The indexes follow this order: Own 0, Docked 1, Every 2, Garbled 3, Docked too 4. A popup
    // command is 50000 plus the index and a remove command 49000 plus it, so 50004 and 49004 both
    // mean Docked too.
    storeOn(state, "Own", {0, 0, 100, 100}, deskOf(laptop));
    storeOn(state, "Docked", {10, 10, 110, 110}, deskOf(docked));
    storeOn(state, "Every", {20, 20, 120, 120}, {});
    storeOn(state, "Garbled", {30, 30, 130, 130}, deskFromText("garbage"));
    storeOn(state, "Docked too", {40, 40, 140, 140}, deskOf(docked));
    const std::string twoMonitors = "2 monitors: 1920x1080, 1680x1050";
    // Every (2) and Own (0) fit the laptop and stand at the top level, newest first. The docked
    // set comes before the garbled one because its first placement has index 1 and the other's has
    // 3.
    EXPECT_EQ("50002 50000 Other monitors[" + twoMonitors + "[50004 50001] Monitors \"garbage\"[50003]]",
              shape(state.popupMenu))
        << "on the laptop: newest first in each group, the sets in the order they were first stored";
    EXPECT_EQ("49002 49000 Other monitors[" + twoMonitors + "[49004 49001] Monitors \"garbage\"[49003]]",
              shape(state.removeMenu));

    // Docked: the groups change places at once.
    setCurrentMonitors(state, docked);
    // Docked too (4), Every (2) and Docked (1) now stand at the top level, and Own (0) moves under
    // the laptop's label. The numbers stay the same, since changing the set does not reorder
    // state.placements.
    EXPECT_EQ("50004 50002 50001 Other monitors[1 monitor: 1920x1080[50000] Monitors \"garbage\"[50003]]",
              shape(state.popupMenu));
    EXPECT_EQ("49004 49002 49001 Other monitors[1 monitor: 1920x1080[49000] Monitors \"garbage\"[49003]]",
              shape(state.removeMenu));

    // Choosing an entry of another set applies it to the target.
    TestWindow target("Target", scattered);
    state.target = target.handle();
    // Index 0 is Own, stored on the laptop, while the docked set is current. A chosen entry is
    // applied whatever its set.
    dispatchCommand(state, ID_APPLY_BASE + 0);
    EXPECT_EQ((RECT{0, 0, 100, 100}), awaitWindowRect(target.handle(), {0, 0, 100, 100}));

    // Removing the last placement of a set takes its submenu away, and the last of every other set
    // "Other monitors"; the numbers follow.
    dispatchCommand(state, ID_REMOVE_BASE + 0);
    // With Own gone each later index drops by one: Docked 0, Every 1, Garbled 2, Docked too 3. The
    // next removal therefore uses 2 for Garbled, not the 3 it had before.
    EXPECT_EQ("50003 50001 50000 Other monitors[Monitors \"garbage\"[50002]]", shape(state.popupMenu));
    EXPECT_EQ("49003 49001 49000 Other monitors[Monitors \"garbage\"[49002]]", shape(state.removeMenu));
    dispatchCommand(state, ID_REMOVE_BASE + 2);
    EXPECT_EQ("50002 50001 50000", shape(state.popupMenu));
    EXPECT_EQ("49002 49001 49000", shape(state.removeMenu));
}

TEST(Desks, SetsThatWouldReadAlikeInOtherMonitorsSayWhereEachMonitorStands)
{
    AppState& state = startedApp();
    setCurrentMonitors(state, laptop);
    // The same two sizes as in docked, with the second monitor from x = -1680 to 0, left of the
    // first. Told by sizes alone, the two sets would have the same label.
    const MonitorSet dockedLeft = makeMonitorSet({{0, 0, 1920, 1080}, {-1680, 0, 0, 1050}}, 0);
    storeOn(state, "Right", {0, 0, 100, 100}, deskOf(docked));
    EXPECT_EQ("Other monitors[2 monitors: 1920x1080, 1680x1050[50000]]", shape(state.popupMenu))
        << "alone, the set is told by its sizes";

    storeOn(state, "Left", {0, 0, 100, 100}, deskOf(dockedLeft));
    const std::string right = "2 monitors: 1920x1080, 1680x1050 right of 1920x1080";
    const std::string left = "2 monitors: 1920x1080, 1680x1050 left of 1920x1080";
    EXPECT_EQ("Other monitors[" + right + "[50000] " + left + "[50001]]", shape(state.popupMenu))
        << "the set listed first says more as well";
    EXPECT_EQ("Other monitors[" + right + "[49000] " + left + "[49001]]", shape(state.removeMenu));

    // Index 0 is Right, so Left is what remains and takes over number 50000. Its label goes back
    // to the sizes, which shows that labels depend on the other sets listed.
    dispatchCommand(state, ID_REMOVE_BASE + 0);
    EXPECT_EQ("Other monitors[2 monitors: 1920x1080, 1680x1050[50000]]", shape(state.popupMenu))
        << "once it is alone again, the few words do";
}

TEST(Desks, StoringANameAgainAsksOnlyAboutTheSameSetOrEverySet)
{
    AppState& state = startedApp();
    setCurrentMonitors(state, docked);
    storeOn(state, "Chat", {1, 1, 2, 2}, deskOf(laptop));
    TestWindow target("Chat", {0, 0, 300, 200});
    state.target = target.handle();
    // Runs the Store command with "Chat" entered in its dialog, gives the same answer to each
    // message box, and returns the boxes that appeared. The size of the result is thus the number
    // of questions asked, and an empty one means the placement was stored without asking.
    auto storeAnswering = [&](int answer) {
        return answerMessageBoxes(
            [answer](std::size_t) { return answer; },
            [&] { driveNextDialog(DialogAction::ok, "Chat", [&] { dispatchCommand(state, ID_STORE); }); });
    };

    EXPECT_TRUE(storeAnswering(IDYES).empty()) << "another set's Chat is not the same placement";
    ASSERT_EQ(2u, state.placements.size());
    EXPECT_EQ(DeskMatch::current, matchDesk(state.placements[1].desk, docked)) << "stored on the docked set";
    EXPECT_EQ((RECT{1, 1, 2, 2}), state.placements[0].rect) << "the laptop's is left alone";

    // A new position makes the replacement visible: 50 + 400 = 450 and 60 + 300 = 360 give the
    // rectangle expected at index 1.
    SetWindowPos(target.handle(), nullptr, 50, 60, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(1u, storeAnswering(IDYES).size()) << "the docked Chat: asked";
    ASSERT_EQ(2u, state.placements.size());
    EXPECT_EQ((RECT{50, 60, 450, 360}), state.placements[1].rect) << "Yes replaced the docked one";

    // A placement of every set is asked about too.
    removePlacement(state, 1);
    storeOn(state, "Chat", {3, 3, 4, 4}, {});
    EXPECT_EQ(1u, storeAnswering(IDYES).size());
    ASSERT_EQ(2u, state.placements.size());
    EXPECT_EQ((RECT{50, 60, 450, 360}), state.placements[1].rect);
}

// A placement of every set (each one an older version stored) that is stored again belongs to the
// monitors present from then on, however it is replaced: stored again on other monitors, its name
// gets a placement of theirs beside it, and the first desk keeps its own.
TEST(Desks, APlacementOfEverySetReplacedBelongsToTheMonitorsPresent)
{
    AppState& state = startedApp();
    const RECT onLaptop{10, 20, 410, 320}, whenDocked{420, 20, 820, 320};
    ForeignWindow chat("Chat", onLaptop, Opening::background);
    // Each way stores the Chat window where it stands at that moment, so the loop below can run
    // the same checks on all of them and call each one twice, once per monitor set.
    const struct {
        const char* way;
        std::function<void()> store;
    } ways[] = {
        {"Store, answered Yes",
         [&] {
             takeTarget(state, chat.handle());
             answerMessageBoxes([](std::size_t) { return IDYES; },
                                [&] {
                                    driveNextDialog(DialogAction::ok, "Chat",
                                                    [&] { dispatchCommand(state, ID_STORE); });
                                });
         }},
        {"Store all, answered Yes",
         [&] {
             answerMessageBoxes([](std::size_t) { return IDYES; },
                                [&] { dispatchCommand(state, ID_STORE_ALL); });
         }},
        {"/store",
         [&] {
             // The record names a placement but no window, so the window to store has to be in
             // front first. A failed ASSERT here leaves just this lambda, and the loop goes on to
             // its own checks.
             ASSERT_EQ(chat.handle(), bringToFront(chat.handle()));
             const std::vector<unsigned char> record = encodeCommandRecord({RemoteCommand::store, "Chat"});
             // COPYDATASTRUCT takes a pointer to non-const data, hence the cast. SendMessage
             // returns after the window has handled the message, so the local record lives long
             // enough.
             COPYDATASTRUCT data{commandRecordTag, static_cast<DWORD>(record.size()),
                                 const_cast<unsigned char*>(record.data())};
             EXPECT_EQ(commandAnswer(commandDone),
                       SendMessageA(state.window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)));
         }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        // Starts each way afresh, without the placements the previous one stored; the counts of 1
        // and 2 below rely on that.
        startedApp();
        setCurrentMonitors(state, laptop);
        storeOn(state, "Chat", {1, 1, 2, 2}, {});
        SetWindowPos(chat.handle(), nullptr, 10, 20, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE);
        ASSERT_EQ(onLaptop, awaitWindowRect(chat.handle(), onLaptop));
        w.store();
        // One placement means that the one of every set was replaced and not joined by a second.
        // For Store all it also shows that no other window was stored.
        ASSERT_EQ(1u, state.placements.size()) << "replaced on the laptop";
        EXPECT_EQ(onLaptop, state.placements[0].rect);
        EXPECT_EQ(DeskMatch::current, matchDesk(state.placements[0].desk, laptop)) << "the laptop's now";
        EXPECT_NE(std::string::npos, readBytes("Tarnwick.cfg").find(monitorSetText(laptop)))
            << "saved with its set";

        // The placement now belongs to the laptop, so storing the same name here finds nothing to
        // replace and adds index 1.
        setCurrentMonitors(state, docked);
        SetWindowPos(chat.handle(), nullptr, 420, 20, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE);
        ASSERT_EQ(whenDocked, awaitWindowRect(chat.handle(), whenDocked));
        w.store();
        ASSERT_EQ(2u, state.placements.size()) << "docked: a placement of its own beside it";
        EXPECT_EQ(onLaptop, state.placements[0].rect) << "the laptop's is left alone";
        EXPECT_EQ(whenDocked, state.placements[1].rect);
        EXPECT_EQ(DeskMatch::current, matchDesk(state.placements[1].desk, docked));

        // Back on the laptop, Apply all puts the window where it was stored there.
        setCurrentMonitors(state, laptop);
        // The window still stands at whenDocked, so it has to move for the next check to hold, and
        // the laptop's placement has to be chosen over the docked one.
        EXPECT_EQ(1u, applyAll(state));
        EXPECT_EQ(onLaptop, settledRect(chat.handle()));
        awaitSettled(state);
    }
}

TEST(Desks, TheSessionsReturnReadsTheMonitorsAgainAndAppliesOnceTheDeskHasSettled)
{
    AppState& state = startedApp();
    const MonitorSet present = presentMonitors();
    ASSERT_FALSE(present.monitors.empty()) << "Wine lists its screen";
    const RECT mail{420, 20, 820, 320};
    storeOn(state, "Mail", mail, deskOf(present));
    ForeignWindow inbox("Mail", scattered, Opening::background);
    setApplyOnOpen(state, true);

    // A lock or a disconnect does nothing; an unlock, a Remote Desktop connection or the console
    // coming back takes the monitors present, and Apply all follows.
    for (WPARAM nothing : {WTS_SESSION_LOCK, WTS_REMOTE_DISCONNECT, WTS_CONSOLE_DISCONNECT}) {
        // The set by hand has two monitors and Wine's has one, so state.monitors shows whether the
        // event made the program read them: it stays docked if not and equals present if so.
        setCurrentMonitors(state, docked);
        SendMessageA(state.window, WM_WTSSESSION_CHANGE, nothing, 0);
        EXPECT_TRUE(state.monitors == docked) << "event " << nothing;
    }
    for (WPARAM back : {WTS_SESSION_UNLOCK, WTS_REMOTE_CONNECT, WTS_CONSOLE_CONNECT}) {
        // The previous event left the window at its placement, so it is moved away again for each
        // one.
        scatter({inbox.handle()});
        setCurrentMonitors(state, docked);
        SendMessageA(state.window, WM_WTSSESSION_CHANGE, back, 0);
        EXPECT_TRUE(state.monitors == present) << "event " << back << " reads the monitors";
        // Reading the monitors happens within the message, but applying comes later. Checking for
        // the old rectangle first and the new one afterwards tells the two steps apart.
        EXPECT_EQ(scattered, settledRect(inbox.handle()))
            << "event " << back << ": not before the desk has settled";
        EXPECT_EQ(mail, awaitWindowRect(inbox.handle(), mail)) << "event " << back;
        ASSERT_TRUE(awaitSettled(state));
    }
    setApplyOnOpen(state, false);
}

// The system refuses the session's notices while its terminal services are not ready: they are
// asked for again until granted, and given back with the hidden window's owner.
struct FakeSessionNotices {
    // The number of calls still to be refused; registerNotice counts it down and grants from zero
    // on. The members are static because the functions are passed as plain pointers and have no
    // object to keep state in.
    static inline int refusals = 0;
    static inline std::vector<HWND> registered, unregistered;
    static BOOL WINAPI registerNotice(HWND window, DWORD)
    {
        if (refusals > 0) {
            --refusals;
            // The error the real registration gives while the services it depends on have not
            // started.
            SetLastError(RPC_S_INVALID_BINDING);
            return FALSE;
        }
        registered.push_back(window);
        return TRUE;
    }
    static BOOL WINAPI unregisterNotice(HWND window)
    {
        unregistered.push_back(window);
        return TRUE;
    }
};

TEST(Desks, SessionNoticesRefusedAtStartAreAskedForAgainAndGivenBack)
{
    AppState& state = startedApp();
    // Two refusals cover the call at the start and the first tick, so the second tick is the one
    // granted.
    FakeSessionNotices::refusals = 2;
    // The lists are static and outlast a test run, so a repeated run would otherwise start with
    // the windows of the one before.
    FakeSessionNotices::registered.clear();
    FakeSessionNotices::unregistered.clear();
    watchSessionChanges(state, {FakeSessionNotices::registerNotice, FakeSessionNotices::unregisterNotice});
    EXPECT_TRUE(FakeSessionNotices::registered.empty()) << "refused at first";
    EXPECT_FALSE(state.sessionNotice) << "nothing to give back yet";

    // The timer's tick, as the routing makes it.
    SendMessageA(state.window, WM_TIMER, sessionNoticeTimer, 0);
    EXPECT_TRUE(FakeSessionNotices::registered.empty()) << "refused again";
    SendMessageA(state.window, WM_TIMER, sessionNoticeTimer, 0);
    EXPECT_EQ(std::vector<HWND>{state.window}, FakeSessionNotices::registered) << "granted at the third try";
    EXPECT_TRUE(state.sessionNotice);
    SendMessageA(state.window, WM_TIMER, sessionNoticeTimer, 0);
    EXPECT_EQ(1u, FakeSessionNotices::registered.size()) << "asked for once it is granted no more";

    // Assigning an empty value destroys the held notice, which calls the unregister function given
    // to watchSessionChanges.
    state.sessionNotice = {};
    EXPECT_EQ(std::vector<HWND>{state.window}, FakeSessionNotices::unregistered)
        << "given back with its owner";
}

} // namespace
} // namespace tarnwick

// Commands from the command line, as the running copy receives them in WM_COPYDATA: each command
// on windows of another process, the busy answer while the popup or a box is open, and records
// that are not commands.
#include "app/app_state.h"
#include "app/command_line.h"
#include "app/commands.h"
#include "app/placement_menus.h"
#include "app/tray.h"
#include "resources/resource.h"
#include "tray_fixture.h"
#include "win32_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace tarnwick {
namespace {

using namespace test;

// Sends command records to the main window of a started instance and compares the answer with what
// happened to another process's windows, to the list of placements and to Tarnwick.cfg.
// Well-formed commands go through sendCommand, while raw bytes go through sendRecord, so that
// malformed ones reach the window too. Placements put in with store() exist in memory alone, which
// is why a settings file on disk proves that a command saved. Where a command acts on the window
// in front, the test must bring its foreign window there first, or the answer would be about some
// other window.
constexpr RECT scattered{600, 500, 900, 700};
// Differs from scattered in both position and size (400x300 against 300x200), so a window that was
// only moved or only resized does not pass for one that was placed.
constexpr RECT deskLeft{10, 20, 410, 320};

// Builds the COPYDATASTRUCT by hand, without the encoder. SendMessage returns only after the
// window has handled the message, so the caller's bytes need to live no longer than this call, and
// the return value is the window's answer.
LRESULT sendRecord(AppState& state, std::uintptr_t tag, const std::vector<unsigned char>& bytes)
{
    // An empty vector is sent as a null pointer with size 0, since data() promises no particular
    // pointer then. The cast is there because lpData is not const; the receiver may only read.
    COPYDATASTRUCT data{tag, static_cast<DWORD>(bytes.size()),
                        bytes.empty() ? nullptr : const_cast<unsigned char*>(bytes.data())};
    return SendMessageA(state.window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
}

TEST(CommandsFromOutside, ApplyAndStoreTakeTheWindowInFrontAndTheExactName)
{
    AppState& state = startedApp();
    store(state, "Desk left", deskLeft);
    store(state, "Desk left", {500, 20, 900, 320}); // younger, of the same name
    store(state, "* - Editor", {30, 40, 330, 240});
    ForeignWindow front("notes.txt - Editor", scattered);
    // Apply and store name no window, they take the one in front. If this fails, nothing below
    // would mean anything, hence ASSERT.
    ASSERT_EQ(front.handle(), bringToFront(front.handle()));

    EXPECT_EQ(commandAnswer(commandDone), sendCommand(state, RemoteCommand::apply, "Desk left"));
    EXPECT_EQ(deskLeft, settledRect(front.handle())) << "the oldest of the name, as its entry in the popup";
    EXPECT_EQ(commandAnswer(commandDone), sendCommand(state, RemoteCommand::apply, "* - Editor"));
    EXPECT_EQ((RECT{30, 40, 330, 240}), settledRect(front.handle())) << "a pattern by its own name";
    // Three near misses: another case of a stored name, a name that was never stored, and the
    // window's own title. The pattern "* - Editor" matches that title, but the command looks for a
    // placement's name, so this too finds nothing.
    for (const char* name : {"desk left", "Missing", "notes.txt - Editor"}) {
        EXPECT_EQ(commandAnswer(commandNothingToDo), sendCommand(state, RemoteCommand::apply, name)) << name;
        EXPECT_EQ((RECT{30, 40, 330, 240}), settledRect(front.handle())) << name << " moves nothing";
    }

    // Store: the oldest of the name gets the rectangle in place, without a question; a new name
    // is added. Each is saved at once, and is for the window's program.
    moveAway(front.handle());
    // A box that did appear would be answered Yes and its text collected, so the run would go on
    // and the count below would show it.
    std::vector<std::string> questions = answerMessageBoxes(
        [](std::size_t) { return IDYES; },
        [&] {
            EXPECT_EQ(commandAnswer(commandDone), sendCommand(state, RemoteCommand::store, "Desk left"));
            EXPECT_EQ(commandAnswer(commandDone), sendCommand(state, RemoteCommand::store, "Fresh"));
        });
    EXPECT_EQ(0u, questions.size()) << "no box is shown";
    // Three placements from the set-up plus Fresh; replacing Desk left adds none.
    ASSERT_EQ(4u, state.placements.size());
    EXPECT_EQ((RECT{700, 600, 1000, 800}), state.placements[0].rect) << "the oldest Desk left, replaced";
    EXPECT_EQ(DeskMatch::current, matchDesk(state.placements[0].desk, state.monitors))
        << "and tied to the monitors present";
    EXPECT_EQ((RECT{500, 20, 900, 320}), state.placements[1].rect) << "the younger one stays";
    EXPECT_EQ("Fresh", state.placements[3].name);
    // Lines are grouped by key in alphabetical order, and within a key they follow the order of
    // the placements. Only the two placements written by the store command have a monitors line
    // and a programof line; those put in by store() have neither, so the younger Desk left appears
    // just under br, name and tl.
    EXPECT_EQ(std::string("br: (1000,800)\r\nbr: (900,320)\r\nbr: (330,240)\r\nbr: (1000,800)\r\n") +
                  presentMonitorsLine("(700,600) (1000,800)", "Desk left") +
                  presentMonitorsLine("(700,600) (1000,800)", "Fresh") +
                  "name: Desk left\r\nname: Desk left\r\nname: * - Editor\r\nname: Fresh\r\n"
                  "programof: (700,600) (1000,800) \"Desk left\" target_window.exe\r\n"
                  "programof: (700,600) (1000,800) \"Fresh\" target_window.exe\r\n"
                  "tl: (700,600)\r\ntl: (500,20)\r\ntl: (30,40)\r\ntl: (700,600)\r\n",
              readBytes("Tarnwick.cfg"));
    // ID_APPLY_BASE is the entry of placement 0. Its size comes from the stored corners: 1000 -
    // 700 = 300 wide and 800 - 600 = 200 high.
    char label[100] = {};
    GetMenuStringA(state.popupMenu, ID_APPLY_BASE, label, sizeof label, MF_BYCOMMAND);
    EXPECT_STREQ("Desk left [target_window.exe] (700,600) 300x200", label)
        << "the entry shows the new rectangle and the program";
}

TEST(CommandsFromOutside, ApplyAllMovesEveryWindowWithAPlacement)
{
    AppState& state = startedApp();
    // One pattern serves both windows below, so a single placement must move more than one window.
    store(state, "* - Viewer", deskLeft);
    ForeignWindow first("a.png - Viewer", scattered, Opening::background);
    ForeignWindow second("b.png - Viewer", scattered, Opening::background);
    EXPECT_EQ(commandAnswer(commandDone), sendCommand(state, RemoteCommand::applyAll));
    EXPECT_EQ(deskLeft, settledRect(first.handle()));
    EXPECT_EQ(deskLeft, settledRect(second.handle()));

    awaitSettled(state);
    // Both windows are still open, but the only placement is gone, so the answer changes because
    // nothing matches and not because there are no windows.
    removePlacement(state, 0);
    EXPECT_EQ(commandAnswer(commandNothingToDo), sendCommand(state, RemoteCommand::applyAll))
        << "no window has a placement";
}

TEST(CommandsFromOutside, StoreAllStoresTheWholeDeskWithoutAQuestion)
{
    AppState& state = startedApp();
    store(state, "Desk left", deskLeft);
    // This title equals a stored name and must be replaced in place, while the next window's title
    // is new and must be appended. That gives two placements, not three.
    ForeignWindow known("Desk left", scattered, Opening::background);
    ForeignWindow fresh("b.png - Viewer", {100, 100, 500, 400}, Opening::background);
    std::vector<std::string> questions = answerMessageBoxes(
        [](std::size_t) { return IDNO; },
        [&] { EXPECT_EQ(commandAnswer(commandDone), sendCommand(state, RemoteCommand::storeAll)); });
    EXPECT_EQ(0u, questions.size()) << "a script cannot answer the question: none is asked";
    ASSERT_EQ(2u, state.placements.size());
    EXPECT_EQ("Desk left", state.placements[0].name);
    EXPECT_EQ(scattered, state.placements[0].rect) << "the stored name is replaced in place";
    EXPECT_EQ("b.png - Viewer", state.placements[1].name);
    EXPECT_EQ((RECT{100, 100, 500, 400}), state.placements[1].rect) << "the new window is added";
    const std::string saved = readBytes("Tarnwick.cfg");
    EXPECT_NE(std::string::npos, saved.find("name: b.png - Viewer\r\n")) << "saved at once:\n" << saved;
}

// What a command is answered while something of Tarnwick's is open; the popup's loop is left with
// WM_CANCELMODE, a box with the button that cancels it.
TEST(CommandsFromOutside, AreAnsweredBusyWhileThePopupOrABoxIsOpenAndChangeNothing)
{
    AppState& state = startedApp();
    ForeignWindow front("Desk left", scattered);
    // The target given to the popup's own Store command, kept apart from the foreign window in
    // front, which is the one the sent commands would act on.
    TestWindow own("Own window");
    // Calling open blocks until the popup or box has closed. The close value is the button id
    // posted to a box; the popup is ended by WM_CANCELMODE instead and leaves its 0 unused.
    const struct {
        const char* what;
        std::function<void()> open;
        WPARAM close;
    } cases[] = {
        {"the popup", [&] { showPopup(state); }, 0},
        {"a Store box", [&] { dispatchCommand(state, ID_STORE); }, IDCANCEL},
        {"the About box", [&] { dispatchCommand(state, ID_ABOUT); }, IDOK},
        {"a question", [&] { MessageBoxA(nullptr, "Question?", "Tarnwick", MB_OK); }, IDOK},
    };
    for (const auto& c : cases) {
        // Restarting empties the placements and the settings file's traces of the case before. The
        // reference taken above stays in use, so this relies on startedApp handing out the same
        // state object.
        startedApp();
        store(state, "Desk left", deskLeft);
        state.target = own.handle();
        ASSERT_EQ(front.handle(), bringToFront(front.handle())) << c.what;
        std::vector<LRESULT> answers;
        // The watch runs while open() is still inside its modal loop, which is the only time the
        // busy answer can be seen from this thread.
        MessageWatch watch([&](const CWPRETSTRUCT& message) {
            const bool popupEntered = message.hwnd == state.window && message.message == WM_ENTERMENULOOP;
            if (!popupEntered && message.message != WM_INITDIALOG)
                return;
            answers.push_back(sendCommand(state, RemoteCommand::apply, "Desk left"));
            answers.push_back(sendCommand(state, RemoteCommand::store, "Desk left"));
            answers.push_back(sendCommand(state, RemoteCommand::applyAll));
            // The closing message is posted, not sent, so it is handled after this callback
            // returns and the three answers have been collected while the popup or box was still
            // open.
            if (popupEntered)
                PostMessageA(state.window, WM_CANCELMODE, 0, 0);
            else
                PostMessageA(message.hwnd, WM_COMMAND, c.close, 0);
        });
        c.open();
        // Comparing with exactly three answers also fails if the popup or box never opened, or if
        // a second one did.
        EXPECT_EQ((std::vector<LRESULT>(3, commandAnswer(commandBusy))), answers) << c.what;
        EXPECT_EQ(scattered, settledRect(front.handle())) << c.what << ": nothing moved";
        ASSERT_EQ(1u, state.placements.size()) << c.what;
        EXPECT_EQ(deskLeft, state.placements[0].rect) << c.what << ": nothing stored";
        EXPECT_FALSE(fileExists("Tarnwick.cfg")) << c.what << ": nothing saved";
    }
    // Closed, the same command is carried out.
    EXPECT_EQ(commandAnswer(commandDone), sendCommand(state, RemoteCommand::apply, "Desk left"));
    EXPECT_EQ(deskLeft, settledRect(front.handle()));
}

// Records that are not commands of this version: random bytes of any size under any tag, every
// valid record cut short or made longer, and ones with their version or length changed.
std::vector<std::pair<std::uintptr_t, std::vector<unsigned char>>> hostileRecords()
{
    // A fixed seed gives the same records in each run, so the index printed on a failure leads
    // back to the same bytes.
    std::mt19937 random(20261214);
    auto byte = [&] { return static_cast<unsigned char>(random()); };
    const std::vector<std::vector<unsigned char>> valid = {
        encodeCommandRecord({RemoteCommand::apply, "Desk left"}),
        encodeCommandRecord({RemoteCommand::store, "Desk left"}),
        encodeCommandRecord({RemoteCommand::applyAll, ""}),
    };
    std::vector<std::pair<std::uintptr_t, std::vector<unsigned char>>> records;
    for (int i = 0; i < 400; ++i) {
        // The sizes run from 0 to 199 bytes, except for i = 0, 50, 100 and so on up to 350, where
        // they can reach 69999.
        std::vector<unsigned char> bytes(random() % (i % 50 == 0 ? 70000 : 200));
        for (auto& b : bytes)
            b = byte();
        // Odd records carry the right tag, so they have to be turned down for their content; even
        // ones get a random tag.
        const std::uintptr_t tag = i % 2 ? commandRecordTag : static_cast<std::uintptr_t>(random());
        records.emplace_back(tag, std::move(bytes));
    }
    for (const auto& record : valid) {
        // Takes prefixes from 0 bytes up to one byte short of the whole, so the valid record
        // itself is never among them.
        for (std::size_t size = 0; size < record.size(); ++size)
            records.emplace_back(commandRecordTag,
                                 std::vector<unsigned char>(record.begin(), record.begin() + size));
        for (int extra = 1; extra <= 16; ++extra) {
            auto longer = record;
            for (int b = 0; b < extra; ++b)
                longer.push_back(byte());
            records.emplace_back(commandRecordTag, longer);
        }
        // The version (bytes 0 to 3) or the name's length (8 to 11) changed.
        for (std::size_t at : {0, 1, 2, 3, 8, 9, 10, 11}) {
            auto changed = record;
            // Adds 1 to 255 modulo 256, so the byte is sure to differ: 5 plus 255 is 260, which is
            // stored as 4.
            changed[at] = static_cast<unsigned char>(changed[at] + 1 + random() % 255);
            records.emplace_back(commandRecordTag, changed);
        }
        // Valid content under a neighbouring tag and under 0: the tag alone must be enough to turn
        // a record down.
        records.emplace_back(commandRecordTag + 1, record);
        records.emplace_back(0, record);
    }
    return records;
}

TEST(CommandsFromOutside, RecordsThatAreNotCommandsChangeNothingAndAreAnsweredZero)
{
    AppState& state = startedApp();
    store(state, "Desk left", deskLeft);
    ForeignWindow front("Other", scattered);
    // With a window in front and "Desk left" stored, a record wrongly taken for a command would
    // have something to move or store.
    ASSERT_EQ(front.handle(), bringToFront(front.handle()));
    const auto records = hostileRecords();
    ASSERT_GT(records.size(), 400u);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto& [tag, bytes] = records[i];
        ASSERT_EQ(0, sendRecord(state, tag, bytes)) << "record " << i << " of " << bytes.size() << " bytes";
    }
    // Here lParam is null, so the handler must answer before it reads any COPYDATASTRUCT.
    EXPECT_EQ(0, SendMessageA(state.window, WM_COPYDATA, 0, 0)) << "no record at all";
    EXPECT_EQ(scattered, settledRect(front.handle())) << "nothing moved";
    ASSERT_EQ(1u, state.placements.size()) << "nothing stored";
    EXPECT_EQ(deskLeft, state.placements[0].rect);
    EXPECT_FALSE(fileExists("Tarnwick.cfg")) << "nothing saved";
    EXPECT_EQ(nullptr, state.target) << "no window was taken";

    // A command still works afterwards.
    EXPECT_EQ(commandAnswer(commandDone), sendCommand(state, RemoteCommand::apply, "Desk left"));
    EXPECT_EQ(deskLeft, settledRect(front.handle()));
}

} // namespace
} // namespace tarnwick

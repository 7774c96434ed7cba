// Commands from the command line, as the running copy receives them in WM_COPYDATA: each command
// on windows of another process, the busy answer while the popup or a box is open, and records
// that are not commands.
#include "app/app_state.h"
#include "app/command_line.h"
#include "app/command_sender.h"
#include "app/commands.h"
#include "app/placement_menus.h"
#include "app/placements.h"
#include "app/store_all.h"
#include "app/tray.h"
#include "resources/resource.h"
#include "tray_fixture.h"
#include "win32_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace tarnwick {
namespace {

using namespace test;

constexpr RECT scattered{600, 500, 900, 700};
constexpr RECT deskLeft{10, 20, 410, 320};

LRESULT sendRecord(AppState& state, std::uintptr_t tag, const std::vector<unsigned char>& bytes)
{
    COPYDATASTRUCT data{tag, static_cast<DWORD>(bytes.size()),
                        bytes.empty() ? nullptr : const_cast<unsigned char*>(bytes.data())};
    return SendMessageA(state.window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
}

LRESULT sendCommand(AppState& state, RemoteCommand kind, const std::string& name = {})
{
    return sendRecord(state, commandRecordTag, encodeCommandRecord({kind, name}));
}

TEST(CommandsFromOutside, ApplyAndStoreTakeTheWindowInFrontAndTheExactName)
{
    AppState& state = startedApp();
    store(state, "Desk left", deskLeft);
    store(state, "Desk left", {500, 20, 900, 320}); // younger, of the same name
    store(state, "* - Editor", {30, 40, 330, 240});
    ForeignWindow front("notes.txt - Editor", scattered);
    ASSERT_EQ(front.handle(), bringToFront(front.handle()));

    EXPECT_EQ(commandAnswer(commandDone), sendCommand(state, RemoteCommand::apply, "Desk left"));
    EXPECT_EQ(deskLeft, settledRect(front.handle())) << "the oldest of the name, as its entry in the popup";
    EXPECT_EQ(commandAnswer(commandDone), sendCommand(state, RemoteCommand::apply, "* - Editor"));
    EXPECT_EQ((RECT{30, 40, 330, 240}), settledRect(front.handle())) << "a pattern by its own name";
    for (const char* name : {"desk left", "Missing", "notes.txt - Editor"}) {
        EXPECT_EQ(commandAnswer(commandNothingToDo), sendCommand(state, RemoteCommand::apply, name)) << name;
        EXPECT_EQ((RECT{30, 40, 330, 240}), settledRect(front.handle())) << name << " moves nothing";
    }

    // Store: the oldest of the name gets the rectangle in place, without a question; a new name
    // is added. Each is saved at once.
    moveAway(front.handle());
    std::vector<std::string> questions = answerMessageBoxes(
        [](std::size_t) { return IDYES; },
        [&] {
            EXPECT_EQ(commandAnswer(commandDone), sendCommand(state, RemoteCommand::store, "Desk left"));
            EXPECT_EQ(commandAnswer(commandDone), sendCommand(state, RemoteCommand::store, "Fresh"));
        });
    EXPECT_EQ(0u, questions.size()) << "no box is shown";
    ASSERT_EQ(4u, state.placements.size());
    EXPECT_EQ((RECT{700, 600, 1000, 800}), state.placements[0].rect) << "the oldest Desk left, replaced";
    EXPECT_EQ(DeskMatch::current, matchDesk(state.placements[0].desk, state.monitors))
        << "and tied to the monitors present";
    EXPECT_EQ((RECT{500, 20, 900, 320}), state.placements[1].rect) << "the younger one stays";
    EXPECT_EQ("Fresh", state.placements[3].name);
    EXPECT_EQ(std::string("br: (1000,800)\r\nbr: (900,320)\r\nbr: (330,240)\r\nbr: (1000,800)\r\n") +
                  presentMonitorsLine("(700,600) (1000,800)", "Desk left") +
                  presentMonitorsLine("(700,600) (1000,800)", "Fresh") +
                  "name: Desk left\r\nname: Desk left\r\nname: * - Editor\r\nname: Fresh\r\n"
                  "tl: (700,600)\r\ntl: (500,20)\r\ntl: (30,40)\r\ntl: (700,600)\r\n",
              readBytes("Tarnwick.cfg"));
    char label[100] = {};
    GetMenuStringA(state.popupMenu, ID_APPLY_BASE, label, sizeof label, MF_BYCOMMAND);
    EXPECT_STREQ("Desk left (700,600) 300x200", label) << "the entry shows the new rectangle";
}

TEST(CommandsFromOutside, ApplyAllMovesEveryWindowWithAPlacement)
{
    AppState& state = startedApp();
    store(state, "* - Viewer", deskLeft);
    ForeignWindow first("a.png - Viewer", scattered, Opening::background);
    ForeignWindow second("b.png - Viewer", scattered, Opening::background);
    EXPECT_EQ(commandAnswer(commandDone), sendCommand(state, RemoteCommand::applyAll));
    EXPECT_EQ(deskLeft, settledRect(first.handle()));
    EXPECT_EQ(deskLeft, settledRect(second.handle()));

    awaitSettled(state);
    removePlacement(state, 0);
    EXPECT_EQ(commandAnswer(commandNothingToDo), sendCommand(state, RemoteCommand::applyAll))
        << "no window has a placement";
}

TEST(CommandsFromOutside, StoreAllStoresTheWholeDeskWithoutAQuestion)
{
    AppState& state = startedApp();
    store(state, "Desk left", deskLeft);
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
    TestWindow own("Own window");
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
        startedApp();
        store(state, "Desk left", deskLeft);
        state.target = own.handle();
        ASSERT_EQ(front.handle(), bringToFront(front.handle())) << c.what;
        std::vector<LRESULT> answers;
        MessageWatch watch([&](const CWPRETSTRUCT& message) {
            const bool popupEntered = message.hwnd == state.window && message.message == WM_ENTERMENULOOP;
            if (!popupEntered && message.message != WM_INITDIALOG)
                return;
            answers.push_back(sendCommand(state, RemoteCommand::apply, "Desk left"));
            answers.push_back(sendCommand(state, RemoteCommand::store, "Desk left"));
            answers.push_back(sendCommand(state, RemoteCommand::applyAll));
            if (popupEntered)
                PostMessageA(state.window, WM_CANCELMODE, 0, 0);
            else
                PostMessageA(message.hwnd, WM_COMMAND, c.close, 0);
        });
        c.open();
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

// The sender's side, as Tarnwick.exe started with a command runs it: on a thread of its own, so
// that this thread can carry the command out and answer the boxes it shows.
class SentCommand {
public:
    SentCommand(HWND window, Command command) : window_(window), command_(std::move(command))
    {
        thread_ = CreateThread(nullptr, 0, send, this, 0, nullptr);
    }
    ~SentCommand()
    {
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
    }
    SentCommand(const SentCommand&) = delete;
    SentCommand& operator=(const SentCommand&) = delete;

    // The exit code, once the sender has it; -1 when it has none after a long wait.
    int exitCode()
    {
        waitFor([&] { return answered_.load(); }, 30000);
        return answered_ ? exit_ : -1;
    }
    // Whether the sender has its answer, waiting for it without handling this thread's messages:
    // true only when it came while this thread is held up (by a box it shows, say).
    bool awaitAnswer()
    {
        return waitFor([&] { return answered_.load(); }, 10000, Pump::none);
    }
    // The settings file as it was when the sender had its answer.
    const std::string& fileThen() const { return fileThen_; }

private:
    static DWORD WINAPI send(void* parameter)
    {
        auto& sent = *static_cast<SentCommand*>(parameter);
        sent.exit_ = tarnwick::sendCommand(sent.window_, sent.command_);
        sent.fileThen_ = fileExists("Tarnwick.cfg") ? readBytes("Tarnwick.cfg") : "";
        sent.answered_ = true;
        return 0;
    }

    HWND window_;
    Command command_;
    HANDLE thread_ = nullptr;
    int exit_ = -1;
    std::string fileThen_;
    std::atomic<bool> answered_{false};
};

void setReadOnly(bool readOnly)
{
    SetFileAttributesA("Tarnwick.cfg", readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL);
}

// A script reads the exit code and then the file: the answer comes once the one save is done, and
// says whether it failed or the command was done only in part; the boxes that tell the user come
// after it, so that no box holds the script up.
TEST(CommandsFromOutside, TheAnswerComesAfterTheSaveAndSaysHowItWent)
{
    AppState& state = startedApp();
    ForeignWindow front("Desk left", scattered);
    ASSERT_EQ(front.handle(), bringToFront(front.handle()));
    const struct {
        const char* what;
        bool readOnly;
        Command command;
        int exit;
        const char* box; // the start of the box that follows the answer, or null
    } cases[] = {
        {"/store", false, {RemoteCommand::store, "Fresh"}, commandDone, nullptr},
        {"/store, the file read-only",
         true,
         {RemoteCommand::store, "Locked"},
         commandNotSaved,
         failedSaveText},
        {"/storeall, the file read-only",
         true,
         {RemoteCommand::storeAll, ""},
         commandNotSaved,
         failedSaveText},
        {"/storeall", false, {RemoteCommand::storeAll, ""}, commandDone, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setReadOnly(false);
        startedApp();
        writeSettingsFile("user: note\r\n");
        setReadOnly(c.readOnly);
        bool answeredBeforeTheBox = false;
        std::optional<SentCommand> sent;
        std::vector<std::string> boxes = answerMessageBoxes(
            [&](std::size_t) {
                answeredBeforeTheBox = sent->awaitAnswer();
                return IDOK;
            },
            [&] {
                sent.emplace(state.window, c.command);
                EXPECT_EQ(c.exit, sent->exitCode());
            });
        const std::string name = c.command.name.empty() ? "Desk left" : c.command.name;
        if (c.box) {
            ASSERT_EQ(1u, boxes.size());
            EXPECT_EQ(0u, boxes[0].find(c.box)) << boxes[0];
            EXPECT_TRUE(answeredBeforeTheBox) << "the box comes after the answer";
            EXPECT_EQ("user: note\r\n", sent->fileThen()) << "the file as it was";
        } else {
            EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0]);
            EXPECT_NE(std::string::npos, sent->fileThen().find("name: " + name + "\r\n"))
                << "saved before the answer:\n"
                << sent->fileThen();
        }
        ASSERT_EQ(1u, state.placements.size()) << "stored in memory either way";
        sent.reset();
    }
    setReadOnly(false);
}

TEST(CommandsFromOutside, StoreAllThatLeavesWindowsOutIsDoneInPart)
{
    AppState& state = startedApp();
    for (int i = 0; i < menuPlacementLimit - 1; ++i)
        state.placements.add(Placement{"P" + std::to_string(i), {i, 0, i + 10, 10}});
    ForeignWindow one("One", {10, 20, 410, 320}, Opening::background);
    ForeignWindow two("Two", {500, 20, 900, 320}, Opening::background);
    std::optional<SentCommand> sent;
    bool answeredBeforeTheBox = false;
    std::vector<std::string> told = answerMessageBoxes(
        [&](std::size_t) {
            answeredBeforeTheBox = sent->awaitAnswer();
            return IDOK;
        },
        [&] {
            sent.emplace(state.window, Command{RemoteCommand::storeAll, ""});
            EXPECT_EQ(commandInPart, sent->exitCode());
        });
    ASSERT_EQ(1u, told.size());
    EXPECT_NE(std::string::npos, told[0].find("stored 1 of 2 windows and left out 1")) << told[0];
    EXPECT_TRUE(answeredBeforeTheBox) << "the box comes after the answer";
    EXPECT_EQ(static_cast<std::size_t>(menuPlacementLimit), state.placements.size());
}

// A stand-in for a running copy whose answer to a command takes six seconds, longer than the
// sender once waited, looking at its messages meanwhile or not at all; on a thread of its own.
struct SlowCopy {
    bool pumps = false;
    HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr); // ends the work at once
    HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HWND window = nullptr;
};
SlowCopy* slowCopy = nullptr;

LRESULT CALLBACK slowCopyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_COPYDATA)
        return DefWindowProcA(window, message, wParam, lParam);
    const ULONGLONG until = GetTickCount64() + 6000;
    while (GetTickCount64() < until && WaitForSingleObject(slowCopy->release, 20) == WAIT_TIMEOUT) {
        if (slowCopy->pumps)
            dispatchQueuedMessages();
    }
    return commandAnswer(commandDone);
}

DWORD WINAPI runSlowCopy(void* parameter)
{
    auto& copy = *static_cast<SlowCopy*>(parameter);
    copy.window = CreateWindowExA(0, "SlowCopy", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    SetEvent(copy.ready);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0)
        DispatchMessageA(&message);
    DestroyWindow(copy.window);
    return 0;
}

// A copy that works for a long while but still looks at its messages is waited for; one that does
// not respond (the system's test: its messages untouched for five seconds) is given up. Neither is
// taken as busy.
TEST(CommandsFromOutside, TheSenderWaitsWhileTheCopyRespondsAndGivesUpOnOneThatDoesNot)
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = slowCopyProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "SlowCopy";
    ASSERT_TRUE(RegisterClassA(&windowClass)) << "RegisterClassA failed with " << GetLastError();
    for (bool pumps : {true, false}) {
        SlowCopy copy;
        copy.pumps = pumps;
        slowCopy = &copy;
        HANDLE thread = CreateThread(nullptr, 0, runSlowCopy, &copy, 0, nullptr);
        ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(copy.ready, 10000));
        EXPECT_EQ(pumps ? commandDone : commandNotAnswering,
                  tarnwick::sendCommand(copy.window, Command{RemoteCommand::applyAll, ""}))
            << (pumps ? "a copy that responds is waited for" : "a copy that does not respond is given up");
        SetEvent(copy.release);
        PostThreadMessageA(GetThreadId(thread), WM_QUIT, 0, 0);
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        CloseHandle(copy.release);
        CloseHandle(copy.ready);
    }
    UnregisterClassA("SlowCopy", GetModuleHandleA(nullptr));
}

// Records that are not commands of this version: random bytes of any size under any tag, every
// valid record cut short or made longer, and ones with their version or length changed.
std::vector<std::pair<std::uintptr_t, std::vector<unsigned char>>> hostileRecords()
{
    std::mt19937 random(20261214);
    auto byte = [&] { return static_cast<unsigned char>(random()); };
    const std::vector<std::vector<unsigned char>> valid = {
        encodeCommandRecord({RemoteCommand::apply, "Desk left"}),
        encodeCommandRecord({RemoteCommand::store, "Desk left"}),
        encodeCommandRecord({RemoteCommand::applyAll, ""}),
    };
    std::vector<std::pair<std::uintptr_t, std::vector<unsigned char>>> records;
    for (int i = 0; i < 400; ++i) {
        std::vector<unsigned char> bytes(random() % (i % 50 == 0 ? 70000 : 200));
        for (auto& b : bytes)
            b = byte();
        const std::uintptr_t tag = i % 2 ? commandRecordTag : static_cast<std::uintptr_t>(random());
        records.emplace_back(tag, std::move(bytes));
    }
    for (const auto& record : valid) {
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
            changed[at] = static_cast<unsigned char>(changed[at] + 1 + random() % 255);
            records.emplace_back(commandRecordTag, changed);
        }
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
    ASSERT_EQ(front.handle(), bringToFront(front.handle()));
    const auto records = hostileRecords();
    ASSERT_GT(records.size(), 400u);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto& [tag, bytes] = records[i];
        ASSERT_EQ(0, sendRecord(state, tag, bytes)) << "record " << i << " of " << bytes.size() << " bytes";
    }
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

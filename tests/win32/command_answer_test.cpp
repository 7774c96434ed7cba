// What a command from the command line is answered, as Tarnwick.exe started with a command sees
// it: the answer once the one save is done, with its own codes for a failed save and for a Store
// all done only in part, before any box; and a sender that waits as long as the running copy
// responds.
#include "app/app_state.h"
#include "app/command_line.h"
#include "app/command_sender.h"
#include "app/placements.h"
#include "resources/resource.h"
#include "support/poll.h"
#include "tray_fixture.h"
#include "win32_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarnwick {
namespace {

using namespace test;

constexpr RECT scattered{600, 500, 900, 700};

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
        sent.exit_ = sendCommand(sent.window_, sent.command_);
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
                  sendCommand(copy.window, Command{RemoteCommand::applyAll, ""}))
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

} // namespace
} // namespace tarnwick

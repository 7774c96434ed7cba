// One copy per user and session across versions, as the built program shows it: an older copy
// found by its window keeps it from starting, the older versions' names held by another program
// do not, and a running copy holds those names for the older versions.
#include "app/main.h"
#include "app/single_instance.h"
#include "startup_support.h"
#include "support/tarnwick_run.h"

#include <windows.h>
// after windows.h, which it builds on
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using tarnwick::test::patience;
using tarnwick::test::StartedProcess;
using tarnwick::test::TarnwickRun;
using tarnwick::test::TempDir;

// The names older versions took are mailslots that any program of any user can hold: holding one
// is no running copy, and does not keep the program from starting. Here this test process holds
// each name, as another program would.
TEST(StartUp, ANameOfAnOlderVersionHeldByAnotherProgramDoesNotStopTheProgram)
{
    const std::optional<DWORD> session = tarnwick::sessionOfProcess(GetCurrentProcessId());
    ASSERT_TRUE(session) << "ProcessIdToSessionId failed with " << GetLastError();
    const std::string user = tarnwick::currentUserSid();
    ASSERT_EQ(0u, user.rfind("S-1-", 0)) << "the user's SID, read as \"" << user << "\"";
    for (const std::string& name :
         {tarnwick::instanceMailslotName(user, *session), tarnwick::sessionMailslotName(*session),
          tarnwick::instanceMailslotName("S-1-5-21-1-2-3-1001", *session),
          tarnwick::instanceMailslotName(user, *session + 1)}) {
        SCOPED_TRACE(name);
        HANDLE held = CreateMailslotA(name.c_str(), 0, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, held) << "CreateMailslotA failed with " << GetLastError();
        TarnwickRun program(TARNWICK_EXE, std::nullopt);
        ASSERT_TRUE(program.process().started());
        ASSERT_NE(nullptr, program.awaitWindow()) << "the program runs beside the name";
        EXPECT_EQ(0u, program.close()) << "exit code after WM_CLOSE";
        CloseHandle(held);
    }
}

// An older version runs under a name of its own, and is found by its hidden window: the same
// class and title as this version's, in a process of this user in this session (here the test's
// own). The new copy ends as a second copy always did, with 2 and without a word.
TEST(StartUp, AnOlderCopyRunningKeepsTheProgramFromStarting)
{
    WNDCLASSA olderClass{};
    olderClass.lpfnWndProc = DefWindowProcA;
    olderClass.hInstance = GetModuleHandleA(nullptr);
    olderClass.lpszClassName = tarnwick::windowClassName;
    ASSERT_TRUE(RegisterClassA(&olderClass)) << "RegisterClassA failed with " << GetLastError();
    HWND older = CreateWindowExA(WS_EX_TOOLWINDOW, tarnwick::windowClassName, "Tarnwick", WS_POPUP, 100, 100,
                                 100, 100, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, older) << "CreateWindowExA failed with " << GetLastError();

    TempDir folder;
    StartedProcess program(TARNWICK_EXE, {}, folder.path().string());
    ASSERT_TRUE(program.started()) << "CreateProcess failed with " << program.startError();
    EXPECT_EQ(2u, program.exitCode(patience)) << "the exit code beside an older copy";
    EXPECT_EQ(older, FindWindowA(tarnwick::windowClassName, nullptr)) << "no window of its own was left";

    DestroyWindow(older);
    UnregisterClassA(tarnwick::windowClassName, GetModuleHandleA(nullptr));
}

// A running copy holds the older versions' names, so that an older copy started after it ends at
// once, as it did beside a copy of its own version.
TEST(StartUp, ARunningCopyHoldsTheNamesOfTheOlderVersions)
{
    const std::optional<DWORD> session = tarnwick::sessionOfProcess(GetCurrentProcessId());
    ASSERT_TRUE(session);
    TarnwickRun program(TARNWICK_EXE, std::nullopt);
    ASSERT_TRUE(program.process().started());
    ASSERT_NE(nullptr, program.awaitWindow());
    for (const std::string& name : {tarnwick::instanceMailslotName(tarnwick::currentUserSid(), *session),
                                    tarnwick::sessionMailslotName(*session)}) {
        SetLastError(0);
        HANDLE taken = CreateMailslotA(name.c_str(), 0, 0, nullptr);
        EXPECT_EQ(INVALID_HANDLE_VALUE, taken) << name << " is free";
        EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError()) << name;
        if (taken != INVALID_HANDLE_VALUE)
            CloseHandle(taken);
    }
    EXPECT_EQ(0u, program.close()) << "exit code after WM_CLOSE";
}

} // namespace

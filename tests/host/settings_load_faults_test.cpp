// A load that fails says why, with the system's code, and leaves the table as it was.
#include "settings_fault_support.h"

#include <gtest/gtest.h>

using tarnwick::loadSettings;
using tarnwick::SettingsFileResult;
using tarnwick::SettingsTable;
using tarnwick::test::Entries;
using tarnwick::test::entries;
using tarnwick::test::fileNotFound;
using tarnwick::test::Hold;
using tarnwick::test::isAFolder;
using tarnwick::test::oldContent;
using tarnwick::test::openUp;
using tarnwick::test::pathNotFound;
using tarnwick::test::TempDir;
using tarnwick::test::whereAccessIsChecked;
using tarnwick::test::writeBytes;
#ifdef _WIN32
using tarnwick::test::holdOpen;
#endif
namespace fs = std::filesystem;

namespace {

// What a load did to a table that already held an entry of its own.
struct LoadOutcome {
    SettingsFileResult result;
    bool tableKept = false;
};

LoadOutcome loadIntoFilledTable(const std::string& name)
{
    SettingsTable table;
    table.add("kept", "yes");
    LoadOutcome outcome;
    outcome.result = loadSettings(table, name);
    outcome.tableKept = entries(table) == Entries{{"kept", "yes"}};
    return outcome;
}

struct LoadFailure {
    const char* what;
    const char* name; // within the test's folder
    Hold (*arrange)(const std::string& path);
    std::uint32_t error;
    bool missing;
};

Hold nothing(const std::string&)
{
    return {};
}

Hold folderOfThatName(const std::string& path)
{
    fs::create_directory(path);
    return {};
}

#ifdef _WIN32

Hold heldWithoutSharing(const std::string& path)
{
    writeBytes(path, oldContent);
    return holdOpen(path, GENERIC_READ | GENERIC_WRITE, 0);
}

#else

Hold unreadable(const std::string& path)
{
    writeBytes(path, oldContent);
    fs::permissions(path, fs::perms::none);
    return {};
}

#endif

TEST(SettingsLoadFaults, FailuresGiveTheirCodeAndKeepTheTable)
{
    const LoadFailure cases[] = {
        {"no file", "Tarnwick.cfg", nothing, fileNotFound, true},
        {"no folder", "no such folder/Tarnwick.cfg", nothing, pathNotFound, true},
        {"a folder of that name", "Tarnwick.cfg", folderOfThatName, isAFolder, false},
#ifdef _WIN32
        {"held open by another program without sharing", "Tarnwick.cfg", heldWithoutSharing,
         ERROR_SHARING_VIOLATION, false},
#else
        {"no permission to read", "Tarnwick.cfg", unreadable, EACCES, false},
#endif
    };
    for (const LoadFailure& c : cases) {
        TempDir dir;
        openUp(dir);
        const std::string path = dir.file(c.name);
        Hold hold = c.arrange(path);
        LoadOutcome outcome = whereAccessIsChecked([&] { return loadIntoFilledTable(path); });
        EXPECT_FALSE(outcome.result.ok) << c.what;
        EXPECT_EQ(c.error, outcome.result.error) << c.what;
        EXPECT_EQ(c.missing, outcome.result.missing()) << c.what;
        EXPECT_TRUE(outcome.tableKept) << c.what << ": the table changed";
    }
}

#ifdef _WIN32

TEST(SettingsLoadFaults, FileHeldOpenBySharingProgramsLoads)
{
    // An editor writing the file, or a sync client that may rename or delete it, does not block
    // the load.
    const DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    const DWORD accesses[] = {GENERIC_READ | GENERIC_WRITE, GENERIC_READ | DELETE};
    for (DWORD access : accesses) {
        TempDir dir;
        const std::string path = dir.file("Tarnwick.cfg");
        writeBytes(path, oldContent);
        Hold hold = holdOpen(path, access, shareAll);
        SettingsTable table;
        SettingsFileResult result = loadSettings(table, path);
        EXPECT_TRUE(result.ok) << "access " << std::hex << access << ": error " << std::dec << result.error;
        EXPECT_EQ(4u, table.size()) << "access " << std::hex << access;
    }
}

// The server end of a named pipe: it hands `lines` to the one reader that connects and then hangs
// up, so that the reader's first reads get entries and a later one fails.
struct PipeServer {
    HANDLE pipe;
    std::string lines;
};

DWORD WINAPI serveThenHangUp(void* parameter)
{
    auto* server = static_cast<PipeServer*>(parameter);
    ConnectNamedPipe(server->pipe, nullptr);
    DWORD written = 0;
    WriteFile(server->pipe, server->lines.data(), static_cast<DWORD>(server->lines.size()), &written,
              nullptr);
    FlushFileBuffers(server->pipe); // until the reader has everything
    CloseHandle(server->pipe);
    return 0;
}

TEST(SettingsLoadFaults, ReadFailingPartWayKeepsTheTable)
{
    const std::string name = "\\\\.\\pipe\\tarnwick-settings-test-" + std::to_string(GetCurrentProcessId());
    PipeServer server{
        CreateNamedPipeA(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0, 0, 0, nullptr),
        ""};
    ASSERT_NE(INVALID_HANDLE_VALUE, server.pipe) << "cannot create the pipe: error " << GetLastError();
    for (int i = 0; server.lines.size() < (1u << 20); ++i) // a megabyte: several reads' worth
        server.lines += "name: Placement " + std::to_string(i) + "\r\n";
    HANDLE thread = CreateThread(nullptr, 0, serveThenHangUp, &server, 0, nullptr);
    ASSERT_NE(nullptr, thread) << "cannot start the pipe's server: error " << GetLastError();

    LoadOutcome outcome = loadIntoFilledTable(name);
    // Had the load never connected, the server would still wait for a reader: connect and hang up.
    HANDLE late = CreateFileA(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (late != INVALID_HANDLE_VALUE)
        CloseHandle(late);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    EXPECT_FALSE(outcome.result.ok);
    EXPECT_EQ(static_cast<std::uint32_t>(ERROR_BROKEN_PIPE), outcome.result.error);
    EXPECT_FALSE(outcome.result.missing());
    EXPECT_TRUE(outcome.tableKept) << "the entries read before the failure stayed in the table";
}

#endif

} // namespace

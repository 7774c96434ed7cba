// Loads and saves that fail must say why, with the system's code, and change nothing: a failed
// load leaves the table as it was, a failed save keeps the old file byte for byte and leaves no
// temporary file.
#include "settings/settings_file.h"
#include "support/settings_entries.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <type_traits>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#endif

using tarnwick::loadSettings;
using tarnwick::saveSettings;
using tarnwick::SettingsFileResult;
using tarnwick::SettingsTable;
using tarnwick::temporarySettingsName;
using tarnwick::test::entries;
using tarnwick::test::Entries;
using tarnwick::test::fileExists;
using tarnwick::test::readBytes;
using tarnwick::test::TempDir;
using tarnwick::test::writeBytes;
namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
constexpr std::uint32_t fileNotFound = ERROR_FILE_NOT_FOUND;
constexpr std::uint32_t pathNotFound = ERROR_PATH_NOT_FOUND;
constexpr std::uint32_t isAFolder = ERROR_ACCESS_DENIED;
constexpr std::uint32_t accessDenied = ERROR_ACCESS_DENIED;
#else
constexpr std::uint32_t fileNotFound = ENOENT;
constexpr std::uint32_t pathNotFound = ENOENT;
constexpr std::uint32_t isAFolder = EISDIR;
constexpr std::uint32_t accessDenied = EACCES;
#endif

const std::string oldContent = "br: (1,1)\r\nname: Old\r\ntl: (0,0)\r\nuser: kept\r\n";

SettingsTable largeTable()
{
    SettingsTable table;
    for (int i = 0; i < 5000; ++i)
        table.add("name", "Placement number " + std::to_string(i));
    return table;
}

// Whatever a case keeps open while the load or save runs, such as another program's handle.
using Hold = std::shared_ptr<void>;

void noLimit() {}

// Runs `work` where file permissions bind, and returns what it returned. On POSIX that is a child
// process, unprivileged when the tests run as root (root reads and writes through permissions),
// which first sets up its limits with `limit`.
template <class Work> auto whereAccessIsChecked(const Work& work, void (*limit)() = noLimit)
{
#ifdef _WIN32
    (void)limit;
    return work();
#else
    using Outcome = decltype(work());
    static_assert(std::is_trivially_copyable_v<Outcome>, "the outcome travels through a pipe as bytes");
    int ends[2];
    if (pipe(ends) != 0) {
        ADD_FAILURE() << "pipe failed";
        return Outcome{};
    }
    pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        limit();
        Outcome outcome = work();
        bool sent = write(ends[1], &outcome, sizeof outcome) == static_cast<ssize_t>(sizeof outcome);
        _exit(sent ? 0 : 4);
    }
    close(ends[1]);
    Outcome outcome{};
    ssize_t got = read(ends[0], &outcome, sizeof outcome);
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the child ended with status " << status << " (exit code 3: it could not drop privileges)";
    EXPECT_EQ(static_cast<ssize_t>(sizeof outcome), got) << "bytes of the outcome the child sent";
    return outcome;
#endif
}

// Lets an unprivileged child into the test's folder.
void openUp(const TempDir& dir)
{
    fs::permissions(dir.path(), fs::perms::all, fs::perm_options::add);
}

#ifdef _WIN32

// Another program's handle on the file, open with `access` and sharing only `share` with others.
Hold holdOpen(const std::string& name, DWORD access, DWORD share)
{
    HANDLE handle =
        CreateFileA(name.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(INVALID_HANDLE_VALUE, handle) << "cannot open " << name << ": error " << GetLastError();
    return Hold(handle, [](void* held) {
        if (held != INVALID_HANDLE_VALUE)
            CloseHandle(held);
    });
}

#endif

// ---- Loads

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

// ---- Saves

struct Fixture {
    TempDir dir;
    std::string name = dir.file("Tarnwick.cfg");
    Fixture()
    {
        writeBytes(name, oldContent);
        // Writable by the unprivileged child too, so that only the fault of each case stops it.
        openUp(dir);
        fs::permissions(name, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::add);
    }

    void expectUntouched(const char* what) const
    {
        EXPECT_EQ(oldContent, readBytes(name)) << what << ": the old file changed";
        EXPECT_FALSE(fileExists(temporarySettingsName(name))) << what << ": a temporary file was left behind";
    }
};

TEST(SettingsSaveFaults, MissingFolderFails)
{
    TempDir dir;
    const std::string name = (dir.path() / "no such folder" / "Tarnwick.cfg").string();
    SettingsFileResult result = saveSettings(largeTable(), name);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(pathNotFound, result.error);
    EXPECT_FALSE(fileExists(name));
}

TEST(SettingsSaveFaults, TemporaryFileInTheWayIsReplaced)
{
    // A temporary file left by a save that was cut off does not block the next one.
    Fixture f;
    writeBytes(temporarySettingsName(f.name), "half a fi");
    SettingsTable table;
    table.add("a", "b");
    EXPECT_TRUE(saveSettings(table, f.name));
    EXPECT_EQ("a: b\r\n", readBytes(f.name));
    EXPECT_FALSE(fileExists(temporarySettingsName(f.name)));
}

struct SaveFailure {
    const char* what;
    Hold (*arrange)(const Fixture& f);
    void (*limit)(); // in the saving process
    std::uint32_t error;
};

Hold readOnlyFile(const Fixture& f)
{
    fs::permissions(f.name, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    return {};
}

#ifdef _WIN32

// The replace fails while another program holds the file open without sharing its deletion.
Hold heldWithoutDeleteSharing(const Fixture& f)
{
    return holdOpen(f.name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
}

#else

Hold readOnlyFolder(const Fixture& f)
{
    fs::permissions(f.dir.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    return {};
}

// A file-size limit makes the write stop part of the way through, as a full disk would.
void smallFileSizeLimit()
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
}

#endif

TEST(SettingsSaveFaults, FailuresGiveTheirCodeAndKeepTheOldFile)
{
    const SaveFailure cases[] = {
        {"read-only file", readOnlyFile, noLimit, accessDenied},
#ifdef _WIN32
        {"held open by another program without delete sharing", heldWithoutDeleteSharing, noLimit,
         ERROR_ACCESS_DENIED},
#else
        {"read-only folder", readOnlyFolder, noLimit, accessDenied},
        {"write failing midway", [](const Fixture&) { return Hold(); }, smallFileSizeLimit, EFBIG},
#endif
    };
    for (const SaveFailure& c : cases) {
        Fixture f;
        Hold hold = c.arrange(f);
        SettingsFileResult result =
            whereAccessIsChecked([&] { return saveSettings(largeTable(), f.name); }, c.limit);
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_EQ(c.error, result.error) << c.what;
        EXPECT_FALSE(result.missing()) << c.what;
        hold.reset();
        f.expectUntouched(c.what);
    }
}

#ifdef _WIN32

// Another program's handle on the settings file, closed from a thread of its own once the save
// has written its temporary file and has been kept waiting for a while.
struct BriefHolder {
    HANDLE file;
    std::string temporary;
};

DWORD WINAPI releaseWhileTheSaveWaits(void* parameter)
{
    auto* holder = static_cast<BriefHolder*>(parameter);
    for (int waited = 0; !fileExists(holder->temporary) && waited < 10000; waited += 10)
        Sleep(10);
    Sleep(300);
    CloseHandle(holder->file);
    return 0;
}

TEST(SettingsSaveFaults, FileHeldOpenForAMomentIsReplacedOnceReleased)
{
    // An editor or a virus scanner reading the file when the save wants to replace it.
    Fixture f;
    BriefHolder holder{CreateFileA(f.name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr),
                       temporarySettingsName(f.name)};
    ASSERT_NE(INVALID_HANDLE_VALUE, holder.file) << "cannot open " << f.name << ": error " << GetLastError();
    HANDLE thread = CreateThread(nullptr, 0, releaseWhileTheSaveWaits, &holder, 0, nullptr);
    ASSERT_NE(nullptr, thread) << "CreateThread failed with " << GetLastError();
    SettingsTable table;
    table.add("a", "b");
    SettingsFileResult result = saveSettings(table, f.name);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 20000)) << "the holder never let go";
    CloseHandle(thread);
    EXPECT_TRUE(result.ok) << "error " << result.error;
    EXPECT_EQ("a: b\r\n", readBytes(f.name));
    EXPECT_FALSE(fileExists(temporarySettingsName(f.name)));
}

#else

TEST(SettingsSaveFaults, SuccessfulSaveKeepsTheFilePermissions)
{
    Fixture f;
    chmod(f.name.c_str(), 0640);
    ASSERT_TRUE(saveSettings(largeTable(), f.name));
    struct stat after;
    ASSERT_EQ(0, stat(f.name.c_str(), &after));
    EXPECT_EQ(0640u, after.st_mode & 0777u);
}

#endif

} // namespace

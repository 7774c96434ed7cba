// A save that fails says why, with the system's code, keeps the old file byte for byte and leaves
// no temporary file.
#include "settings_fault_support.h"

#include <gtest/gtest.h>

using tarnwick::saveSettings;
using tarnwick::SettingsFileResult;
using tarnwick::SettingsTable;
using tarnwick::temporarySettingsName;
using tarnwick::test::accessDenied;
using tarnwick::test::fileExists;
using tarnwick::test::Hold;
using tarnwick::test::largeTable;
using tarnwick::test::noLimit;
using tarnwick::test::oldContent;
using tarnwick::test::openUp;
using tarnwick::test::pathNotFound;
using tarnwick::test::readBytes;
using tarnwick::test::TempDir;
using tarnwick::test::whereAccessIsChecked;
using tarnwick::test::writeBytes;
#ifdef _WIN32
using tarnwick::test::holdOpen;
#endif
namespace fs = std::filesystem;

namespace {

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

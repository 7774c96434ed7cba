// A save that fails must say so, keep the old file byte for byte and leave no temporary file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "settings/settings_file.h"
#include "support/temp_dir.h"

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using tarnwick::saveSettings;
using tarnwick::SettingsTable;
using tarnwick::temporarySettingsName;
using tarnwick::test::fileExists;
using tarnwick::test::readBytes;
using tarnwick::test::TempDir;
using tarnwick::test::writeBytes;
namespace fs = std::filesystem;

namespace {

const std::string oldContent = "br: (1,1)\r\nname: Old\r\ntl: (0,0)\r\nuser: kept\r\n";

SettingsTable largeTable()
{
    SettingsTable table;
    for (int i = 0; i < 5000; ++i)
        table.add("name", "Placement number " + std::to_string(i));
    return table;
}

struct Fixture {
    TempDir dir;
    std::string name = dir.file("Tarnwick.cfg");
    Fixture() { writeBytes(name, oldContent); }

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
    EXPECT_FALSE(saveSettings(largeTable(), name));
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

#ifdef _WIN32

TEST(SettingsSaveFaults, ReadOnlyFileIsNotReplaced)
{
    Fixture f;
    fs::permissions(f.name, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_FALSE(saveSettings(largeTable(), f.name));
    f.expectUntouched("read-only file");
    fs::permissions(f.name, fs::perms::owner_write, fs::perm_options::add);
}

#else

// Runs `save` in a child process, unprivileged when the tests run as root (root writes through
// permissions), after `prepare` has set up its limits. Returns what the save returned.
bool saveInChild(const std::function<void()>& prepare, const std::function<bool()>& save)
{
    pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        prepare();
        _exit(save() ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << "the saving child did not exit normally, status " << status;
    EXPECT_NE(3, WEXITSTATUS(status)) << "could not drop privileges";
    return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

void openUp(const Fixture& f)
{
    chmod(f.dir.path().c_str(), 0777);
    chmod(f.name.c_str(), 0666);
}

TEST(SettingsSaveFaults, ReadOnlyFileIsNotReplaced)
{
    Fixture f;
    openUp(f);
    chmod(f.name.c_str(), 0444);
    EXPECT_FALSE(saveInChild([] {}, [&] { return saveSettings(largeTable(), f.name); }));
    f.expectUntouched("read-only file");
}

TEST(SettingsSaveFaults, ReadOnlyFolderFails)
{
    Fixture f;
    openUp(f);
    chmod(f.dir.path().c_str(), 0555);
    EXPECT_FALSE(saveInChild([] {}, [&] { return saveSettings(largeTable(), f.name); }));
    f.expectUntouched("read-only folder");
}

TEST(SettingsSaveFaults, WriteFailingMidwayFails)
{
    // A file-size limit makes the write stop part of the way through, as a full disk would.
    Fixture f;
    openUp(f);
    auto limitFileSize = [] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
    };
    EXPECT_FALSE(saveInChild(limitFileSize, [&] { return saveSettings(largeTable(), f.name); }));
    f.expectUntouched("write failing midway");
}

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

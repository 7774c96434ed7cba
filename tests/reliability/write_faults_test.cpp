// Saves that cannot complete: a full filesystem at many fill levels, no free inodes, a file-size
// limit, a filesystem remounted read-only and a folder made read-only. Each must report a failure
// with the system's code and leave the old file byte for byte, with no temporary file; once the
// fault is gone, saving works again.
#include "large_tables.h"
#include "reliability_options.h"
#include "settings/settings_file.h"
#include "support/temp_dir.h"
#include "test_helpers.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

namespace tarnwick::test {
namespace {

// The filler is written and shortened in this unit, so 3 free pages mean 12288 bytes given back.
constexpr long pageSize = 4096;

// What each test saves before its fault, so that a failed save has a known text to leave
// untouched.
SettingsTable oldTable()
{
    SettingsTable table;
    table.add("name", "Old");
    table.addPoint("tl", Point{0, 0});
    table.addPoint("br", Point{640, 480});
    table.add("user", "kept");
    return table;
}

// What one save attempt did, checked against the two possible good outcomes.
std::string checkedSave(const SettingsTable& table, const std::string& file, const std::string& oldText,
                        bool& saved)
{
    // `saved` is set before any check can return. An empty result means that the outcome was
    // consistent, whether the save worked or not; the caller decides from `saved` whether it was
    // the outcome due.
    const SettingsFileResult result = saveSettings(table, file);
    saved = result.ok;
    const std::string held = readBytes(file);
    // Checked first because a leftover is wrong after a success as well as after a failure.
    if (fileExists(temporarySettingsName(file)))
        return "a temporary file was left behind (save returned " + std::to_string(saved) + ")";
    if (saved && held != expectedFileText(table))
        return "the save reported success but the file holds " + std::to_string(held.size()) +
               " bytes, not the " + std::to_string(expectedFileText(table).size()) + " of the new table";
    if (!saved && held != oldText)
        return "the save failed and the old file changed: " + std::to_string(held.size()) + " bytes";
    if (!saved && result.error == 0)
        return "the save failed without the system's code for the failure";
    return "";
}

// A small tmpfs of this process's own at `at`, in a private mount namespace.
std::string mountSmallFilesystem(const std::string& at, const std::string& options)
{
    // Call this only in a child: unshare moves the calling process into the new namespace for
    // good. The mount needs no unmounting, because it disappears with the namespace when its last
    // process ends.
    if (unshare(CLONE_NEWNS) != 0)
        return std::string("unshare: ") + std::strerror(errno);
    // A new namespace keeps the propagation of the old one, so under a shared root the tmpfs would
    // also appear outside. This has to come before the mount.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("making mounts private: ") + std::strerror(errno);
    if (mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) != 0)
        return std::string("mount tmpfs: ") + std::strerror(errno);
    return "";
}

// Whether this machine lets a test mount a private tmpfs (root, with unshare allowed).
const std::string& mountUnavailableReason()
{
    // Tried once per test process and remembered, so the tests that ask share one answer. The
    // trial is a real mount made in a child, which leaves this process's own mounts alone; an
    // empty reason means that mounting works.
    static const std::string reason = [] {
        TempDir dir;
        std::string result = inChild([&] {
            std::string failure = mountSmallFilesystem(dir.path().string(), "size=64k");
            return failure.empty() ? std::string() : failure;
        });
        return result;
    }();
    return reason;
}

// Writes a filler file until the filesystem is full, then gives back `freePages` pages.
std::string fillLeaving(const std::string& filler, long freePages)
{
    // The filler must not be open elsewhere or needed afterwards: existing content is dropped, and
    // the caller removes the file before the next fill.
    int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return std::string("cannot create the filler: ") + std::strerror(errno);
    std::vector<char> page(pageSize, 'f');
    long long size = 0;
    ssize_t written;
    // Adds up the bytes really written, since a write that meets the limit can be short before the
    // next one fails.
    while ((written = write(fd, page.data(), page.size())) > 0)
        size += written;
    // Only ENOSPC proves that the filesystem is full; after another error the number of free pages
    // would be unknown.
    if (errno != ENOSPC) {
        close(fd);
        return std::string("filling stopped with ") + std::strerror(errno);
    }
    // A filler that reached 200704 bytes (49 pages) and has to leave 3 pages is cut to 188416.
    // When more pages are asked for than the filler holds, it is cut to nothing instead of to a
    // negative length.
    long long keep = size - freePages * pageSize;
    int truncated = ftruncate(fd, keep < 0 ? 0 : keep);
    close(fd);
    return truncated == 0 ? "" : "cannot shrink the filler";
}

// Raises the free space a page at a time, from 0 to 24, and looks for the one point where saves
// begin to work. Below it each save must fail cleanly, and from it on each must succeed.
TEST(WriteFaults, FullFilesystemAtEveryFillLevel)
{
    if (!mountUnavailableReason().empty())
        GTEST_SKIP() << "no private tmpfs here (" << mountUnavailableReason()
                     << "); the file-size limit test stands in for a full disk";
    TempDir dir;
    const std::string folder = dir.path().string();
    // The mount has to happen in a child, where gtest's failures would not reach the parent. Each
    // problem is therefore returned as text and compared with "" at the end.
    std::string result = inChild([&]() -> std::string {
        std::string failure = mountSmallFilesystem(folder, "size=256k");
        if (!failure.empty())
            return failure;
        const std::string file = folder + "/Tarnwick.cfg";
        const std::string filler = folder + "/filler";
        const SettingsTable old = oldTable();
        const std::string oldText = expectedFileText(old);
        const SettingsTable next = generationTable(3, 400);   // about 12 pages
        const SettingsTable huge = generationTable(4, 20000); // larger than the whole filesystem
        long failed = 0, succeeded = 0, attempts = 0;
        long leastFreeThatWorked = -1;
        bool saved = false;
        for (long freePages = 0; freePages <= 24; ++freePages) {
            // An earlier round may have replaced the file with the new table, so each round writes
            // the old one again. That has to precede the filling, so that the old file's own pages
            // already count as used.
            if (!saveSettings(old, file))
                return "could not write the old file with the filesystem empty";
            if (!(failure = fillLeaving(filler, freePages)).empty())
                return failure;
            ++attempts;
            // Either outcome is accepted here as long as it is consistent; whether it fits the
            // sweep is judged below.
            if (!(failure = checkedSave(next, file, oldText, saved)).empty())
                return "with " + std::to_string(freePages) + " free pages: " + failure;
            if (saved) {
                ++succeeded;
                if (leastFreeThatWorked < 0)
                    leastFreeThatWorked = freePages;
            } else {
                ++failed;
                // More room must never make things worse: if a save worked with 13 free pages, one
                // that fails with 14 ends the test here.
                if (leastFreeThatWorked >= 0)
                    return "a save failed with " + std::to_string(freePages) +
                           " free pages after one worked with " + std::to_string(leastFreeThatWorked);
            }
            // Without this the next round would have no room to write the old file.
            unlink(filler.c_str());
        }
        // A sweep with one kind of outcome would have missed the boundary, and so tested only half
        // of the behaviour.
        if (failed == 0 || succeeded == 0)
            return "the sweep never crossed from failing to working: " + std::to_string(failed) +
                   " failed, " + std::to_string(succeeded) + " worked";

        // A table larger than the whole filesystem, with the filesystem otherwise empty.
        if (!saveSettings(old, file))
            return "could not restore the old file";
        // The 25 rounds of the sweep and this save make 26 attempts in the report; the last save
        // below is not counted.
        ++attempts;
        if (!(failure = checkedSave(huge, file, oldText, saved)).empty())
            return "saving more than the filesystem holds: " + failure;
        // checkedSave would accept a success with the full text, so the failure that is due here
        // has to be demanded separately.
        if (saved)
            return "saving more than the filesystem holds reported success";
        ++failed;

        // Space back: the same save goes through.
        if (!(failure = checkedSave(next, file, oldText, saved)).empty() || !saved)
            return "after the disk had room again the save did not work: " + failure;

        reportFigure(
            "disk full: save on a 256 KiB tmpfs filled to leave 0 to 24 free pages, and a save larger "
            "than the filesystem",
            attempts,
            std::to_string(failed) + " failed with a code, the old file intact, " +
                std::to_string(succeeded) + " (from " + std::to_string(leastFreeThatWorked) +
                " free pages on) wrote the complete new file; never a temporary file left; saving "
                "worked again once space was free");
        return "";
    });
    EXPECT_EQ("", result);
}

// Uses up the inodes while data space remains, so that creating a file fails although there is
// room for its bytes.
TEST(WriteFaults, NoFreeInodes)
{
    if (!mountUnavailableReason().empty())
        GTEST_SKIP() << "no private tmpfs here (" << mountUnavailableReason() << ")";
    TempDir dir;
    const std::string folder = dir.path().string();
    std::string result = inChild([&]() -> std::string {
        std::string failure = mountSmallFilesystem(folder, "size=256k,nr_inodes=8");
        if (!failure.empty())
            return failure;
        const std::string file = folder + "/Tarnwick.cfg";
        const SettingsTable old = oldTable();
        // Saved while inodes are still free; the old file then keeps its own.
        if (!saveSettings(old, file))
            return "could not write the old file";
        int made = 0;
        // Empty files take an inode each but no data pages. The loop has no count of its own and
        // ends when open refuses, after making f0, f1 and so on.
        for (;; ++made) {
            int fd = open((folder + "/f" + std::to_string(made)).c_str(), O_WRONLY | O_CREAT, 0600);
            if (fd < 0)
                break;
            close(fd);
        }
        bool saved = false;
        if (!(failure = checkedSave(generationTable(3, 10), file, expectedFileText(old), saved)).empty())
            return failure;
        if (saved)
            return "the save reported success with no inode free for its temporary file";
        reportFigure("no free inodes (tmpfs nr_inodes=8, filled with empty files)", 1,
                     "failed with a code, old file intact, no temporary file");
        return "";
    });
    EXPECT_EQ("", result);
}

TEST(WriteFaults, FileSizeLimitAtManyLengths)
{
    // A per-process file-size limit cuts the write at an exact byte: just short of the new
    // file, exactly at its length, and well inside it.
    TempDir dir;
    const std::string file = dir.file("Tarnwick.cfg");
    const SettingsTable old = oldTable();
    const SettingsTable next = generationTable(3, 4000);
    const std::string oldText = expectedFileText(old);
    // The expected length in bytes, line endings included, which places the limits near the end of
    // the file.
    const long long length = static_cast<long long>(expectedFileText(next).size());
    const std::vector<long long> limits = {0,     1,          4095,       4096,   65535,     65536,
                                           65537, length / 2, length - 1, length, length + 1};
    int failed = 0, succeeded = 0;
    for (long long limit : limits) {
        // Written in the parent, which has no limit set, because the previous limit may have let
        // the new table through.
        ASSERT_TRUE(saveSettings(old, file));
        std::string result = inChild([&]() -> std::string {
            // By default this signal would kill the child at the limit. When it is ignored, the
            // write fails with EFBIG instead, and the save can report that.
            std::signal(SIGXFSZ, SIG_IGN);
            // Sets the hard limit along with the soft one. Both belong to the child alone, so the
            // next round starts without them.
            rlimit fileSize{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
            if (setrlimit(RLIMIT_FSIZE, &fileSize) != 0)
                return "setrlimit failed";
            bool saved = false;
            std::string failure = checkedSave(next, file, oldText, saved);
            if (!failure.empty())
                return failure;
            // The limit is the largest size allowed, so a limit equal to the length must work and
            // one byte less must fail.
            if (saved != (length <= limit))
                return std::string("the save ") + (saved ? "worked" : "failed") + " with a limit of " +
                       std::to_string(limit) + " bytes for a file of " + std::to_string(length);
            return "";
        });
        EXPECT_EQ("", result) << "file-size limit " << limit;
        (length <= limit ? succeeded : failed)++;
    }
    reportFigure("file-size limit (RLIMIT_FSIZE) cutting a " + std::to_string(length) +
                     "-byte save at 0 bytes, page and chunk edges, half way, one byte short, exact and above",
                 static_cast<long long>(limits.size()),
                 std::to_string(failed) + " failed with a code, the old file intact and no temporary file; " +
                     std::to_string(succeeded) + " with room wrote the complete file");
}

// Takes write access away from the whole filesystem between two saves, then gives it back to show
// that the failed save left nothing in the way of the next.
TEST(WriteFaults, FilesystemRemountedReadOnly)
{
    if (!mountUnavailableReason().empty())
        GTEST_SKIP() << "no private tmpfs here (" << mountUnavailableReason() << ")";
    TempDir dir;
    const std::string folder = dir.path().string();
    std::string result = inChild([&]() -> std::string {
        std::string failure = mountSmallFilesystem(folder, "size=1m");
        if (!failure.empty())
            return failure;
        const std::string file = folder + "/Tarnwick.cfg";
        const SettingsTable old = oldTable();
        const SettingsTable next = generationTable(3, 100);
        if (!saveSettings(old, file))
            return "could not write the old file";
        // The remount changes the flags of the tmpfs mounted above and keeps its files, so the old
        // settings can still be read and compared.
        if (mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return std::string("remount read-only: ") + std::strerror(errno);
        bool saved = false;
        if (!(failure = checkedSave(next, file, expectedFileText(old), saved)).empty())
            return failure;
        if (saved)
            return "the save reported success on a read-only filesystem";
        // Leaving out MS_RDONLY is what makes the filesystem writable again.
        if (mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT, nullptr) != 0)
            return std::string("remount writable: ") + std::strerror(errno);
        // A failed save leaves `failure` empty if it was consistent, hence the second test of
        // `saved`.
        if (!(failure = checkedSave(next, file, expectedFileText(old), saved)).empty() || !saved)
            return "after the remount the save did not work: " + failure;
        reportFigure("filesystem remounted read-only between two saves", 1,
                     "failed with a code, old file intact; saving worked again once writable");
        return "";
    });
    EXPECT_EQ("", result);
}

TEST(WriteFaults, FolderMadeReadOnly)
{
    // Permissions bind only an unprivileged user, so the child drops to nobody when run as root.
    TempDir dir;
    // After the child has dropped its privileges it must still be able to create its folder in
    // here, whoever owns the directory.
    chmod(dir.path().c_str(), 0777);
    const std::string folder = dir.file("settings");
    std::string result = inChild([&]() -> std::string {
        // The group goes first, because after setuid the process no longer has the right to change
        // it. Both changes are permanent for the process, which is one more reason for a child.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            return "could not drop privileges";
        // Made by the child after the switch of user, so that the child owns the folder and may
        // change its mode below.
        if (mkdir(folder.c_str(), 0755) != 0)
            return std::string("mkdir: ") + std::strerror(errno);
        const std::string file = folder + "/Tarnwick.cfg";
        const SettingsTable old = oldTable();
        const SettingsTable next = generationTable(3, 1000);
        if (!saveSettings(old, file))
            return "could not write the old file";
        // Without write permission no entry can be created, renamed or removed in the folder,
        // while the old file can still be opened for the comparison.
        chmod(folder.c_str(), 0555);
        bool saved = false;
        std::string failure = checkedSave(next, file, expectedFileText(old), saved);
        if (failure.empty() && saved)
            failure = "the save reported success in a read-only folder";
        // Comes before the return on failure, so that the folder is writable again whichever way
        // the check went.
        chmod(folder.c_str(), 0755);
        if (!failure.empty())
            return failure;
        if (!(failure = checkedSave(next, file, expectedFileText(old), saved)).empty() || !saved)
            return "once the folder was writable again the save did not work: " + failure;
        return "";
    });
    EXPECT_EQ("", result);
    // Runs in the parent for both outcomes, so a failure is reported with its text too.
    reportFigure("folder made read-only (chmod 555, as an unprivileged user) after a first save", 1,
                 result.empty()
                     ? "failed with a code, old file intact, no temporary file; saving worked again "
                       "once writable"
                     : "FAILED: " + result);
}

} // namespace
} // namespace tarnwick::test

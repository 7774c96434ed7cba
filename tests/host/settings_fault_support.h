// What the tests of failed loads and saves share: the system codes they expect, the old file,
// and the ways a case stands in for another program or an unprivileged user.
#pragma once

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

namespace tarnwick::test {

namespace fs = std::filesystem;

#ifdef _WIN32
inline constexpr std::uint32_t fileNotFound = ERROR_FILE_NOT_FOUND;
inline constexpr std::uint32_t pathNotFound = ERROR_PATH_NOT_FOUND;
inline constexpr std::uint32_t isAFolder = ERROR_ACCESS_DENIED;
inline constexpr std::uint32_t accessDenied = ERROR_ACCESS_DENIED;
#else
inline constexpr std::uint32_t fileNotFound = ENOENT;
inline constexpr std::uint32_t pathNotFound = ENOENT;
inline constexpr std::uint32_t isAFolder = EISDIR;
inline constexpr std::uint32_t accessDenied = EACCES;
#endif

inline const std::string oldContent = "br: (1,1)\r\nname: Old\r\ntl: (0,0)\r\nuser: kept\r\n";

inline SettingsTable largeTable()
{
    SettingsTable table;
    for (int i = 0; i < 5000; ++i)
        table.add("name", "Placement number " + std::to_string(i));
    return table;
}

// Whatever a case keeps open while the load or save runs, such as another program's handle.
using Hold = std::shared_ptr<void>;

inline void noLimit() {}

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
inline void openUp(const TempDir& dir)
{
    fs::permissions(dir.path(), fs::perms::all, fs::perm_options::add);
}

#ifdef _WIN32

// Another program's handle on the file, open with `access` and sharing only `share` with others.
inline Hold holdOpen(const std::string& name, DWORD access, DWORD share)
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

} // namespace tarnwick::test

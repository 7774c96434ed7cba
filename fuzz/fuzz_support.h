// What the fuzz targets share: a private scratch folder in memory where there is one, whole-file
// helpers, and a check that stops the run with a message.
#pragma once

#include "reference_reader.h"
#include "settings/settings_table.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace tarnwick::fuzz {

[[noreturn]] inline void fail(const char* what)
{
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
}

inline void check(bool condition, const char* what)
{
    if (!condition)
        fail(what);
}

// A folder of this process's own, removed at exit. /dev/shm keeps the file traffic off the disk
// and makes the saver's flush cheap.
inline const std::string& scratchFolder()
{
    static const std::string folder = [] {
        std::string pattern = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
        pattern += "/tarnwick-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data()))
            fail("cannot create a scratch folder");
        return pattern;
    }();
    static const bool cleanup = [] {
        std::atexit([] {
            std::string file = scratchFolder() + "/Tarnwick.cfg";
            unlink(file.c_str());
            unlink((file + ".tmp").c_str());
            rmdir(scratchFolder().c_str());
        });
        return true;
    }();
    (void)cleanup;
    return folder;
}

inline void writeWhole(const std::string& name, std::string_view bytes)
{
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (!file)
        fail("cannot write the input file");
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
        fail("short write of the input file");
    std::fclose(file);
}

inline std::string readWhole(const std::string& name)
{
    std::string bytes;
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (!file)
        fail("cannot read back the saved file");
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, got);
    std::fclose(file);
    return bytes;
}

inline reference::Entries entriesOf(const SettingsTable& table)
{
    reference::Entries entries;
    for (const auto& [key, value] : table)
        entries.emplace_back(key, value);
    return entries;
}

} // namespace tarnwick::fuzz

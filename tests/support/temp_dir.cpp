/*
 * Gives a test a folder of its own under the system's temporary folder, deletes that tree when the
 * object goes, and reads and writes whole files by name, inside such a folder or elsewhere.
 */
#include "support/temp_dir.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <system_error>

namespace tarnwick::test {

namespace fs = std::filesystem;

namespace {

// Shared by the whole process, so two folders made at the same clock tick still get different
// names.
std::atomic<unsigned> counter{0};

void makeWritable(const fs::path& root)
{
    std::error_code ignored;
    // The root comes first, since an unreadable folder cannot be listed; each entry below likewise
    // gets its rights before the iterator descends into it.
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (auto it = fs::recursive_directory_iterator(root, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
}

} // namespace

TempDir::TempDir()
{
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = fs::temp_directory_path() /
                             ("tarnwick-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
        std::error_code error;
        // False for a folder that already exists as well as for an error, so an existing one is
        // not adopted and the next number is tried.
        if (fs::create_directory(candidate, error)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir()
{
    std::error_code ignored;
    makeWritable(path_);
    fs::remove_all(path_, ignored);
}

std::string TempDir::file(const std::string& name) const
{
    return (path_ / name).string();
}

std::string readBytes(const std::string& fileName)
{
    std::string bytes;
    // A file that cannot be opened reads as empty.
    if (std::FILE* file = std::fopen(fileName.c_str(), "rb")) {
        char buffer[65536];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            bytes.append(buffer, got);
        std::fclose(file);
    }
    return bytes;
}

void writeBytes(const std::string& fileName, const std::string& bytes)
{
    std::FILE* file = std::fopen(fileName.c_str(), "wb");
    if (!file)
        throw std::runtime_error("cannot write " + fileName);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

bool fileExists(const std::string& fileName)
{
    std::error_code ignored;
    // An error while looking counts as absent.
    return fs::exists(fileName, ignored);
}

} // namespace tarnwick::test

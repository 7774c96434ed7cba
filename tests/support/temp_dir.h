// A fresh folder for one test, removed with everything in it when the test ends.
#pragma once

#include <filesystem>
#include <string>

namespace tarnwick::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The path of `name` inside the folder, as the byte string the program's file calls take.
    std::string file(const std::string& name) const;

private:
    std::filesystem::path path_;
};

// Whole-file helpers that read and write bytes exactly as they are.
std::string readBytes(const std::string& fileName);
void writeBytes(const std::string& fileName, const std::string& bytes);
bool fileExists(const std::string& fileName);

} // namespace tarnwick::test

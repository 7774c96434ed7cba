// What the load and save of the settings file (settings_file.cpp) need from the system: given by
// settings_file_win32.cpp on Windows and by settings_file_posix.cpp elsewhere, one of which the
// build picks. For the settings layer's own use. A failure is given as the system's code
// (GetLastError() on Windows, errno elsewhere), 0 when all went well.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarnwick::settings_io {

// An open file: a HANDLE on Windows, a file descriptor elsewhere.
#ifdef _WIN32
using NativeFile = void*;
#else
using NativeFile = int;
#endif

struct OpenedFile {
    NativeFile file{};
    std::uint32_t error = 0; // when not 0, there is no file to use or close
};

// The code says that the file, or a folder on its path, does not exist.
bool isMissingFileError(std::uint32_t error);

// Opens the file to be loaded, for reading only.
OpenedFile openForReading(const std::string& name);

// Creates `name` (or empties it) for writing; `replacing` is the file it is written to replace.
OpenedFile createForWriting(const std::string& name, const std::string& replacing);

// The code says that a file of that name exists already.
bool isExistingFileError(std::uint32_t error);

// Reads at most `size` bytes; `got` is 0 at the end of the file.
std::uint32_t readSome(NativeFile file, char* buffer, std::size_t size, std::size_t& got);

// Writes some of `bytes`, at least one; `written` says how many.
std::uint32_t writeSome(NativeFile file, std::string_view bytes, std::size_t& written);

// Makes what was written reach the disk.
std::uint32_t flushToDisk(NativeFile file);

std::uint32_t closeFile(NativeFile file);

// The code that refuses a save over `fileName` before anything is written, 0 when it may be
// replaced.
std::uint32_t replaceRefusal(const std::string& fileName);

// Puts `from` in the place of `to`, in one step: `to` is either the old or the new file.
std::uint32_t replaceFile(const std::string& from, const std::string& to);

// Gives `from` the name `to`, only when no file has that name: else the code for an existing
// file, and `from` stays.
std::uint32_t renameWithoutReplacing(const std::string& from, const std::string& to);

// Removes the file, as well as it can: the caller has already failed and reports that code.
void removeFile(const std::string& name);

} // namespace tarnwick::settings_io

// The settings file's I/O on Windows.
#include "settings/settings_file_io.h"

#include <windows.h>

#include <memory>
#include <string_view>

namespace tarnwick::settings_io {

namespace {

// The file being loaded, open for reading only. Others may read, write, rename and delete it
// meanwhile: an editor or a sync client never finds it blocked by us.
class InputFile {
public:
    explicit InputFile(const std::string& name)
        : handle_(CreateFileA(name.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr)),
          error_(handle_ == INVALID_HANDLE_VALUE ? GetLastError() : 0)
    {
    }
    ~InputFile()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // The number of bytes read into `buffer`: 0 at the end of the file, and after a failure,
    // whose code error() then gives.
    std::size_t read(char* buffer, std::size_t size)
    {
        static_assert(settingsChunkSize <= MAXDWORD, "one read of a chunk fits in a DWORD");
        DWORD got = 0;
        if (!ReadFile(handle_, buffer, static_cast<DWORD>(size), &got, nullptr)) {
            error_ = GetLastError();
            return 0;
        }
        return got;
    }
    // The code of the open or read that failed; 0 while all went well.
    std::uint32_t error() const { return error_; }

private:
    HANDLE handle_;
    std::uint32_t error_;
};

class OutputFile final : public SettingsBytesOut {
public:
    explicit OutputFile(const std::string& name)
        : handle_(CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr)),
          error_(handle_ == INVALID_HANDLE_VALUE ? GetLastError() : 0)
    {
    }
    ~OutputFile() { close(); }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool isOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    bool write(std::string_view bytes) override
    {
        while (!bytes.empty()) {
            DWORD part = bytes.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(bytes.size());
            DWORD written = 0;
            if (!WriteFile(handle_, bytes.data(), part, &written, nullptr))
                return failed(GetLastError());
            if (written == 0)
                return failed(ERROR_WRITE_FAULT);
            bytes.remove_prefix(written);
        }
        return true;
    }
    bool flush() { return FlushFileBuffers(handle_) != 0 || failed(GetLastError()); }
    bool close()
    {
        if (!isOpen())
            return true;
        bool closed = CloseHandle(handle_) != 0 || failed(GetLastError());
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }
    // The code of the first step that failed; 0 while all went well.
    std::uint32_t error() const { return error_; }

private:
    bool failed(std::uint32_t code)
    {
        if (error_ == 0)
            error_ = code;
        return false;
    }

    HANDLE handle_;
    std::uint32_t error_;
};

} // namespace

bool isMissingFileError(std::uint32_t error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

std::uint32_t readFile(const std::string& name, SettingsLineReader& reader)
{
    InputFile in(name);
    if (in.error() != 0)
        return in.error();
    std::unique_ptr<char[]> chunk(new char[settingsChunkSize]);
    for (std::size_t got; (got = in.read(chunk.get(), settingsChunkSize)) > 0;)
        reader.feed(std::string_view(chunk.get(), got));
    return in.error();
}

std::uint32_t writeFile(const std::string& temporary, const std::string&, const SettingsTable& table)
{
    std::uint32_t error;
    {
        OutputFile out(temporary);
        if (!out.isOpen())
            return out.error();
        // The file keeps the code of the first step that failed; the later ones are skipped.
        if (writeSettingsLines(table, out))
            out.flush();
        out.close();
        error = out.error();
    }
    if (error != 0)
        removeFile(temporary);
    return error;
}

// A read-only file is one the user asked us not to overwrite, even though the folder would let a
// rename replace it.
std::uint32_t replaceRefusal(const std::string& fileName)
{
    DWORD attributes = GetFileAttributesA(fileName.c_str());
    bool readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
    return readOnly ? ERROR_ACCESS_DENIED : 0;
}

// Windows refuses to replace a file that another program holds open without sharing its
// deletion; editors, sync clients and virus scanners hold it for a moment, so the replace is tried
// again for about two seconds.
std::uint32_t replaceFile(const std::string& from, const std::string& to)
{
    const ULONGLONG deadline = GetTickCount64() + 2000;
    for (;;) {
        if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return 0;
        const DWORD error = GetLastError();
        const bool held = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
        if (!held || GetTickCount64() >= deadline)
            return error;
        Sleep(50);
    }
}

void removeFile(const std::string& name)
{
    DeleteFileA(name.c_str());
}

} // namespace tarnwick::settings_io

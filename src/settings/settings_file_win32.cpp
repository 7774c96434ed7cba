// The settings file's I/O on Windows.
#include "settings/settings_file_io.h"

#include <windows.h>

namespace tarnwick::settings_io {

namespace {

OpenedFile opened(HANDLE handle)
{
    return {handle, handle == INVALID_HANDLE_VALUE ? static_cast<std::uint32_t>(GetLastError()) : 0};
}

} // namespace

bool isMissingFileError(std::uint32_t error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// Others may read, write, rename and delete the file while it is loaded: an editor or a sync
// client never finds it blocked by us.
OpenedFile openForReading(const std::string& name)
{
    return opened(CreateFileA(name.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
}

OpenedFile createForWriting(const std::string& name, const std::string&)
{
    return opened(
        CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool isExistingFileError(std::uint32_t error)
{
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

std::uint32_t readSome(NativeFile file, char* buffer, std::size_t size, std::size_t& got)
{
    DWORD part = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD read = 0;
    got = 0;
    if (!ReadFile(file, buffer, part, &read, nullptr))
        return GetLastError();
    got = read;
    return 0;
}

std::uint32_t writeSome(NativeFile file, std::string_view bytes, std::size_t& written)
{
    DWORD part = bytes.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(bytes.size());
    DWORD done = 0;
    written = 0;
    if (!WriteFile(file, bytes.data(), part, &done, nullptr))
        return GetLastError();
    if (done == 0)
        return ERROR_WRITE_FAULT;
    written = done;
    return 0;
}

std::uint32_t flushToDisk(NativeFile file)
{
    return FlushFileBuffers(file) ? 0 : GetLastError();
}

std::uint32_t closeFile(NativeFile file)
{
    return CloseHandle(file) ? 0 : GetLastError();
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

std::uint32_t renameWithoutReplacing(const std::string& from, const std::string& to)
{
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) ? 0 : GetLastError();
}

void removeFile(const std::string& name)
{
    DeleteFileA(name.c_str());
}

} // namespace tarnwick::settings_io

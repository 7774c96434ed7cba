#include "settings/settings_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace tarnwick {

namespace {

constexpr std::string_view separator = ": ";
constexpr std::string_view lineEnd = "\r\n";
constexpr std::size_t chunkSize = 1 << 18;
// A UTF-8 byte-order mark, which editors may put before the first line.
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// Adds one line (without its line break) to the table when it holds a colon.
void addLine(SettingsTable& table, std::string_view line)
{
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return;
    std::size_t value = colon + 1;
    while (value < line.size() && line[value] == ' ')
        ++value;
    table.add(line.substr(0, colon), line.substr(value));
}

// A line that a LF ended, less a CR directly before the LF: that CR belongs to the line break.
// Any other CR is an ordinary byte.
std::string_view withoutCr(std::string_view line)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

// Splits the file into lines as it is read, a chunk at a time, so that memory follows the table
// and the longest line rather than the whole file. A line ends at a LF or at the end of the file.
class LineReader {
public:
    explicit LineReader(SettingsTable& table) : table_(table) {}

    void feed(std::string_view bytes)
    {
        if (!markChecked_) {
            // Hold the first bytes back until they show whether a byte-order mark leads the file,
            // wherever the chunks end.
            std::size_t wanted = std::min(byteOrderMark.size() - head_.size(), bytes.size());
            head_.append(bytes.substr(0, wanted));
            bytes.remove_prefix(wanted);
            if (head_.size() < byteOrderMark.size())
                return;
            checkMark();
        }
        feedText(bytes);
    }

    // The end of the file ends the last line, whether or not a line break came before it.
    void finish()
    {
        if (!markChecked_)
            checkMark();
        if (!unfinished_.empty())
            addLine(table_, unfinished_);
        unfinished_.clear();
    }

private:
    // The mark is skipped; bytes that only begin like it are text.
    void checkMark()
    {
        markChecked_ = true;
        if (head_ != byteOrderMark)
            feedText(head_);
    }

    void feedText(std::string_view bytes)
    {
        // Whitespace at the start of the file, after a byte-order mark, is skipped once.
        if (atTextStart_) {
            std::size_t start = 0;
            while (start < bytes.size() && isSettingsSpace(bytes[start]))
                ++start;
            bytes.remove_prefix(start);
            if (bytes.empty())
                return;
            atTextStart_ = false;
        }
        for (std::size_t lf; (lf = bytes.find('\n')) != std::string_view::npos; bytes.remove_prefix(lf + 1)) {
            if (unfinished_.empty()) {
                addLine(table_, withoutCr(bytes.substr(0, lf)));
            } else {
                unfinished_.append(bytes.substr(0, lf));
                addLine(table_, withoutCr(unfinished_));
                unfinished_.clear();
            }
        }
        unfinished_.append(bytes);
    }

    SettingsTable& table_;
    std::string head_;
    std::string unfinished_;
    bool markChecked_ = false;
    bool atTextStart_ = true;
};

#ifdef _WIN32

bool isMissingFileError(std::uint32_t error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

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
        static_assert(chunkSize <= MAXDWORD, "one read of a chunk fits in a DWORD");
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

class OutputFile {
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
    bool write(std::string_view bytes)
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

// A read-only file is one the user asked us not to overwrite, even though the folder would let a
// rename replace it. Gives the code that refuses the save, 0 when the file may be replaced.
std::uint32_t replaceRefusal(const std::string& fileName)
{
    DWORD attributes = GetFileAttributesA(fileName.c_str());
    bool readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
    return readOnly ? ERROR_ACCESS_DENIED : 0;
}

// 0 when `from` has replaced `to`, else the code of the failure. Windows refuses to replace a file
// that another program holds open without sharing its deletion; editors, sync clients and virus
// scanners hold it for a moment, so the replace is tried again for about two seconds.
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

#else

std::uint32_t lastError()
{
    return static_cast<std::uint32_t>(errno);
}

bool isMissingFileError(std::uint32_t error)
{
    return error == ENOENT;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The file being loaded, in binary mode: line ends and Ctrl-Z are ours to interpret.
class InputFile {
public:
    explicit InputFile(const std::string& name)
        : file_(std::fopen(name.c_str(), "rb")), error_(file_ ? 0 : lastError())
    {
    }

    // The number of bytes read into `buffer`: 0 at the end of the file, and after a failure,
    // whose code error() then gives.
    std::size_t read(char* buffer, std::size_t size)
    {
        std::size_t got = std::fread(buffer, 1, size, file_.get());
        if (std::ferror(file_.get())) {
            error_ = lastError();
            return 0;
        }
        return got;
    }
    // The code of the open or read that failed; 0 while all went well.
    std::uint32_t error() const { return error_; }

private:
    std::unique_ptr<std::FILE, FileCloser> file_;
    std::uint32_t error_;
};

class OutputFile {
public:
    explicit OutputFile(const std::string& name)
        : fd_(::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)),
          error_(fd_ < 0 ? lastError() : 0)
    {
    }
    ~OutputFile() { close(); }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    bool write(std::string_view bytes)
    {
        while (!bytes.empty()) {
            ssize_t written = ::write(fd_, bytes.data(), bytes.size());
            if (written < 0 && errno == EINTR)
                continue;
            if (written < 0)
                return failed(lastError());
            if (written == 0)
                return failed(EIO);
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
        return true;
    }
    bool flush() { return ::fsync(fd_) == 0 || failed(lastError()); }
    // Keep the permissions the user gave the file being replaced.
    void copyModeFrom(const std::string& fileName)
    {
        struct stat old;
        if (::stat(fileName.c_str(), &old) == 0)
            ::fchmod(fd_, old.st_mode & 07777);
    }
    bool close()
    {
        if (fd_ < 0)
            return true;
        bool closed = ::close(fd_) == 0 || failed(lastError());
        fd_ = -1;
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

    int fd_;
    std::uint32_t error_;
};

// An existing file must be writable by us: a rename would replace a read-only file, which the
// user has marked as not to be overwritten. Gives the code that refuses the save, 0 when the file
// may be replaced.
std::uint32_t replaceRefusal(const std::string& fileName)
{
    if (::access(fileName.c_str(), F_OK) != 0 || ::access(fileName.c_str(), W_OK) == 0)
        return 0;
    return lastError();
}

// 0 when `from` has replaced `to`, else the code of the failure.
std::uint32_t replaceFile(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : lastError();
}

void removeFile(const std::string& name)
{
    ::unlink(name.c_str());
}

#endif

// Gathers the lines in a fixed buffer and hands it to the file whenever it fills.
class LineWriter {
public:
    explicit LineWriter(OutputFile& out) : out_(out), buffer_(new char[chunkSize]) {}

    // Writes prefix, value and the line end.
    void line(std::string_view prefix, std::string_view value)
    {
        std::size_t length = prefix.size() + value.size() + lineEnd.size();
        if (length > chunkSize - used_) {
            put(prefix);
            put(value);
            put(lineEnd);
            return;
        }
        char* at = buffer_.get() + used_;
        std::memcpy(at, prefix.data(), prefix.size());
        std::memcpy(at + prefix.size(), value.data(), value.size());
        std::memcpy(at + prefix.size() + value.size(), lineEnd.data(), lineEnd.size());
        used_ += length;
    }
    bool finish()
    {
        flush();
        return !failed_;
    }

private:
    void put(std::string_view bytes)
    {
        if (bytes.size() > chunkSize - used_) {
            flush();
            if (bytes.size() >= chunkSize) {
                failed_ = failed_ || !out_.write(bytes);
                return;
            }
        }
        std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
        used_ += bytes.size();
    }
    void flush()
    {
        if (!failed_ && used_ > 0)
            failed_ = !out_.write(std::string_view(buffer_.get(), used_));
        used_ = 0;
    }

    OutputFile& out_;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
    bool failed_ = false;
};

bool writeTable(OutputFile& out, const SettingsTable& table)
{
    LineWriter writer(out);
    std::string prefix;
    table.forEachKey([&](const std::string& key, const SettingsTable::Values& values) {
        prefix.assign(key).append(separator);
        for (std::size_t i = 0; i < values.size(); ++i)
            writer.line(prefix, values[i]);
    });
    return writer.finish();
}

SettingsFileResult succeeded()
{
    return {true, 0};
}

SettingsFileResult failedWith(std::uint32_t error)
{
    return {false, error};
}

// Hands the loaded entries to the caller's table: whole when it is empty (as it is at start-up),
// after the entries it already holds otherwise.
void addAll(SettingsTable& table, SettingsTable&& loaded)
{
    if (table.empty()) {
        table = std::move(loaded);
        return;
    }
    for (const auto& [key, value] : loaded)
        table.add(key, value);
}

} // namespace

bool SettingsFileResult::missing() const
{
    return !ok && isMissingFileError(error);
}

SettingsFileResult loadSettings(SettingsTable& table, const std::string& fileName)
{
    InputFile in(fileName);
    if (in.error() != 0)
        return failedWith(in.error());
    // The entries gather in a table of their own, so that a read failing part-way leaves the
    // caller's table as it was.
    SettingsTable loaded;
    LineReader reader(loaded);
    std::unique_ptr<char[]> chunk(new char[chunkSize]);
    for (std::size_t got; (got = in.read(chunk.get(), chunkSize)) > 0;)
        reader.feed(std::string_view(chunk.get(), got));
    if (in.error() != 0)
        return failedWith(in.error());
    reader.finish();
    addAll(table, std::move(loaded));
    return succeeded();
}

std::string temporarySettingsName(const std::string& fileName)
{
    return fileName + ".tmp";
}

SettingsFileResult saveSettings(const SettingsTable& table, const std::string& fileName)
{
    if (std::uint32_t refused = replaceRefusal(fileName))
        return failedWith(refused);

    const std::string temporary = temporarySettingsName(fileName);
    std::uint32_t error;
    {
        OutputFile out(temporary);
        if (!out.isOpen())
            return failedWith(out.error());
#ifndef _WIN32
        out.copyModeFrom(fileName);
#endif
        // The file keeps the code of the first step that failed; the later ones are skipped.
        if (writeTable(out, table))
            out.flush();
        out.close();
        error = out.error();
    }
    if (error == 0)
        error = replaceFile(temporary, fileName);
    if (error == 0)
        return succeeded();
    removeFile(temporary);
    return failedWith(error);
}

} // namespace tarnwick

#include "settings/settings_file.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tarnwick {

namespace {

constexpr std::string_view separator = ": ";
constexpr std::string_view lineEnd = "\r\n";
constexpr std::size_t chunkSize = 1 << 18;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Adds one line (without its line break) to the table when it holds a colon.
void addLine(SettingsTable& table, std::string_view line)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return;
    std::size_t value = colon + 1;
    while (value < line.size() && line[value] == ' ')
        ++value;
    table.add(line.substr(0, colon), line.substr(value));
}

// Splits the file into LF-terminated lines as it is read, a chunk at a time, so that memory
// follows the table and the longest line rather than the whole file.
class LineReader {
public:
    explicit LineReader(SettingsTable& table) : table_(table) {}

    void feed(std::string_view bytes)
    {
        if (atFileStart_) {
            std::size_t start = 0;
            while (start < bytes.size() && isSettingsSpace(bytes[start]))
                ++start;
            bytes.remove_prefix(start);
            if (bytes.empty())
                return;
            atFileStart_ = false;
        }
        for (std::size_t lf; (lf = bytes.find('\n')) != std::string_view::npos; bytes.remove_prefix(lf + 1)) {
            if (unfinished_.empty()) {
                addLine(table_, bytes.substr(0, lf));
            } else {
                unfinished_.append(bytes.substr(0, lf));
                addLine(table_, unfinished_);
                unfinished_.clear();
            }
        }
        unfinished_.append(bytes);
    }
    // What is left unfinished at the end of the file has no line break and is dropped.

private:
    SettingsTable& table_;
    std::string unfinished_;
    bool atFileStart_ = true;
};

#ifdef _WIN32

class OutputFile {
public:
    explicit OutputFile(const std::string& name)
        : handle_(CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr))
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
            if (!WriteFile(handle_, bytes.data(), part, &written, nullptr) || written == 0)
                return false;
            bytes.remove_prefix(written);
        }
        return true;
    }
    bool flush() { return FlushFileBuffers(handle_) != 0; }
    bool close()
    {
        if (!isOpen())
            return true;
        bool closed = CloseHandle(handle_) != 0;
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE handle_;
};

// A read-only file is one the user asked us not to overwrite, even though the folder would let a
// rename replace it.
bool mayReplace(const std::string& fileName)
{
    DWORD attributes = GetFileAttributesA(fileName.c_str());
    return attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY);
}

bool replaceFile(const std::string& from, const std::string& to)
{
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void removeFile(const std::string& name)
{
    DeleteFileA(name.c_str());
}

#else

class OutputFile {
public:
    explicit OutputFile(const std::string& name)
        : fd_(::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666))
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
            if (written <= 0)
                return false;
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
        return true;
    }
    bool flush() { return ::fsync(fd_) == 0; }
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
        bool closed = ::close(fd_) == 0;
        fd_ = -1;
        return closed;
    }

private:
    int fd_;
};

// An existing file must be writable by us: a rename would replace a read-only file, which the
// user has marked as not to be overwritten.
bool mayReplace(const std::string& fileName)
{
    return ::access(fileName.c_str(), F_OK) != 0 || ::access(fileName.c_str(), W_OK) == 0;
}

bool replaceFile(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0;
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

} // namespace

bool loadSettings(SettingsTable& table, const std::string& fileName)
{
    // Binary mode: line ends and Ctrl-Z are ours to interpret.
    File file(std::fopen(fileName.c_str(), "rb"));
    if (!file)
        return false;
    std::unique_ptr<char[]> chunk(new char[chunkSize]);
    LineReader reader(table);
    std::size_t got;
    while ((got = std::fread(chunk.get(), 1, chunkSize, file.get())) > 0)
        reader.feed(std::string_view(chunk.get(), got));
    return true;
}

std::string temporarySettingsName(const std::string& fileName)
{
    return fileName + ".tmp";
}

bool saveSettings(const SettingsTable& table, const std::string& fileName)
{
    if (!mayReplace(fileName))
        return false;

    const std::string temporary = temporarySettingsName(fileName);
    bool written;
    {
        OutputFile out(temporary);
        if (!out.isOpen())
            return false;
#ifndef _WIN32
        out.copyModeFrom(fileName);
#endif
        written = writeTable(out, table) && out.flush();
        written = out.close() && written;
    }
    if (written && replaceFile(temporary, fileName))
        return true;
    removeFile(temporary);
    return false;
}

} // namespace tarnwick

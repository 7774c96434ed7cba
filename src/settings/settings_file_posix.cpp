// The settings file's I/O on POSIX systems: the host builds of the settings layer, for its tests,
// benchmarks and fuzzers.
#include "settings/settings_file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string_view>

namespace tarnwick::settings_io {

namespace {

std::uint32_t lastError()
{
    return static_cast<std::uint32_t>(errno);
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

class OutputFile final : public SettingsBytesOut {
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
    bool write(std::string_view bytes) override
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

} // namespace

bool isMissingFileError(std::uint32_t error)
{
    return error == ENOENT;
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

std::uint32_t writeFile(const std::string& temporary, const std::string& replacing,
                        const SettingsTable& table)
{
    std::uint32_t error;
    {
        OutputFile out(temporary);
        if (!out.isOpen())
            return out.error();
        out.copyModeFrom(replacing);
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

// An existing file must be writable by us: a rename would replace a read-only file, which the
// user has marked as not to be overwritten.
std::uint32_t replaceRefusal(const std::string& fileName)
{
    if (::access(fileName.c_str(), F_OK) != 0 || ::access(fileName.c_str(), W_OK) == 0)
        return 0;
    return lastError();
}

std::uint32_t replaceFile(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : lastError();
}

void removeFile(const std::string& name)
{
    ::unlink(name.c_str());
}

} // namespace tarnwick::settings_io

// The settings file's I/O on POSIX systems: the host builds of the settings layer, for its tests,
// benchmarks and fuzzers.
#include "settings/settings_file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace tarnwick::settings_io {

namespace {

std::uint32_t lastError()
{
    return static_cast<std::uint32_t>(errno);
}

OpenedFile opened(int fd)
{
    return {fd, fd < 0 ? lastError() : 0};
}

} // namespace

bool isMissingFileError(std::uint32_t error)
{
    return error == ENOENT;
}

// Bytes as they are: line ends and Ctrl-Z are ours to interpret.
OpenedFile openForReading(const std::string& name)
{
    return opened(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
}

// Keeps the permissions the user gave the file being replaced.
OpenedFile createForWriting(const std::string& name, const std::string& replacing)
{
    OpenedFile file = opened(::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    struct stat old;
    if (file.error == 0 && ::stat(replacing.c_str(), &old) == 0)
        ::fchmod(file.file, old.st_mode & 07777);
    return file;
}

bool isExistingFileError(std::uint32_t error)
{
    return error == EEXIST;
}

std::uint32_t readSome(NativeFile file, char* buffer, std::size_t size, std::size_t& got)
{
    for (;;) {
        ssize_t read = ::read(file, buffer, size);
        if (read < 0 && errno == EINTR)
            continue;
        got = read < 0 ? 0 : static_cast<std::size_t>(read);
        return read < 0 ? lastError() : 0;
    }
}

std::uint32_t writeSome(NativeFile file, std::string_view bytes, std::size_t& written)
{
    for (;;) {
        ssize_t done = ::write(file, bytes.data(), bytes.size());
        if (done < 0 && errno == EINTR)
            continue;
        written = done < 0 ? 0 : static_cast<std::size_t>(done);
        if (done < 0)
            return lastError();
        return done == 0 ? EIO : 0;
    }
}

std::uint32_t flushToDisk(NativeFile file)
{
    return ::fsync(file) == 0 ? 0 : lastError();
}

std::uint32_t closeFile(NativeFile file)
{
    return ::close(file) == 0 ? 0 : lastError();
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

// rename() would replace `to`; a second link to the file fails when the name is taken.
std::uint32_t renameWithoutReplacing(const std::string& from, const std::string& to)
{
    if (::link(from.c_str(), to.c_str()) != 0)
        return lastError();
    ::unlink(from.c_str());
    return 0;
}

void removeFile(const std::string& name)
{
    ::unlink(name.c_str());
}

} // namespace tarnwick::settings_io

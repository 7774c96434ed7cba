// The load and save steps every platform shares; the system's part is in settings_file_io.h.
#include "settings/settings_file.h"

#include "settings/settings_file_io.h"
#include "settings/settings_lines.h"

#include <memory>
#include <string_view>
#include <utility>

namespace tarnwick {

namespace {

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

// The code of the first of several steps that failed; 0 while all went well.
class FirstFailure {
public:
    // Keeps `code` unless an earlier step failed; true when `code` is 0.
    bool note(std::uint32_t code)
    {
        if (error_ == 0)
            error_ = code;
        return code == 0;
    }
    std::uint32_t error() const { return error_; }

private:
    std::uint32_t error_ = 0;
};

// The file being loaded, closed at the end of its scope.
class InputFile {
public:
    explicit InputFile(const std::string& name) : file_(settings_io::openForReading(name))
    {
        status_.note(file_.error);
    }
    ~InputFile()
    {
        if (file_.error == 0)
            settings_io::closeFile(file_.file);
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // The number of bytes read into `buffer`: 0 at the end of the file, and after a failure.
    std::size_t read(char* buffer, std::size_t size)
    {
        std::size_t got = 0;
        return status_.note(settings_io::readSome(file_.file, buffer, size, got)) ? got : 0;
    }
    // The code of the open or read that failed; 0 while all went well.
    std::uint32_t error() const { return status_.error(); }

private:
    settings_io::OpenedFile file_;
    FirstFailure status_;
};

// The temporary file being written; each step after a failure is skipped.
class OutputFile final : public SettingsBytesOut {
public:
    OutputFile(const std::string& name, const std::string& replacing)
        : file_(settings_io::createForWriting(name, replacing)), open_(file_.error == 0)
    {
        status_.note(file_.error);
    }
    ~OutputFile() { close(); }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool isOpen() const { return open_; }
    bool write(std::string_view bytes) override
    {
        while (!bytes.empty()) {
            std::size_t written = 0;
            if (!status_.note(settings_io::writeSome(file_.file, bytes, written)))
                return false;
            bytes.remove_prefix(written);
        }
        return true;
    }
    bool flush() { return status_.note(settings_io::flushToDisk(file_.file)); }
    bool close()
    {
        if (!open_)
            return true;
        open_ = false;
        return status_.note(settings_io::closeFile(file_.file));
    }
    // The code of the first step that failed; 0 while all went well.
    std::uint32_t error() const { return status_.error(); }

private:
    settings_io::OpenedFile file_;
    bool open_;
    FirstFailure status_;
};

// Feeds the whole file to `reader`, settingsChunkSize bytes at a time, without finishing it.
// The code of the open or of the read that failed.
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

// Creates `temporary` (or empties it), writes the lines of `table` into it, flushes it to the
// disk and closes it. The code of the first step that failed; the steps after it are skipped,
// and a temporary file that was created is closed and removed. One that could not be created is
// left alone: it is not ours.
std::uint32_t writeFile(const std::string& temporary, const std::string& replacing,
                        const SettingsTable& table)
{
    std::uint32_t error;
    {
        OutputFile out(temporary, replacing);
        if (!out.isOpen())
            return out.error();
        if (writeSettingsLines(table, out))
            out.flush();
        out.close();
        error = out.error();
    }
    if (error != 0)
        settings_io::removeFile(temporary);
    return error;
}

} // namespace

bool SettingsFileResult::missing() const
{
    return !ok && settings_io::isMissingFileError(error);
}

SettingsFileResult loadSettings(SettingsTable& table, const std::string& fileName,
                                const LegacyCodePage* legacy)
{
    // The entries gather in a table of their own, so that a read failing part-way leaves the
    // caller's table as it was.
    SettingsTable loaded;
    SettingsLineReader reader(loaded, legacy);
    if (std::uint32_t error = readFile(fileName, reader))
        return failedWith(error);
    reader.finish();
    addAll(table, std::move(loaded));
    SettingsFileResult result = succeeded();
    result.legacyLines = reader.legacyLines();
    return result;
}

std::string legacySettingsCopyName(const std::string& fileName)
{
    return fileName + ".ansi";
}

SettingsFileResult keepLegacySettingsCopy(const std::string& fileName)
{
    const std::string copy = legacySettingsCopyName(fileName);
    const std::string temporary = temporarySettingsName(copy);
    std::uint32_t error = 0;
    {
        InputFile in(fileName);
        if (in.error() != 0)
            return settings_io::isMissingFileError(in.error()) ? succeeded() : failedWith(in.error());
        // A copy kept by an earlier run stays as it is, and nothing needs copying.
        settings_io::OpenedFile kept = settings_io::openForReading(copy);
        if (kept.error == 0) {
            settings_io::closeFile(kept.file);
            return succeeded();
        }
        OutputFile out(temporary, fileName);
        if (!out.isOpen())
            return failedWith(out.error());
        std::unique_ptr<char[]> chunk(new char[settingsChunkSize]);
        for (std::size_t got; (got = in.read(chunk.get(), settingsChunkSize)) > 0;) {
            if (!out.write(std::string_view(chunk.get(), got)))
                break;
        }
        out.flush();
        out.close();
        error = in.error() != 0 ? in.error() : out.error();
    }
    if (error == 0)
        error = settings_io::renameWithoutReplacing(temporary, copy);
    settings_io::removeFile(temporary);
    if (settings_io::isExistingFileError(error))
        return succeeded();
    return error == 0 ? succeeded() : failedWith(error);
}

std::string temporarySettingsName(const std::string& fileName)
{
    return fileName + ".tmp";
}

SettingsFileResult saveSettings(const SettingsTable& table, const std::string& fileName)
{
    if (std::uint32_t refused = settings_io::replaceRefusal(fileName))
        return failedWith(refused);

    const std::string temporary = temporarySettingsName(fileName);
    if (std::uint32_t error = writeFile(temporary, fileName, table))
        return failedWith(error);
    if (std::uint32_t error = settings_io::replaceFile(temporary, fileName)) {
        settings_io::removeFile(temporary);
        return failedWith(error);
    }
    return succeeded();
}

} // namespace tarnwick

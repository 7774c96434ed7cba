// The load and save steps every platform shares; the system's part is in settings_file_io.h.
#include "settings/settings_file.h"

#include "settings/settings_file_io.h"
#include "settings/settings_lines.h"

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

} // namespace

bool SettingsFileResult::missing() const
{
    return !ok && settings_io::isMissingFileError(error);
}

SettingsFileResult loadSettings(SettingsTable& table, const std::string& fileName)
{
    // The entries gather in a table of their own, so that a read failing part-way leaves the
    // caller's table as it was.
    SettingsTable loaded;
    SettingsLineReader reader(loaded);
    if (std::uint32_t error = settings_io::readFile(fileName, reader))
        return failedWith(error);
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
    if (std::uint32_t refused = settings_io::replaceRefusal(fileName))
        return failedWith(refused);

    const std::string temporary = temporarySettingsName(fileName);
    if (std::uint32_t error = settings_io::writeFile(temporary, fileName, table))
        return failedWith(error);
    if (std::uint32_t error = settings_io::replaceFile(temporary, fileName)) {
        settings_io::removeFile(temporary);
        return failedWith(error);
    }
    return succeeded();
}

} // namespace tarnwick

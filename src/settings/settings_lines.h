// The settings file's line format, on memory: bytes split into "key: value" entries as they
// arrive, and a table written out as lines. The file I/O (settings_file.h) reads and writes
// through it; nothing here touches a file.
#pragma once

#include "settings/legacy_code_page.h"
#include "settings/settings_table.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace tarnwick {

// The size of the pieces the settings file is read in, and of the buffer its lines are written
// through: memory follows the table and the longest line rather than the whole file, and a large
// table goes to the file in few writes.
inline constexpr std::size_t settingsChunkSize = std::size_t{1} << 18;

// Splits the file's bytes into lines as they arrive, a chunk at a time, wherever the chunks end,
// and adds each line that holds a colon to the table: the key is what comes before the first
// colon, the value what follows it less the spaces directly after it. A line ends at a LF (a CR
// directly before the LF belongs to the line break, any other CR is an ordinary byte) or at the
// end of the file. A UTF-8 byte-order mark before the first line is skipped, and so is
// whitespace at the start of the text.
//
// With a `legacy` code page, a line that is not UTF-8 was written in that code page and is
// converted into UTF-8, key and value alike, before it is split; a line that is UTF-8 is taken as
// it stands. The choice is made line by line rather than for the whole file: a file that an older
// Windows added names to in its code page still holds the UTF-8 names written before, and those
// must not be converted a second time.
class SettingsLineReader {
public:
    explicit SettingsLineReader(SettingsTable& table, const LegacyCodePage* legacy = nullptr)
        : table_(table), legacy_(legacy)
    {
    }

    void feed(std::string_view bytes);
    // The end of the file ends the last line, whether or not a line break came before it.
    void finish();
    // How many lines were converted from the legacy code page.
    std::size_t legacyLines() const { return legacyLines_; }

private:
    void checkMark();
    void feedText(std::string_view bytes);
    void takeLine(std::string_view line);

    SettingsTable& table_;
    const LegacyCodePage* legacy_;
    std::size_t legacyLines_ = 0;
    std::string head_;
    std::string unfinished_;
    bool markChecked_ = false;
    bool atTextStart_ = true;
};

// Where the written lines go: a full buffer at a time, in order.
class SettingsBytesOut {
public:
    // False when the bytes could not be taken; no more bytes come after that.
    virtual bool write(std::string_view bytes) = 0;

protected:
    ~SettingsBytesOut() = default;
};

// Writes every entry of `table` as "key: value" and a CR LF, in table order. The lines gather in
// a buffer of `bufferSize` bytes that goes to `out` whenever the next line does not fit, and once
// at the end; a line longer than the buffer goes out in its parts. False when `out` refused bytes.
bool writeSettingsLines(const SettingsTable& table, SettingsBytesOut& out,
                        std::size_t bufferSize = settingsChunkSize);

} // namespace tarnwick

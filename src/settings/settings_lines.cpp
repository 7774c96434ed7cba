#include "settings/settings_lines.h"

#include "settings/utf8_text.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace tarnwick {

namespace {

constexpr std::string_view separator = ": ";
constexpr std::string_view lineEnd = "\r\n";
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

// Gathers the lines in a fixed buffer and hands it on whenever it fills.
class LineWriter {
public:
    LineWriter(SettingsBytesOut& out, std::size_t capacity)
        : out_(out), buffer_(new char[capacity]), capacity_(capacity)
    {
    }

    // Writes prefix, value and the line end.
    void line(std::string_view prefix, std::string_view value)
    {
        std::size_t length = prefix.size() + value.size() + lineEnd.size();
        if (length > capacity_ - used_) {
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
        if (bytes.size() > capacity_ - used_) {
            flush();
            if (bytes.size() >= capacity_) {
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

    SettingsBytesOut& out_;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_;
    std::size_t used_ = 0;
    bool failed_ = false;
};

} // namespace

void SettingsLineReader::feed(std::string_view bytes)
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

void SettingsLineReader::finish()
{
    if (!markChecked_)
        checkMark();
    if (!unfinished_.empty())
        takeLine(unfinished_);
    unfinished_.clear();
}

// The mark is skipped; bytes that only begin like it are text.
void SettingsLineReader::checkMark()
{
    markChecked_ = true;
    if (head_ != byteOrderMark)
        feedText(head_);
}

void SettingsLineReader::feedText(std::string_view bytes)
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
            takeLine(withoutCr(bytes.substr(0, lf)));
        } else {
            unfinished_.append(bytes.substr(0, lf));
            takeLine(withoutCr(unfinished_));
            unfinished_.clear();
        }
    }
    unfinished_.append(bytes);
}

void SettingsLineReader::takeLine(std::string_view line)
{
    if (!legacy_ || isUtf8(line)) {
        addLine(table_, line);
        return;
    }
    ++legacyLines_;
    addLine(table_, legacy_->toUtf8(line));
}

bool writeSettingsLines(const SettingsTable& table, SettingsBytesOut& out, std::size_t bufferSize)
{
    LineWriter writer(out, bufferSize);
    std::string prefix;
    table.forEachKey([&](const std::string& key, const SettingsTable::Values& values) {
        prefix.assign(key).append(separator);
        for (std::size_t i = 0; i < values.size(); ++i)
            writer.line(prefix, values[i]);
    });
    return writer.finish();
}

} // namespace tarnwick

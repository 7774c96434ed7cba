// A second, deliberately plain reading of the settings file and point rules, written apart from
// the program's own code, so fuzzers and fault tests can check the program against it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarnwick::reference {

using Entry = std::pair<std::string, std::string>;
using Entries = std::vector<Entry>;

inline bool isWhitespace(unsigned char c)
{
    return c == ' ' || (c >= 0x09 && c <= 0x0D);
}

// Keys compare byte by byte as unsigned values; a prefix comes first.
inline bool keyLess(const std::string& a, const std::string& b)
{
    std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

// Table order: keys ascending, the entries of one key in the order they were added.
inline Entries inTableOrder(Entries entries)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return keyLess(a.first, b.first); });
    return entries;
}

// A UTF-8 byte-order mark: skipped at the very start of a file, ordinary bytes anywhere else.
inline const std::string byteOrderMark = "\xEF\xBB\xBF";

// Adds the entry of one line (its line break already gone), when it holds a colon.
inline void addEntryOfLine(Entries& entries, const std::string& line)
{
    std::string key;
    bool colonSeen = false;
    std::size_t at = 0;
    for (; at < line.size(); ++at) {
        if (line[at] == ':') {
            colonSeen = true;
            ++at;
            break;
        }
        key.push_back(line[at]);
    }
    if (!colonSeen)
        return;
    while (at < line.size() && line[at] == ' ')
        ++at;
    entries.emplace_back(key, line.substr(at));
}

// The entry lines of a file, in file order, one byte at a time.
inline Entries readFile(std::string_view bytes)
{
    Entries entries;
    std::size_t i = 0;
    if (bytes.substr(0, byteOrderMark.size()) == byteOrderMark)
        i = byteOrderMark.size();
    while (i < bytes.size() && isWhitespace(static_cast<unsigned char>(bytes[i])))
        ++i;
    std::string line;
    for (; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (c != '\n') {
            line.push_back(c);
            continue;
        }
        // Only the CR right before a LF is part of the line break.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        addEntryOfLine(entries, line);
        line.clear();
    }
    // The end of the file ends the last line; a CR there is an ordinary byte.
    addEntryOfLine(entries, line);
    return entries;
}

// What a save of these entries (already in table order) writes.
inline std::string fileText(const Entries& ordered)
{
    std::string text;
    for (const auto& [key, value] : ordered)
        text += key + ": " + value + "\r\n";
    return text;
}

// Whether loading what a save wrote gives back exactly these entries (in table order). 0x1A is an
// ordinary byte to our reader, so it is not among the conditions.
inline bool survivesRoundTrip(const Entries& ordered)
{
    for (const auto& [key, value] : ordered) {
        if (key.find(':') != std::string::npos || key.find('\n') != std::string::npos)
            return false;
        if (value.find('\n') != std::string::npos || (!value.empty() && value[0] == ' '))
            return false;
    }
    // The file starts with the first key, where the reader skips a byte-order mark and then
    // whitespace.
    if (ordered.empty())
        return true;
    const std::string& first = ordered.front().first;
    return (first.empty() || !isWhitespace(static_cast<unsigned char>(first[0]))) &&
           first.compare(0, byteOrderMark.size(), byteOrderMark) != 0;
}

// The point rules: five reads, whitespace skipped before each; a separator is any one byte; an
// integer is an optional sign and digits within the signed 32-bit range. Compares the digits as
// text against the limits rather than doing arithmetic.
struct PointReading {
    bool ok = false;
    std::int32_t x = 0;
    std::int32_t y = 0;
};

inline PointReading readPoint(std::string_view text)
{
    std::size_t at = 0;
    auto skip = [&] {
        while (at < text.size() && isWhitespace(static_cast<unsigned char>(text[at])))
            ++at;
    };
    auto separator = [&] {
        skip();
        if (at >= text.size())
            return false;
        ++at;
        return true;
    };
    auto integer = [&](std::int32_t& out) {
        skip();
        bool negative = false;
        if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
            negative = text[at] == '-';
            ++at;
        }
        std::string digits;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            digits.push_back(text[at++]);
        if (digits.empty())
            return false;
        std::size_t first = digits.find_first_not_of('0');
        digits = first == std::string::npos ? "0" : digits.substr(first);
        const std::string limit = negative ? "2147483648" : "2147483647";
        if (digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit))
            return false;
        std::int64_t magnitude = 0;
        for (char d : digits)
            magnitude = magnitude * 10 + (d - '0');
        out = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
        return true;
    };
    PointReading reading;
    reading.ok = separator() && integer(reading.x) && separator() && integer(reading.y) && separator();
    return reading;
}

} // namespace tarnwick::reference

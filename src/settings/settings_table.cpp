/*
 * Keeps values grouped under sorted keys and converts points to and from text around them. Adding
 * and erasing update the map and the running total together. A key enters the map only with its
 * first value, and both the iterator and the positional walk rely on no key being empty.
 * Positional reads share one lookup, which throws before the caller's target is touched.
 */
#include "settings/settings_table.h"

namespace tarnwick {

namespace {

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// A cursor over the text of a point; every read skips whitespace first.
struct PointReader {
    std::string_view text;
    std::size_t at = 0;

    void skipSpace()
    {
        while (at < text.size() && isSettingsSpace(text[at]))
            ++at;
    }

    // Takes any byte, so "(3 4 5)" reads as x 3, separator 4, y 5.
    bool separator()
    {
        skipSpace();
        if (at == text.size())
            return false;
        ++at;
        return true;
    }

    // A digit must directly follow the sign, so "- 5" fails; out is set only on success.
    bool integer(std::int32_t& out)
    {
        skipSpace();
        bool negative = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            negative = text[at++] == '-';
        if (at == text.size() || !isDigit(static_cast<unsigned char>(text[at])))
            return false;
        // Accumulate the magnitude; anything past 2^31 is out of range either way.
        const std::uint64_t limit = negative ? 2147483648ULL : 2147483647ULL;
        std::uint64_t magnitude = 0;
        bool overflow = false;
        for (; at < text.size() && isDigit(static_cast<unsigned char>(text[at])); ++at) {
            // Once over the limit, digits are consumed but not accumulated, so the magnitude
            // cannot wrap: 2147483648 passes only with a minus.
            if (!overflow) {
                magnitude = magnitude * 10 + static_cast<unsigned>(text[at] - '0');
                overflow = magnitude > limit;
            }
        }
        if (overflow)
            return false;
        out = negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
                       : static_cast<std::int32_t>(magnitude);
        return true;
    }
};

void appendDecimal(std::string& out, std::int32_t value)
{
    // Ten digits at most; they are stored lowest first and appended from the back, so 120 is held
    // as 0, 2, 1.
    char digits[12];
    int n = 0;
    // Widen first so that INT32_MIN's magnitude fits.
    std::int64_t v = value;
    bool negative = v < 0;
    std::uint64_t magnitude = negative ? static_cast<std::uint64_t>(-v) : static_cast<std::uint64_t>(v);
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative)
        out += '-';
    while (n > 0)
        out += digits[--n];
}

} // namespace

std::string pointText(const Point& point)
{
    std::string text;
    // The longest text, "(-2147483648,-2147483648)", has 25 characters.
    text.reserve(25);
    text += '(';
    appendDecimal(text, point.x);
    text += ',';
    appendDecimal(text, point.y);
    text += ')';
    return text;
}

bool parsePoint(std::string_view text, Point& point)
{
    PointReader reader{text};
    Point read;
    // Text after the last separator is ignored, while "(3,4" fails for want of one.
    if (reader.separator() && reader.integer(read.x) && reader.separator() && reader.integer(read.y) &&
        reader.separator()) {
        point = read;
        return true;
    }
    return false;
}

SettingsTable::const_iterator& SettingsTable::const_iterator::operator++()
{
    // The index returns to 0 so that stepping off the last key equals end().
    if (++index_ == key_->second.size()) {
        ++key_;
        index_ = 0;
    }
    return *this;
}

std::size_t SettingsTable::count(std::string_view key) const
{
    auto found = keys_.find(key);
    return found == keys_.end() ? 0 : found->second.size();
}

std::size_t SettingsTable::eraseKey(std::string_view key)
{
    auto found = keys_.find(key);
    if (found == keys_.end())
        return 0;
    // Taken before the erase, which destroys the values.
    std::size_t removed = found->second.size();
    keys_.erase(found);
    size_ -= removed;
    return removed;
}

void SettingsTable::add(std::string_view key, std::string_view value)
{
    auto found = keys_.lower_bound(key);
    if (found == keys_.end() || found->first != key)
        found = keys_.emplace_hint(found, std::string(key), Values{});
    found->second.push_back(value);
    ++size_;
}

void SettingsTable::addPoint(std::string_view key, const Point& point)
{
    add(key, pointText(point));
}

std::string SettingsTable::valueAt(std::string_view key, std::int32_t index) const
{
    auto at = keys_.find(key);
    if (at == keys_.end())
        throw LookupFailure{};
    // Walk whole keys at a time: each key's values are contiguous in table order.
    if (index >= 0) {
        // With 2 values under the first key and 3 under the next, index 3 skips 2 and returns the
        // next key's second value.
        auto remaining = static_cast<std::size_t>(index);
        while (remaining >= at->second.size()) {
            remaining -= at->second.size();
            if (++at == keys_.end())
                throw LookupFailure{};
        }
        return std::string(at->second[remaining]);
    }
    // Widened before negating, since INT32_MIN has no positive 32-bit counterpart. Index -1 is the
    // last value of the key before; -3 with 2 values there leaves 1, the last value one key
    // further back.
    auto behind = static_cast<std::size_t>(-static_cast<std::int64_t>(index));
    while (true) {
        if (at == keys_.begin())
            throw LookupFailure{};
        --at;
        if (behind <= at->second.size())
            return std::string(at->second[at->second.size() - behind]);
        behind -= at->second.size();
    }
}

std::string SettingsTable::getText(std::string_view key, std::int32_t index, std::string& target) const
{
    target = valueAt(key, index);
    return target;
}

Point SettingsTable::getPoint(std::string_view key, std::int32_t index, Point& target) const
{
    // Text that is no point leaves target as it was, and that earlier value is returned.
    parsePoint(valueAt(key, index), target);
    return target;
}

SettingsTable& settingsTable()
{
    static SettingsTable table;
    return table;
}

} // namespace tarnwick

// The process-wide table of persistent settings: an ordered multi-map from byte-string keys to
// byte-string values. Keys order as unsigned bytes; the values of one key keep the order in which
// they were added.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarnwick {

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const Point& a, const Point& b) { return a.x == b.x && a.y == b.y; }
    friend bool operator!=(const Point& a, const Point& b) { return !(a == b); }
};

// Raised when a positional read names an absent key or walks off either end of the table.
struct LookupFailure {
    int code = 0;
};

// The whitespace that the settings file's start and the point reader skip: space, and tab
// through carriage return (0x09 to 0x0D).
inline bool isSettingsSpace(char c)
{
    return c == ' ' || (c >= 0x09 && c <= 0x0D);
}

// "(x,y)" in plain decimal.
std::string pointText(const Point& point);

// Reads "<sep> int <sep> int <sep>" with whitespace skipped before each of the five reads; the
// separators are any byte. Returns false, leaving point untouched, when any read fails.
bool parsePoint(std::string_view text, Point& point);

class SettingsTable {
public:
    // The values of one key stand back to back in one buffer: loading allocates nothing per
    // value, and saving copies them out of contiguous memory.
    class Values {
    public:
        std::size_t size() const { return count_; }
        std::string_view operator[](std::size_t index) const
        {
            std::size_t begin = index == 0 ? 0 : ends_[index - 1];
            std::size_t end = index + 1 == count_ ? bytes_.size() : ends_[index];
            return std::string_view(bytes_.data() + begin, end - begin);
        }
        void push_back(std::string_view value)
        {
            if (count_ > 0)
                ends_.push_back(bytes_.size());
            bytes_.append(value);
            ++count_;
        }

    private:
        std::string bytes_;
        // Where each value but the last ends; most keys hold one value and need no allocation.
        std::vector<std::size_t> ends_;
        std::size_t count_ = 0;
    };

private:
    // std::string compares through char_traits<char>, which orders bytes as unsigned values.
    using Keys = std::map<std::string, Values, std::less<>>;

public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::pair<const std::string&, std::string_view>;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = value_type;

        const_iterator() = default;
        reference operator*() const { return {key_->first, key_->second[index_]}; }
        const_iterator& operator++();
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b)
        {
            return a.key_ == b.key_ && a.index_ == b.index_;
        }
        friend bool operator!=(const const_iterator& a, const const_iterator& b) { return !(a == b); }

    private:
        friend class SettingsTable;
        const_iterator(Keys::const_iterator key, Keys::const_iterator end) : key_(key), end_(end) {}
        Keys::const_iterator key_{};
        Keys::const_iterator end_{};
        std::size_t index_ = 0;
    };

    std::size_t count(std::string_view key) const;
    std::size_t eraseKey(std::string_view key);
    void add(std::string_view key, std::string_view value);
    void addPoint(std::string_view key, const Point& point);

    // The value `index` entries after the first entry of `key`, walking on into later keys
    // (or back into earlier ones for a negative index). Raises LookupFailure.
    std::string valueAt(std::string_view key, std::int32_t index) const;
    std::string getText(std::string_view key, std::int32_t index, std::string& target) const;
    Point getPoint(std::string_view key, std::int32_t index, Point& target) const;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const_iterator begin() const { return {keys_.begin(), keys_.end()}; }
    const_iterator end() const { return {keys_.end(), keys_.end()}; }

    // Calls visit(key, values) for each key in table order: the traversal for bulk work.
    template <class Visit> void forEachKey(Visit&& visit) const
    {
        for (const auto& [key, values] : keys_)
            visit(key, values);
    }

private:
    Keys keys_;
    std::size_t size_ = 0;
};

// The one table of the process, created on first use.
SettingsTable& settingsTable();

} // namespace tarnwick

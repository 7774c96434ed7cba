/*
 * Puts monitor rectangles into one fixed order and turns that order into text, labels and back.
 * readMonitorSet moves a SetReader along the text and hands the rectangles it found to
 * makeMonitorSet, whose ordering lets two sets be compared element by element. A MonitorSet filled
 * in any other way must keep that order, because the text and the labels take element 0 for the
 * primary. A PlacementDesk holds a text beside the set read from it, and matchDesk needs both to
 * decide.
 */
#include "stores/monitor_set.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace tarnwick {

bool operator==(const MonitorRect& a, const MonitorRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool operator!=(const MonitorRect& a, const MonitorRect& b)
{
    return !(a == b);
}

bool operator==(const MonitorSet& a, const MonitorSet& b)
{
    return a.monitors == b.monitors;
}

bool operator!=(const MonitorSet& a, const MonitorSet& b)
{
    return !(a == b);
}

// Swapping brings the primary to the front, and sorting the rest undoes whatever order the swap
// left. With monitors A, B, C and `primary` 2, C comes first and then A and B by their corners. A
// `primary` past the end swaps nothing, so the first monitor given stays in front.
MonitorSet makeMonitorSet(std::vector<MonitorRect> monitors, std::size_t primary)
{
    if (primary < monitors.size())
        std::swap(monitors.front(), monitors[primary]);
    if (monitors.size() > 1) {
        std::sort(monitors.begin() + 1, monitors.end(), [](const MonitorRect& a, const MonitorRect& b) {
            return std::tie(a.left, a.top, a.right, a.bottom) < std::tie(b.left, b.top, b.right, b.bottom);
        });
    }
    return {std::move(monitors)};
}

namespace {

std::string cornersText(const MonitorRect& m)
{
    return "(" + std::to_string(m.left) + "," + std::to_string(m.top) + ")-(" + std::to_string(m.right) +
           "," + std::to_string(m.bottom) + ")";
}

// The value's parts in order, with blanks allowed before each.
struct SetReader {
    std::string_view text;
    // Never goes past the end of `text`, which keeps the substr in takeWord in range. A failed
    // take or takeWord moves it over blanks at most, so another part can be tried at the same
    // place; a failed number may leave it among the digits.
    std::size_t at = 0;

    void skipBlanks()
    {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
            ++at;
    }

    bool take(char c)
    {
        skipBlanks();
        if (at == text.size() || text[at] != c)
            return false;
        ++at;
        return true;
    }

    // `word` in lower case, read in any case: a hand-edited line may say "Primary" or "PRIMARY".
    bool takeWord(std::string_view word)
    {
        skipBlanks();
        const std::string_view read = text.substr(at, word.size());
        if (read.size() != word.size() ||
            !std::equal(read.begin(), read.end(), word.begin(), [](char a, char b) {
                return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
            }))
            return false;
        at += word.size();
        return true;
    }

    // A decimal number in 32 bits, "-" before it when negative.
    bool number(std::int32_t& value)
    {
        skipBlanks();
        const bool negative = at < text.size() && text[at] == '-';
        if (negative)
            ++at;
        const std::size_t first = at;
        long long read = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            read = read * 10 + (text[at] - '0');
            // Checked after each digit, so `read` cannot overflow however many digits follow. The
            // bound is one above the largest positive value because the sign is applied later:
            // "-2147483648" must get through.
            if (read > 2147483648LL)
                return false;
            ++at;
        }
        if (at == first)
            return false;
        read = negative ? -read : read;
        // Without a minus, 2147483648 passes the check in the loop and is refused here.
        if (read > 2147483647LL)
            return false;
        value = static_cast<std::int32_t>(read);
        return true;
    }

    bool point(std::int32_t& x, std::int32_t& y)
    {
        return take('(') && number(x) && take(',') && number(y) && take(')');
    }

    bool monitor(MonitorRect& m) { return point(m.left, m.top) && take('-') && point(m.right, m.bottom); }

    bool atEnd()
    {
        skipBlanks();
        return at == text.size();
    }
};

bool isBlank(std::string_view text)
{
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

} // namespace

std::string monitorSetText(const MonitorSet& set)
{
    std::string text;
    for (std::size_t i = 0; i < set.monitors.size(); ++i) {
        if (i > 0)
            text += "; ";
        text += cornersText(set.monitors[i]);
        if (i == 0)
            text += " primary";
    }
    return text;
}

std::optional<MonitorSet> readMonitorSet(std::string_view text)
{
    SetReader reader{text};
    std::vector<MonitorRect> monitors;
    std::optional<std::size_t> primary;
    // The body runs before any test for the end, so a blank text fails on its missing first
    // monitor. After "; " with more text another monitor must follow, which refuses ";;".
    do {
        MonitorRect monitor;
        if (!reader.monitor(monitor) || monitor.right <= monitor.left || monitor.bottom <= monitor.top)
            return std::nullopt;
        if (reader.takeWord("primary")) {
            if (primary)
                return std::nullopt; // two primaries
            // The position this monitor is about to get, as it is pushed just below.
            primary = monitors.size();
        }
        monitors.push_back(monitor);
        if (monitors.size() > monitorSetLimit)
            return std::nullopt;
        // A ";" after the last monitor, as a list typed by hand often ends, closes the list.
    } while (reader.take(';') && !reader.atEnd());
    // Text left over after the last part, such as "primaryx", is caught here, since takeWord does
    // not look at what follows the word.
    if (!reader.atEnd() || !primary)
        return std::nullopt;
    return makeMonitorSet(std::move(monitors), *primary);
}

namespace {

std::string sizeText(const MonitorRect& m)
{
    // Widened before subtracting: from -2147483648 to 2147483647 is 4294967295, more than 32 bits
    // hold.
    return std::to_string(static_cast<long long>(m.right) - m.left) + "x" +
           std::to_string(static_cast<long long>(m.bottom) - m.top);
}

// Where `m` stands beside the primary monitor `primary`: "right of 1280x1024", "above and left of
// 1920x1080"; a monitor that overlaps the primary one, by its top left corner.
std::string whereText(const MonitorRect& m, const MonitorRect& primary)
{
    // Sides that touch count as beside, hence >= and <=. For a primary (0,0)-(1920,1080), a
    // monitor (1920,0)-(3600,1050) is neither below nor above, and its left 1920 reaches the
    // primary's right, so it is "right of 1920x1080".
    std::string vertical = m.top >= primary.bottom ? "below" : m.bottom <= primary.top ? "above" : "";
    std::string horizontal = m.left >= primary.right ? "right of" : m.right <= primary.left ? "left of" : "";
    if (vertical.empty() && horizontal.empty())
        return "at (" + std::to_string(m.left) + "," + std::to_string(m.top) + ")";
    if (horizontal.empty())
        return vertical + " " + sizeText(primary);
    if (vertical.empty())
        return horizontal + " " + sizeText(primary);
    return vertical + " and " + horizontal + " " + sizeText(primary);
}

// The label with each monitor but the primary said where it stands beside the primary.
std::string placedLabel(const MonitorSet& set)
{
    std::string label = monitorSetLabel(set);
    // A lone monitor has nothing to stand beside, so sets of one monitor with equal sizes still
    // read alike here and get their corners in monitorSetLabels.
    if (set.monitors.size() < 2)
        return label;
    label = std::to_string(set.monitors.size()) + " monitors: " + sizeText(set.monitors[0]);
    for (std::size_t i = 1; i < set.monitors.size(); ++i)
        label += ", " + sizeText(set.monitors[i]) + " " + whereText(set.monitors[i], set.monitors[0]);
    return label;
}

} // namespace

std::string monitorSetLabel(const MonitorSet& set)
{
    const std::size_t count = set.monitors.size();
    std::string label = std::to_string(count) + (count == 1 ? " monitor: " : " monitors: ");
    for (std::size_t i = 0; i < count; ++i)
        label += (i > 0 ? ", " : "") + sizeText(set.monitors[i]);
    return label;
}

std::vector<std::string> monitorSetLabels(const std::vector<MonitorSet>& sets)
{
    // Each set in the fewest words that tell it from the others: the sizes, then where each monitor
    // stands, then, for sets that differ by less than a side, the corners as the file holds them.
    const auto labelsBy = [&](auto label) {
        std::vector<std::string> labels;
        for (const MonitorSet& set : sets)
            labels.push_back(label(set));
        return labels;
    };
    const auto alike = [](const std::vector<std::string>& labels, std::size_t i) {
        // Each label counts itself once, so more than 1 means that another set reads the same.
        return std::count(labels.begin(), labels.end(), labels[i]) > 1;
    };
    const std::vector<std::string> sizes = labelsBy(monitorSetLabel), placed = labelsBy(placedLabel);
    std::vector<std::string> labels;
    // Each step compares against the labels of all sets, not just those still undecided. Two sets
    // of 1280x1024 and 1680x1050, one with the second monitor on the right and one on the left,
    // share a size label but part at the placed one.
    for (std::size_t i = 0; i < sets.size(); ++i) {
        if (!alike(sizes, i))
            labels.push_back(sizes[i]);
        else if (!alike(placed, i))
            labels.push_back(placed[i]);
        else
            labels.push_back(monitorSetText(sets[i]));
    }
    return labels;
}

PlacementDesk deskFromText(std::string text)
{
    PlacementDesk desk;
    if (!isBlank(text))
        desk.set = readMonitorSet(text);
    // Moved only after readMonitorSet has looked at it through a view. The text is kept even when
    // it cannot be read, as matchDesk tells that case from a blank one by it.
    desk.text = std::move(text);
    return desk;
}

PlacementDesk deskOf(const MonitorSet& current)
{
    // The blank text of an empty desk makes matchDesk answer `every`.
    if (current.monitors.empty())
        return {};
    return {monitorSetText(current), current};
}

DeskMatch matchDesk(const PlacementDesk& desk, const MonitorSet& current)
{
    // A set that was read decides alone. Without one, the text does: blank fits every desk,
    // anything else is an unreadable value and fits none.
    if (desk.set)
        return *desk.set == current ? DeskMatch::current : DeskMatch::other;
    return isBlank(desk.text) ? DeskMatch::every : DeskMatch::other;
}

} // namespace tarnwick

/*
 * Stores a value for a placement in a line that also carries the placement's corners and name, and
 * finds the owner by these when reading. placementLineText builds the line and readPlacementLine
 * takes it apart from the front, piece by piece. The same text without a value is the key by which
 * both reading and writing group look-alikes. Within such a group only the order links lines to
 * placements, so the writer gives a line to all of a group or to none, and the reader accepts a
 * group only when the counts agree.
 */
#include "stores/placement_lines.h"

#include <cstddef>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace tarnwick {

namespace {

// Reads a point at the front of `text` and takes it off: "(" int "," int ")", nothing else.
bool takePoint(std::string_view& text, Point& point)
{
    const std::size_t close = text.find(')');
    if (text.empty() || text.front() != '(' || close == std::string_view::npos)
        return false;
    Point read;
    // The point must also be written back by pointText exactly as it stood, so other spellings
    // that parsePoint may accept are refused. `text` and `point` change only on success.
    if (!parsePoint(text.substr(0, close + 1), read) || pointText(read) != text.substr(0, close + 1))
        return false;
    point = read;
    text.remove_prefix(close + 1);
    return true;
}

bool takeByte(std::string_view& text, char byte)
{
    if (text.empty() || text.front() != byte)
        return false;
    text.remove_prefix(1);
    return true;
}

// Reads a name in double quotes, a doubled quote standing for one, and takes it off.
bool takeQuotedName(std::string_view& text, std::string& name)
{
    if (!takeByte(text, '"'))
        return false;
    name.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '"') {
            name += text[i];
            continue;
        }
        // A quote followed by another is part of the name; any other quote ends it. From `"a""b"
        // v` the name is a"b, and ` v` is left in `text`.
        if (i + 1 < text.size() && text[i + 1] == '"') {
            name += '"';
            ++i;
            continue;
        }
        text.remove_prefix(i + 1);
        return true;
    }
    return false; // no closing quote
}

// The text that tells placements apart: the line's form without a value.
std::string identityText(const PlacementIdentity& identity)
{
    return placementLineText({identity, {}});
}

} // namespace

bool operator==(const PlacementIdentity& a, const PlacementIdentity& b)
{
    return a.topLeft == b.topLeft && a.bottomRight == b.bottomRight && a.name == b.name;
}

PlacementIdentity identityOf(const Placement& placement)
{
    return {
        {static_cast<std::int32_t>(placement.rect.left), static_cast<std::int32_t>(placement.rect.top)},
        {static_cast<std::int32_t>(placement.rect.right), static_cast<std::int32_t>(placement.rect.bottom)},
        placement.name};
}

std::string placementLineText(const PlacementLine& line)
{
    std::string text =
        pointText(line.placement.topLeft) + ' ' + pointText(line.placement.bottomRight) + " \"";
    for (char c : line.placement.name) {
        text += c;
        if (c == '"')
            text += '"';
    }
    text += '"';
    if (!line.value.empty())
        text += ' ' + line.value;
    return text;
}

// The value is whatever follows the one space, taken unchecked, so it may hold spaces itself. A
// line that ends at the closing quote and one that ends just after the space both give an empty
// value.
std::optional<PlacementLine> readPlacementLine(std::string_view text)
{
    PlacementLine line;
    if (!takePoint(text, line.placement.topLeft) || !takeByte(text, ' ') ||
        !takePoint(text, line.placement.bottomRight) || !takeByte(text, ' ') ||
        !takeQuotedName(text, line.placement.name))
        return std::nullopt;
    if (!text.empty() && !takeByte(text, ' '))
        return std::nullopt;
    line.value = std::string(text);
    return line;
}

std::vector<std::optional<std::string>> readPlacementLines(const SettingsTable& table, std::string_view key,
                                                           const std::vector<Placement>& placements)
{
    std::vector<std::optional<std::string>> values(placements.size());
    const std::size_t lineCount = table.count(key);
    if (lineCount == 0)
        return values;

    std::unordered_map<std::string, std::vector<std::string>> valuesByPlacement;
    for (std::size_t i = 0; i < lineCount; ++i) {
        // Lines that cannot be read are skipped and do not count towards their group.
        if (auto line = readPlacementLine(table.valueAt(key, static_cast<std::int32_t>(i))))
            valuesByPlacement[identityText(line->placement)].push_back(std::move(line->value));
    }
    std::unordered_map<std::string, std::vector<std::size_t>> positionsByPlacement;
    for (std::size_t position = 0; position < placements.size(); ++position) {
        const std::string identity = identityText(identityOf(placements[position]));
        // Keeps only identities that have lines, so the lookup by [] below always finds an entry
        // and adds none.
        if (valuesByPlacement.count(identity) != 0)
            positionsByPlacement[identity].push_back(position);
    }
    for (auto& [identity, positions] : positionsByPlacement) {
        std::vector<std::string>& lines = valuesByPlacement[identity];
        if (lines.size() != positions.size())
            continue; // look-alikes that an older version removed or added: whose is whose is lost
        // Both lists run in their original order. For placements A, B, A and A's lines x and y,
        // the result is x, none, y; with a single line for A, both A's would get none.
        for (std::size_t k = 0; k < positions.size(); ++k)
            values[positions[k]] = std::move(lines[k]);
    }
    return values;
}

void writePlacementLines(SettingsTable& table, std::string_view key, const PlacementStore& placements,
                         const std::function<std::optional<std::string>(const Placement&)>& valueOf,
                         std::string_view neutral)
{
    // Erased before anything is decided, so no old lines remain when no placement has a value.
    table.eraseKey(key);
    std::vector<std::optional<std::string>> values;
    values.reserve(placements.size());
    // Filled in a pass of its own, because a look-alike without a value may come before the one
    // that has it. An empty string from `valueOf` still counts as a value.
    std::unordered_set<std::string> carrying;
    for (const Placement& placement : placements) {
        values.push_back(valueOf(placement));
        if (values.back())
            carrying.insert(identityText(identityOf(placement)));
    }
    if (carrying.empty())
        return;
    for (std::size_t position = 0; position < placements.size(); ++position) {
        const PlacementIdentity identity = identityOf(placements[position]);
        // With two look-alikes of which only the second has a value v, the lines are `neutral` and
        // v. Writing v alone would leave one line for two placements, and readPlacementLines would
        // drop it.
        if (values[position])
            table.add(key, placementLineText({identity, *values[position]}));
        else if (carrying.count(identityText(identity)) != 0)
            table.add(key, placementLineText({identity, std::string(neutral)}));
    }
}

} // namespace tarnwick

#include "stores/placement_table.h"

#include "settings/option_text.h"
#include "settings/settings_keys.h"
#include "stores/placement_lines.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarnwick {

namespace {

// A corner of placement `index`; (0,0) when its key holds fewer entries than "name" (a file
// edited by hand) or its value does not read as a point. Never reads past the key's own entries.
Point cornerAt(const SettingsTable& table, const char* key, std::size_t index)
{
    Point corner;
    if (index < table.count(key))
        table.getPoint(key, static_cast<std::int32_t>(index), corner);
    return corner;
}

// Whether `key` (a file of 1.3's "monitors" or "maximized") holds one line for each placement,
// as 1.3 writes it: those lines go by their order, and after an older version removed or added a
// placement they no longer line up, so then none of them is read.
bool linesUpWithNames(const SettingsTable& table, const char* key)
{
    return table.count(key) == table.count(nameKey);
}

// Whether the file holds lines that name their placement: then it was written by this version,
// and 1.3's lines in it, written by 1.3 since, cannot be trusted to line up.
bool namesPlacementsInLines(const SettingsTable& table)
{
    return std::any_of(std::begin(placementLineKeys), std::end(placementLineKeys),
                       [&](const char* key) { return table.count(key) != 0; });
}

std::string textAt(const SettingsTable& table, const char* key, std::size_t index)
{
    std::string text;
    table.getText(key, static_cast<std::int32_t>(index), text);
    return text;
}

bool isBlank(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), isSettingsSpace);
}

// Sets and marks from 1.3's lines, one per placement in list order.
void readOrderedLines(const SettingsTable& table, std::vector<Placement>& placements)
{
    const bool desks = linesUpWithNames(table, monitorsKey);
    const bool marks = linesUpWithNames(table, maximizedKey);
    for (std::size_t i = 0; i < placements.size(); ++i) {
        if (desks)
            placements[i].desk = deskFromText(textAt(table, monitorsKey, i));
        if (marks)
            placements[i].maximized = readYesNo(textAt(table, maximizedKey, i)).value_or(false);
    }
}

// Sets, marks and programs from the lines that name their placement.
void readNamingLines(const SettingsTable& table, std::vector<Placement>& placements)
{
    const auto desks = readPlacementLines(table, monitorsOfKey, placements);
    const auto marks = readPlacementLines(table, maximizedOfKey, placements);
    const auto programs = readPlacementLines(table, programOfKey, placements);
    for (std::size_t i = 0; i < placements.size(); ++i) {
        if (desks[i])
            placements[i].desk = deskFromText(std::move(*desks[i]));
        if (marks[i])
            placements[i].maximized = readYesNo(*marks[i]).value_or(false);
        if (programs[i])
            placements[i].program = std::move(*programs[i]);
    }
}

} // namespace

void readPlacements(const SettingsTable& table, PlacementStore& placements)
{
    placements.clear();
    const std::size_t count = table.count(nameKey);
    std::vector<Placement> read(count);
    for (std::size_t i = 0; i < count; ++i) {
        Point topLeft = cornerAt(table, topLeftKey, i);
        Point bottomRight = cornerAt(table, bottomRightKey, i);
        table.getText(nameKey, static_cast<std::int32_t>(i), read[i].name);
        read[i].rect = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    }
    if (namesPlacementsInLines(table))
        readNamingLines(table, read);
    else
        readOrderedLines(table, read);
    placements.reserve(count);
    for (Placement& placement : read)
        placements.add(std::move(placement));
}

void writePlacements(SettingsTable& table, const PlacementStore& placements)
{
    table.eraseKey(nameKey);
    table.eraseKey(topLeftKey);
    table.eraseKey(bottomRightKey);
    table.eraseKey(monitorsKey);
    table.eraseKey(maximizedKey);
    for (const Placement& placement : placements) {
        table.add(nameKey, placement.name);
        table.addPoint(topLeftKey, {static_cast<std::int32_t>(placement.rect.left),
                                    static_cast<std::int32_t>(placement.rect.top)});
        table.addPoint(bottomRightKey, {static_cast<std::int32_t>(placement.rect.right),
                                        static_cast<std::int32_t>(placement.rect.bottom)});
    }
    // Only where they carry something: a file without sets or marks is saved as 1.2 saved it.
    writePlacementLines(
        table, monitorsOfKey, placements,
        [](const Placement& placement) {
            return isBlank(placement.desk.text) ? std::nullopt
                                                : std::optional<std::string>(placement.desk.text);
        },
        "");
    writePlacementLines(
        table, maximizedOfKey, placements,
        [](const Placement& placement) {
            return placement.maximized ? std::optional<std::string>("yes") : std::nullopt;
        },
        "no");
    writePlacementLines(
        table, programOfKey, placements,
        [](const Placement& placement) {
            return placement.program.empty() ? std::nullopt : std::optional<std::string>(placement.program);
        },
        "");
}

} // namespace tarnwick

#include "stores/placement_table.h"

#include "settings/settings_keys.h"

#include <string>
#include <utility>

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

// The monitor set of placement `index`: every set when "monitors" holds fewer entries than "name"
// (a file of 1.2 has none). A value that cannot be read is kept as it stands.
PlacementDesk deskAt(const SettingsTable& table, std::size_t index)
{
    std::string text;
    if (index < table.count(monitorsKey))
        table.getText(monitorsKey, static_cast<std::int32_t>(index), text);
    return deskFromText(std::move(text));
}

} // namespace

void readPlacements(const SettingsTable& table, PlacementStore& placements)
{
    placements.clear();
    const std::size_t count = table.count(nameKey);
    placements.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        Placement placement;
        Point topLeft = cornerAt(table, topLeftKey, i);
        Point bottomRight = cornerAt(table, bottomRightKey, i);
        table.getText(nameKey, static_cast<std::int32_t>(i), placement.name);
        placement.rect = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
        placement.desk = deskAt(table, i);
        placements.add(std::move(placement));
    }
}

void writePlacements(SettingsTable& table, const PlacementStore& placements)
{
    table.eraseKey(nameKey);
    table.eraseKey(topLeftKey);
    table.eraseKey(bottomRightKey);
    table.eraseKey(monitorsKey);
    for (const Placement& placement : placements) {
        table.add(nameKey, placement.name);
        table.addPoint(topLeftKey, {static_cast<std::int32_t>(placement.rect.left),
                                    static_cast<std::int32_t>(placement.rect.top)});
        table.addPoint(bottomRightKey, {static_cast<std::int32_t>(placement.rect.right),
                                        static_cast<std::int32_t>(placement.rect.bottom)});
        table.add(monitorsKey, placement.desk.text);
    }
}

} // namespace tarnwick

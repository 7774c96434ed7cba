#include "stores/placement_list.h"

#include "app/app_state.h"
#include "settings/settings_file.h"
#include "settings/settings_table.h"
#include "stores/placement_menus.h"

#include <algorithm>

namespace tarnwick {

namespace {

constexpr const char* nameKey = "name";
constexpr const char* topLeftKey = "tl";
constexpr const char* bottomRightKey = "br";

// A corner of placement `index`; (0,0) when its key holds fewer entries than "name" (a file
// edited by hand) or its value does not read as a point. Never reads past the key's own entries.
Point cornerAt(const SettingsTable& table, const char* key, std::size_t index)
{
    Point corner;
    if (index < table.count(key))
        table.getPoint(key, static_cast<std::int32_t>(index), corner);
    return corner;
}

} // namespace

void loadPlacements(AppState& state)
{
    ensureRemoveMenu(state);
    const SettingsTable& table = settingsTable();
    state.placements.clear();
    std::size_t count = table.count(nameKey);
    state.placements.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        Placement placement;
        Point topLeft = cornerAt(table, topLeftKey, i);
        Point bottomRight = cornerAt(table, bottomRightKey, i);
        table.getText(nameKey, static_cast<std::int32_t>(i), placement.name);
        placement.rect = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
        appendPlacement(state.placements, placement);
        addPlacementEntries(state, static_cast<int>(i));
    }
}

void savePlacements(AppState& state)
{
    SettingsTable& table = settingsTable();
    if (table.count(nameKey) == 0 && state.placements.empty())
        return;
    table.eraseKey(nameKey);
    table.eraseKey(topLeftKey);
    table.eraseKey(bottomRightKey);
    for (const Placement& placement : state.placements) {
        table.add(nameKey, placement.name);
        table.addPoint(topLeftKey, {placement.rect.left, placement.rect.top});
        table.addPoint(bottomRightKey, {placement.rect.right, placement.rect.bottom});
    }
    saveSettings(table, settingsFileName);
}

void appendPlacement(PlacementList& placements, const Placement& placement)
{
    placements.push_back(placement);
}

void moveWindowOnto(HWND window, const RECT& rect)
{
    MoveWindow(window, rect.left, rect.top, static_cast<int>(widthOf(rect)), static_cast<int>(heightOf(rect)),
               TRUE);
}

void applyPlacement(AppState& state, const Placement& placement)
{
    moveWindowOnto(state.target, placement.rect);
    SetForegroundWindow(state.target);
}

void applyByName(AppState& state)
{
    auto found = std::find_if(state.placements.begin(), state.placements.end(),
                              [&](const Placement& p) { return p.name == state.currentName; });
    if (found != state.placements.end())
        applyPlacement(state, *found);
}

} // namespace tarnwick

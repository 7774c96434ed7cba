#include "stores/placement_list.h"

#include "app/app_state.h"
#include "app/apply_on_open.h"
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
    state.placementIndex = {};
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

SettingsFileResult savePlacements(AppState& state)
{
    SettingsTable& table = settingsTable();
    if (table.count(nameKey) == 0 && state.placements.empty() && table.count(applyOnOpenKey) == 0)
        return {true, 0};
    table.eraseKey(nameKey);
    table.eraseKey(topLeftKey);
    table.eraseKey(bottomRightKey);
    for (const Placement& placement : state.placements) {
        table.add(nameKey, placement.name);
        table.addPoint(topLeftKey, {placement.rect.left, placement.rect.top});
        table.addPoint(bottomRightKey, {placement.rect.right, placement.rect.bottom});
    }
    return saveSettings(table, settingsFileName);
}

void appendPlacement(PlacementList& placements, const Placement& placement)
{
    placements.push_back(placement);
}

RECT onScreenRect(const RECT& rect)
{
    if (MonitorFromRect(&rect, MONITOR_DEFAULTTONULL))
        return rect;
    // On no monitor (one that has gone, or a hand-edited file): into the nearest work area,
    // keeping the size where it fits.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoA(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    long long width = std::min(widthOf(rect), widthOf(work));
    long long height = std::min(heightOf(rect), heightOf(work));
    long long left = std::clamp<long long>(rect.left, work.left, work.right - std::max(width, 0LL));
    long long top = std::clamp<long long>(rect.top, work.top, work.bottom - std::max(height, 0LL));
    return {static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(left + width),
            static_cast<LONG>(top + height)};
}

void applyPlacement(AppState& state, const Placement& placement)
{
    HWND target = state.target;
    // A minimized or maximized window is brought back to normal first, or it would ignore the
    // move or keep it only as its restore position. SW_RESTORE takes a minimized window back to
    // the state it had before, which may be maximized, and a maximized one to normal.
    // The restores of another program's window run on its thread at its own time, so both are
    // decided from the state before the first: after it, the window may be neither minimized
    // nor maximized yet for a moment.
    const bool minimized = IsIconic(target) != FALSE;
    if (minimized || IsZoomed(target))
        ShowWindowAsync(target, SW_RESTORE);
    if (minimized)
        ShowWindowAsync(target, SW_RESTORE); // it may have come back maximized
    // Queued to the target's thread after the restores: neither waits for that thread, so a hung
    // window cannot freeze the tray.
    moveOntoPlacement(target, placement);
    SetForegroundWindow(target);
}

void moveOntoPlacement(HWND window, const Placement& placement)
{
    RECT rect = onScreenRect(placement.rect);
    SetWindowPos(window, nullptr, rect.left, rect.top, static_cast<int>(widthOf(rect)),
                 static_cast<int>(heightOf(rect)), SWP_NOZORDER | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);
}

const Placement* placementForTitle(const PlacementList& placements, std::string_view title)
{
    const std::string name = placementName(title);
    auto found = std::find_if(placements.begin(), placements.end(),
                              [&](const Placement& p) { return p.name == name; });
    return found == placements.end() ? nullptr : &*found;
}

bool applyByName(AppState& state)
{
    const Placement* placement = placementForTitle(state.placements, state.currentName);
    if (!placement || !state.target || !IsWindow(state.target))
        return false;
    applyPlacement(state, *placement);
    return true;
}

} // namespace tarnwick

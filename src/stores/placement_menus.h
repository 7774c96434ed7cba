// The apply entries of the placements in the tray popup and their remove entries in the Remove
// submenu, kept numbered by list position.
#pragma once

#include <windows.h>

#include <string>

namespace tarnwick {

struct AppState;
struct Placement;

// The apply entry of the placement at position i has command ID_APPLY_BASE + i, its remove entry
// ID_REMOVE_BASE + i.
inline constexpr UINT ID_APPLY_BASE = 50000;
inline constexpr UINT ID_REMOVE_BASE = 49000;

// Remove commands have room for 1,000 positions before they would reach the apply range, so
// only placements 0 to 999 have menu entries. Later ones stay in the list and in the file and
// get their entries when removals move them down.
inline constexpr int menuPlacementLimit = 1000;

// "name (left,top) widthxheight", cut to 79 characters.
std::string placementLabel(const Placement& placement);

// Creates the Remove submenu and hangs it on the Remove item, once.
void ensureRemoveMenu(AppState& state);

// Adds the two entries of the placement at `position`, at the top of both menus, and indexes its
// name (placement_index.h).
void addPlacementEntries(AppState& state, int position);

// Deletes the placement at `position` and its entries and renumbers the entries after it, and the
// index with them. A position outside the list changes nothing.
void removePlacement(AppState& state, int position);

} // namespace tarnwick

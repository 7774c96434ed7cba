// The apply entries of the placements in the tray popup and their remove entries in the Remove
// submenu, kept numbered by list position.
#pragma once

#include "resources/resource.h"

#include <windows.h>

#include <string>

namespace tarnwick {

struct AppState;
struct Placement;

// Only placements 0 to menuPlacementLimit - 1 have menu entries (resources/resource.h). Later ones
// stay in the list and in the file and get their entries when removals move them down.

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

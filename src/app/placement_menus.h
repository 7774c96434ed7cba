// The apply entries of the placements in the tray popup and their remove entries in the Remove
// submenu, kept numbered by list position. Only placements 0 to menuPlacementLimit - 1 have
// entries (resources/resource.h); later ones stay in the list and in the file and get their entries
// when removals move them down. Placements of another monitor set than the current one stand apart,
// in "Other monitors", one submenu per set, in the popup and in the Remove submenu alike.
#pragma once

#include "app/desk_menus_state.h"
#include "resources/resource.h"
#include "stores/placement_store.h"

#include <windows.h>

#include <string>
#include <vector>

namespace tarnwick {

struct AppState;

// "name (left,top) widthxheight", with the program after the name for a placement of one program
// ("Report [notepad.exe] (10,20) 800x600") and " (maximized)" after it all for a maximized window's
// placement, cut to 79 characters.
std::string placementLabel(const Placement& placement);

// Creates the Remove submenu and hangs it on the Remove item, once.
void ensureRemoveMenu(AppState& state);

// Adds the two entries of the placement at `position`, at the top of both menus.
void addPlacementEntries(AppState& state, int position);

// Takes every entry out of the menus and puts them in again, grouped by the current monitor set.
void regroupPlacementEntries(AppState& state);

// Adds `placement` to the store, after every other one, with its entries.
void storePlacement(AppState& state, Placement placement);

// Gives the placement at `position` the rectangle `rect`, whether it is maximized and the program
// whose windows it fits (empty: any), in place, and its entries the new label. A placement of every
// set now belongs to the current monitor set.
void replacePlacementRect(AppState& state, int position, const RECT& rect, bool maximized,
                          std::string program);

// Deletes the placement at `position` and its entries and renumbers the entries after it. A
// position outside the list changes nothing.
void removePlacement(AppState& state, int position);

} // namespace tarnwick

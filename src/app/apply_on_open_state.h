// What apply on open keeps while it runs: a record of the application record, without functions.
#pragma once

#include "app/owners.h"
#include "app/placed_windows.h"
#include "app/settling_watch.h"

namespace tarnwick {

struct ApplyOnOpen {
    bool on = false;
    // One hook per event (creation, showing, a new title, the start of a drag), set only while the
    // option is on; a range would bring every window move and focus change as well.
    OwnedWinEventHook hooks[4];
    PlacedWindows placed;
    SettlingWatch watch;
};

} // namespace tarnwick

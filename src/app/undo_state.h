// The last change while it may be taken back: a record of the application record, without
// functions.
#pragma once

#include "stores/placement_store.h"

#include <windows.h>

#include <string>
#include <vector>

namespace tarnwick {

enum class UndoKind { nothing, applyAll, storeAll, store, remove };

// A window Apply all moved: how it was before, and where Apply all sent it.
struct MovedWindow {
    HWND window;
    DWORD thread;    // its thread then: a handle used again by a new window is not this one
    RECT before;     // the rectangle it is restored to
    UINT showBefore; // SW_SHOWNORMAL, SW_SHOWMAXIMIZED or SW_SHOWMINIMIZED
    RECT after;      // where Apply all put it
    bool maximizedAfter;
};

struct UndoRecord {
    UndoKind kind = UndoKind::nothing;
    std::string name;                  // Store and Remove: the placement's name
    std::vector<Placement> placements; // Store all, Store and Remove: the whole list before it
    std::vector<MovedWindow> windows;  // Apply all: the windows it moved
};

} // namespace tarnwick

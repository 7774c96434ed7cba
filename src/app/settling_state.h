// The moves waiting to be looked at again, and whether the settling timer runs: a record of the
// application record, without functions.
#pragma once

#include <windows.h>

#include <vector>

namespace tarnwick {

struct Landing {
    HWND window;
    RECT expected; // where the move put it
    ULONGLONG due; // when to look
    bool maximize; // maximized once it is there (or once it is due) instead of looked at
};

struct Settling {
    std::vector<Landing> landings;
    bool ticking = false; // the timer is set
};

} // namespace tarnwick

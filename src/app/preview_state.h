// The frames of the whole desk while the popup is open: a record of the application record, without
// functions.
#pragma once

#include <windows.h>

#include <vector>

namespace tarnwick {

// Where the windows would go for "Apply all", and back for "Undo Apply all", in screen coordinates.
struct DeskFrames {
    std::vector<RECT> applyAll;
    std::vector<RECT> undo;
};

} // namespace tarnwick

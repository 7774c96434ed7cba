// The running copy's side of the command line: a command that another Tarnwick.exe sends in
// WM_COPYDATA is checked before anything else and carried out as the popup's items are, with the
// same saves and beeps.
#pragma once

#include <windows.h>

namespace tarnwick {

struct AppState;

// WM_COPYDATA: carries out a well-formed command record (command_line.h) and returns its answer:
// done, nothing to do, or busy (with nothing changed) while the popup or one of Tarnwick's boxes
// is open. Anything else, whatever its size, bytes or tag, changes nothing and is answered 0.
LRESULT onCopyData(AppState& state, LPARAM copyData);

} // namespace tarnwick

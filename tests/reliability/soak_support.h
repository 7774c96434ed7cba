// What every part of the soak uses: its patience, how it records a mismatch, rectangles, and the
// program's windows as the driver sees them from its own process.
#pragma once

#include "support/tarnwick_run.h"

#include <windows.h>

#include <string>
#include <vector>

namespace tarnwick::soak {

using test::TarnwickRun;

inline constexpr DWORD patience = 10000; // ms for anything the program must do

// The mismatches so far, and the cycle they are reported in (-1 while the program starts, 0
// between its start and the first cycle).
extern int failures;
extern int cycle;

// Records a mismatch and prints it with its cycle.
void fail(const std::string& what);

std::string rectText(const RECT& r);
bool sameRect(const RECT& a, const RECT& b);
bool hasArea(const RECT& r);

// Where the program puts a window for a placement on this test display of one monitor: where it
// is stored when that meets the screen, else into the work area, its size cut to fit.
RECT whereItGoes(const RECT& stored);

RECT windowRect(HWND window);

DWORD processOf(HWND window);

// Every visible top-level window of the program with that class.
std::vector<HWND> visibleWindows(const TarnwickRun& program, const char* wantedClass);

// Sent rather than posted where the program does not open a modal loop: the call returns once
// the program has acted on it.
void send(const TarnwickRun& program, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace tarnwick::soak

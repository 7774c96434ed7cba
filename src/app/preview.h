// The dotted frames that show where windows would go while an item is highlighted in the popup: the
// target's for an apply entry, every window's that Apply all would move for "Apply all", and where
// they would go back to for "Undo Apply all". The frames are the program's hidden window, cut down
// to a two-pixel ring around each rectangle.
#pragma once

#include <windows.h>

#include <vector>

namespace tarnwick {

struct AppState;

// WM_MENUSELECT: hides the frames, then shows those of the highlighted `item`, if any.
void previewMenuItem(AppState& state, unsigned item);

// Hides the frames, then shows one around each of `rects` (screen coordinates), all at once.
void showFrames(AppState& state, std::vector<RECT> rects);

// Hides the frames and gives their region back.
void hidePreview(AppState& state);

void paintPreview(AppState& state);

} // namespace tarnwick

// The dotted frames that show where windows would go while an item is highlighted in the popup: the
// target's for an apply entry, every window's that Apply all would move for "Apply all", and where
// they would go back to for "Undo Apply all". The frames are the program's hidden window, cut down
// to a two-pixel ring around each rectangle.
#pragma once

#include "app/preview_state.h"

#include <windows.h>

#include <vector>

namespace tarnwick {

struct AppState;

// WM_MENUSELECT: hides the frames, then shows those of the highlighted `item`, if any.
void previewPlacement(AppState& state, unsigned item);

// WM_ENTERIDLE: once the open popup first waits for the user, the frames of "Apply all" and
// "Undo Apply all" are worked out, so that the highlight shows them at once; looking at every
// window of a full desk takes longer than a highlight may. They stand until the popup closes.
void prepareDeskPreview(AppState& state, WPARAM source);

// WM_EXITMENULOOP: the frames go, and what was worked out for them is forgotten.
void endPreview(AppState& state);

// Hides the frames, then shows one around each of `rects` (screen coordinates), all at once.
void showFrames(AppState& state, std::vector<RECT> rects);

// Hides the frames and gives their region back.
void hidePreview(AppState& state);

void paintPreview(AppState& state);

} // namespace tarnwick

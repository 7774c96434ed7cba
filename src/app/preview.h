// The dotted frame that shows where the target would go while an apply entry is highlighted.
// The frame is the program's hidden window, cut down to a two-pixel ring.
#pragma once

namespace tarnwick {

struct AppState;

// Hides the frame, then shows it over the placement whose apply entry is `item`, if any.
void previewPlacement(AppState& state, unsigned item);

void hidePreview(AppState& state);

void paintPreview(AppState& state);

} // namespace tarnwick

#include "app/preview.h"

#include "app/app_state.h"
#include "stores/placement_menus.h"

namespace tarnwick {

// The frame is also the popup's owner and the foreground window while the popup is open. Showing
// and hiding it must not move the activation: hiding an active window hands the foreground to
// another program, and the open popup would then stop getting the keyboard.
void hidePreview(AppState& state)
{
    SetWindowPos(state.window, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
}

void previewPlacement(AppState& state, unsigned item)
{
    hidePreview(state);
    if (item < ID_APPLY_BASE || item - ID_APPLY_BASE >= state.placements.size())
        return;
    moveWindowOnto(state.window, state.placements[item - ID_APPLY_BASE].rect);
    ShowWindow(state.window, SW_SHOWNOACTIVATE);
    InvalidateRgn(state.window, nullptr, FALSE);
}

void paintPreview(AppState& state)
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(state.window, &paint);
    checkWin32(dc);
    RECT outer{};
    GetClientRect(state.window, &outer);
    RECT inner = outer;
    InflateRect(&inner, -2, -2);
    if (IsRectEmpty(&inner)) {
        // Narrower or lower than the ring: the whole rectangle is the frame, dotted once.
        SetWindowRgn(state.window, CreateRectRgnIndirect(&outer), FALSE);
        DrawFocusRect(dc, &outer);
    } else {
        HRGN ring = CreateRectRgnIndirect(&outer);
        HRGN hole = CreateRectRgnIndirect(&inner);
        CombineRgn(ring, ring, hole, RGN_XOR);
        SetWindowRgn(state.window, ring, FALSE);
        DeleteObject(hole);
        InflateRect(&inner, 1, 1);
        DrawFocusRect(dc, &outer);
        DrawFocusRect(dc, &inner);
    }
    EndPaint(state.window, &paint);
}

} // namespace tarnwick

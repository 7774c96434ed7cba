#include "app/preview.h"

#include "app/app_state.h"
#include "app/owners.h"
#include "app/placements.h"
#include "resources/resource.h"

namespace tarnwick {

namespace {

// The frame is our own window: a synchronous move, repainted.
void moveFrameOnto(HWND frame, const RECT& rect)
{
    MoveWindow(frame, rect.left, rect.top, static_cast<int>(widthOf(rect)), static_cast<int>(heightOf(rect)),
               TRUE);
}

} // namespace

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
    // Where the window will really go, which is not where it is stored when that is on no monitor.
    moveFrameOnto(state.window, onScreenRect(state.placements[item - ID_APPLY_BASE].rect));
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
        // The window owns the ring once it is set; the hole is ours.
        HRGN ring = CreateRectRgnIndirect(&outer);
        OwnedRegion hole(CreateRectRgnIndirect(&inner));
        CombineRgn(ring, ring, hole.get(), RGN_XOR);
        SetWindowRgn(state.window, ring, FALSE);
        InflateRect(&inner, 1, 1);
        DrawFocusRect(dc, &outer);
        DrawFocusRect(dc, &inner);
    }
    EndPaint(state.window, &paint);
}

} // namespace tarnwick

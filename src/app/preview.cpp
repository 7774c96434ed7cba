#include "app/preview.h"

#include "app/app_state.h"
#include "app/apply_all.h"
#include "app/owners.h"
#include "app/placements.h"
#include "app/undo.h"
#include "resources/resource.h"

#include <algorithm>
#include <tuple>

namespace tarnwick {

namespace {

// The frames of Apply all's plan: where each window it would move goes.
std::vector<RECT> applyAllFrames(const AppState& state)
{
    std::vector<RECT> frames;
    for (const PlannedMove& move : planApplyAll(state)) {
        if (movesAnything(move))
            frames.push_back(move.rect);
    }
    return frames;
}

// The frames of the whole desk: what was worked out while the popup is open, or worked out now
// (and kept while it is open).
DeskFrames deskFrames(AppState& state)
{
    if (state.deskFrames)
        return *state.deskFrames;
    DeskFrames frames{applyAllFrames(state), undoFrames(state)};
    if (state.popupOpen)
        state.deskFrames = frames;
    return frames;
}

std::vector<RECT> framesOf(AppState& state, unsigned item)
{
    if (item == ID_APPLY_ALL)
        return deskFrames(state).applyAll;
    if (item == ID_UNDO)
        return deskFrames(state).undo;
    // Where the window will really go, which is not where it is stored when that is on no monitor.
    if (item >= ID_APPLY_BASE && item - ID_APPLY_BASE < state.placements.size())
        return {onScreenRect(state.placements[item - ID_APPLY_BASE].rect)};
    return {};
}

bool isBefore(const RECT& a, const RECT& b)
{
    return std::tie(a.left, a.top, a.right, a.bottom) < std::tie(b.left, b.top, b.right, b.bottom);
}

// The frame is drawn by inverting: two frames on one rectangle would cancel each other out.
void dropRepeats(std::vector<RECT>& rects)
{
    std::sort(rects.begin(), rects.end(), isBefore);
    rects.erase(std::unique(rects.begin(), rects.end(),
                            [](const RECT& a, const RECT& b) { return EqualRect(&a, &b); }),
                rects.end());
}

RECT boundsOf(const std::vector<RECT>& rects)
{
    RECT bounds = rects.front();
    for (const RECT& rect : rects)
        UnionRect(&bounds, &bounds, &rect);
    return bounds;
}

// The ring of `rect` (window coordinates): two pixels wide, or the whole rectangle when it is
// narrower or lower than that.
HRGN ringRegion(const RECT& rect)
{
    HRGN ring = CreateRectRgnIndirect(&rect);
    RECT inner = rect;
    InflateRect(&inner, -2, -2);
    if (!IsRectEmpty(&inner)) {
        OwnedRegion hole(CreateRectRgnIndirect(&inner));
        CombineRgn(ring, ring, hole.get(), RGN_XOR);
    }
    return ring;
}

// The frames' rectangles in the coordinates of the window over their bounds.
std::vector<RECT> inWindow(const std::vector<RECT>& frames, const RECT& bounds)
{
    std::vector<RECT> rects = frames;
    for (RECT& rect : rects)
        OffsetRect(&rect, -bounds.left, -bounds.top);
    return rects;
}

} // namespace

// The frame is also the popup's owner and the foreground window while the popup is open. Showing
// and hiding it must not move the activation: hiding an active window hands the foreground to
// another program, and the open popup would then stop getting the keyboard.
void hidePreview(AppState& state)
{
    state.previewFrames.clear();
    SetWindowPos(state.window, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    // The system deletes the region it held; a hidden window needs none.
    SetWindowRgn(state.window, nullptr, FALSE);
}

void showFrames(AppState& state, std::vector<RECT> rects)
{
    hidePreview(state);
    if (rects.empty())
        return;
    dropRepeats(rects);
    const RECT bounds = boundsOf(rects);
    // One region for every ring; the window owns it once it is set.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    for (const RECT& rect : inWindow(rects, bounds)) {
        OwnedRegion ring(ringRegion(rect));
        CombineRgn(region, region, ring.get(), RGN_OR);
    }
    state.previewFrames = std::move(rects);
    // The frame is our own window: a synchronous move.
    SetWindowRgn(state.window, region, FALSE);
    MoveWindow(state.window, bounds.left, bounds.top, static_cast<int>(widthOf(bounds)),
               static_cast<int>(heightOf(bounds)), FALSE);
    ShowWindow(state.window, SW_SHOWNOACTIVATE);
    InvalidateRgn(state.window, nullptr, FALSE);
}

void previewPlacement(AppState& state, unsigned item)
{
    showFrames(state, framesOf(state, item));
}

void prepareDeskPreview(AppState& state, WPARAM source)
{
    if (source == MSGF_MENU && state.popupOpen && !state.deskFrames)
        deskFrames(state);
}

void endPreview(AppState& state)
{
    hidePreview(state);
    state.deskFrames.reset();
}

void paintPreview(AppState& state)
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(state.window, &paint);
    checkWin32(dc);
    RECT window{};
    GetWindowRect(state.window, &window);
    for (RECT outer : inWindow(state.previewFrames, window)) {
        // Narrower or lower than the ring: the whole rectangle is the frame, dotted once.
        DrawFocusRect(dc, &outer);
        RECT inner = outer;
        InflateRect(&inner, -2, -2);
        if (IsRectEmpty(&inner))
            continue;
        InflateRect(&inner, 1, 1);
        DrawFocusRect(dc, &inner);
    }
    EndPaint(state.window, &paint);
}

} // namespace tarnwick

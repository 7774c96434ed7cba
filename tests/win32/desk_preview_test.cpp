// The preview of the whole desk: while "Apply all" is highlighted, a frame where each window it
// would move goes; while "Undo Apply all" is, where they would go back; nothing left once the
// highlight moves on or the popup closes.
#include "app/app_state.h"
#include "app/commands.h"
#include "app/placements.h"
#include "resources/resource.h"
#include "support/poll.h"
#include "support/started_process.h"
#include "tray_fixture.h"
#include "win32_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace tarnwick {
namespace {

using namespace test;

constexpr RECT scattered{600, 500, 900, 700};

BOOL CALLBACK countWindow(HWND, LPARAM count)
{
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

// The windows of this thread: the program's and the tests'.
int threadWindowCount()
{
    int count = 0;
    EnumThreadWindows(GetCurrentThreadId(), countWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

void highlight(AppState& state, UINT item)
{
    SendMessageA(state.window, WM_MENUSELECT, MAKEWPARAM(item, MF_HILITE),
                 reinterpret_cast<LPARAM>(state.popupMenu));
    UpdateWindow(state.window);
}

std::vector<RECT> sorted(std::vector<RECT> rects)
{
    std::sort(rects.begin(), rects.end(), [](const RECT& a, const RECT& b) {
        return std::tie(a.left, a.top, a.right, a.bottom) < std::tie(b.left, b.top, b.right, b.bottom);
    });
    return rects;
}

// The frames the window's region shows: each expected rectangle's ring is in it, its inside is not
// (unless another frame passes there), and nothing outside every frame.
void expectFrames(AppState& state, const std::vector<RECT>& expected, const char* what)
{
    ASSERT_TRUE(IsWindowVisible(state.window)) << what;
    EXPECT_EQ(sorted(expected), sorted(state.previewFrames)) << what;
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(ERROR, GetWindowRgn(state.window, region)) << what;
    const RECT window = windowRect(state.window);
    RECT bounds = expected.front();
    for (const RECT& rect : expected)
        UnionRect(&bounds, &bounds, &rect);
    EXPECT_EQ(bounds, window) << what << ": the window spans every frame";
    auto inRegion = [&](LONG x, LONG y) {
        return PtInRegion(region, x - window.left, y - window.top) != FALSE;
    };
    auto onAnyRing = [&](LONG x, LONG y) {
        return std::any_of(expected.begin(), expected.end(), [&](const RECT& r) {
            RECT inner = r;
            InflateRect(&inner, -2, -2);
            const POINT p{x, y};
            return PtInRect(&r, p) && !PtInRect(&inner, p);
        });
    };
    for (const RECT& r : expected) {
        for (POINT p : {POINT{r.left, r.top}, POINT{r.right - 1, r.bottom - 1},
                        POINT{r.left + 1, r.bottom - 2}, POINT{(r.left + r.right) / 2, r.top + 1}})
            EXPECT_TRUE(inRegion(p.x, p.y))
                << what << ": ring of " << rectText(r) << " at " << p.x << "," << p.y;
        const POINT middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        EXPECT_EQ(onAnyRing(middle.x, middle.y), inRegion(middle.x, middle.y))
            << what << ": inside " << rectText(r);
    }
    DeleteObject(region);
}

// Nothing of the preview is left: the window is hidden and holds no region (the one GDI object the
// frames keep while shown; Wine's GetGuiResources reports no count to compare), and there are no
// more windows than before it.
void expectNothingLeft(AppState& state, int windowsBefore, const char* what)
{
    EXPECT_FALSE(IsWindowVisible(state.window)) << what;
    EXPECT_TRUE(state.previewFrames.empty()) << what;
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(ERROR, GetWindowRgn(state.window, region)) << what << ": the region is given back";
    DeleteObject(region);
    EXPECT_EQ(windowsBefore, threadWindowCount()) << what;
}

TEST(DeskPreview, ApplyAllShowsAFrameWhereEachWindowItWouldMoveGoesAndUndoWhereTheyWentBack)
{
    AppState& state = startedApp();
    const RECT left{10, 20, 410, 320}, right{420, 20, 820, 320}, inPlace{100, 400, 400, 600};
    store(state, "Mail", left);
    store(state, "Notes", right);
    store(state, "There", inPlace);
    ForeignWindow mail("Mail", scattered, Opening::background);
    ForeignWindow notes("Notes", {50, 500, 350, 700}, Opening::background);
    ForeignWindow there("There", inPlace, Opening::background);
    const int windowsBefore = threadWindowCount();

    highlight(state, ID_APPLY_ALL);
    expectFrames(state, {left, right}, "Apply all: no frame for the window already in place");
    EXPECT_EQ(scattered, windowRect(mail.handle())) << "nothing moves yet";
    highlight(state, ID_STORE_ALL);
    expectNothingLeft(state, windowsBefore, "the highlight moved on");

    dispatchCommand(state, ID_APPLY_ALL);
    ASSERT_EQ(left, settledRect(mail.handle()));
    ASSERT_TRUE(awaitSettled(state));
    highlight(state, ID_APPLY_ALL);
    EXPECT_FALSE(IsWindowVisible(state.window)) << "nothing left to move, no frame";
    highlight(state, ID_UNDO);
    expectFrames(state, {scattered, {50, 500, 350, 700}}, "Undo Apply all");

    // In the popup itself, from the bottom: Exit, Apply on open, Apply all; then Escape.
    std::vector<Highlight> seen = runPopup(state, {VK_UP, VK_UP, VK_UP});
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(UINT{ID_APPLY_ALL}, seen[2].item);
    EXPECT_FALSE(seen[2].frameVisible) << "every window is in place";
    expectNothingLeft(state, windowsBefore, "the popup closed");
}

TEST(DeskPreview, ThreeHundredWindowsEachGetTheirFrameAndNothingIsLeftOnceThePopupCloses)
{
    AppState& state = startedApp();
    constexpr int count = 300;
    std::vector<RECT> expected;
    for (int i = 1; i <= count; ++i) {
        const RECT rect{(i % 30) * 30, (i / 30) * 50, (i % 30) * 30 + 200 + i, (i / 30) * 50 + 150};
        store(state, "Crowd " + std::to_string(i), rect);
        expected.push_back(rect);
    }
    StartedProcess crowd(TARNWICK_TARGET_WINDOW_EXE, "crowd Crowd 600 500 300 200 " + std::to_string(count));
    ASSERT_TRUE(crowd.findWindow(nullptr, ("Crowd " + std::to_string(count)).c_str()))
        << "set-up: the crowd's windows";
    const int windowsBefore = threadWindowCount();

    // From the bottom of the popup: Exit, Apply on open, Apply all, then Store all; then Escape.
    std::vector<Highlight> seen = runPopup(state, {VK_UP, VK_UP, VK_UP, VK_UP});
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(UINT{ID_APPLY_ALL}, seen[2].item);
    EXPECT_TRUE(seen[2].frameVisible);
    EXPECT_EQ(UINT{ID_STORE_ALL}, seen[3].item);
    EXPECT_FALSE(seen[3].frameVisible) << "the highlight moved on";
    expectNothingLeft(state, windowsBefore, "300 frames, the popup closed");

    highlight(state, ID_APPLY_ALL);
    expectFrames(state, expected, "300 windows");
    SendMessageA(state.window, WM_EXITMENULOOP, 0, 0);
    expectNothingLeft(state, windowsBefore, "300 frames, the menu loop ended");
    PostMessageA(crowd.findWindow(nullptr, "Crowd 1"), WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, crowd.exitCode(10000));
}

} // namespace
} // namespace tarnwick

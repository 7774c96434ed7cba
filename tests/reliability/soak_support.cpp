/*
 * Common ground for the soak's steps: reporting mismatches, comparing rectangles, and finding and
 * messaging the program's windows. fail() prints and counts but does not stop anything, so a
 * caller that cannot go on must return by itself. send() reports a missing answer the same way and
 * returns nothing.
 */
#include "soak_support.h"

#include "support/window_lookup.h"

#include <algorithm>
#include <cstdio>

namespace tarnwick::soak {

int failures = 0;
int cycle = -1;

void fail(const std::string& what)
{
    ++failures;
    std::printf("soak: cycle %d: %s\n", cycle, what.c_str());
    // Flushed at once, so the line is kept even if the driver later hangs or is killed.
    std::fflush(stdout);
}

std::string rectText(const RECT& r)
{
    char text[96];
    std::snprintf(text, sizeof text, "(%ld,%ld)-(%ld,%ld)", static_cast<long>(r.left),
                  static_cast<long>(r.top), static_cast<long>(r.right), static_cast<long>(r.bottom));
    return text;
}

bool sameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool hasArea(const RECT& r)
{
    return r.right > r.left && r.bottom > r.top;
}

RECT whereItGoes(const RECT& stored)
{
    RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}, common{};
    // A rectangle that merely touches the screen's edge, or has no area, shares nothing with it
    // and is moved below.
    if (IntersectRect(&common, &screen, &stored))
        return stored;
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    long width = std::min(stored.right - stored.left, work.right - work.left);
    long height = std::min(stored.bottom - stored.top, work.bottom - work.top);
    // For a work area 1920 wide, a stored left of 2000 and width of 400 become left 1520, right
    // 1920. The max keeps a negative width from raising the upper bound past the work area.
    long left = std::clamp<long>(stored.left, work.left, work.right - std::max(width, 0L));
    long top = std::clamp<long>(stored.top, work.top, work.bottom - std::max(height, 0L));
    return {left, top, left + width, top + height};
}

RECT windowRect(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

DWORD processOf(HWND window)
{
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    return id;
}

std::vector<HWND> visibleWindows(const TarnwickRun& program, const char* wantedClass)
{
    std::vector<HWND> found;
    // Menu and dialog classes are shared by all programs, so the process id must match too.
    for (HWND window : test::topLevelWindows())
        if (processOf(window) == program.process().id() && IsWindowVisible(window) &&
            test::className(window) == wantedClass)
            found.push_back(window);
    return found;
}

void send(const TarnwickRun& program, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!SendMessageTimeoutA(program.window(), message, wParam, lParam, SMTO_NORMAL, patience, nullptr))
        fail("the program did not answer message " + std::to_string(message));
}

} // namespace tarnwick::soak

/*
 * Keeps a list of new windows and decides by comparing rectangles whether one must be moved. After
 * a move the caller has to call notePlaced, because the next needsPlacing compares against what it
 * recorded. Time and liveness come from the caller.
 */
#include "app/settling_watch.h"

#include <algorithm>

namespace tarnwick {

namespace {

bool sameRect(const PlacementRect& a, const PlacementRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

bool startWatching(SettlingWatch& watch, void* window, std::uint64_t now)
{
    stopWatching(watch, window); // a handle given again is a new window
    // Tested after the removal, so a window watched again frees its own place first.
    if (watch.windows.size() >= settlingWatchBound)
        return false;
    watch.windows.push_back({window, now + settlingMilliseconds, 0, {}, {}, false});
    return true;
}

WatchedWindow* watchedWindow(SettlingWatch& watch, void* window)
{
    auto found = std::find_if(watch.windows.begin(), watch.windows.end(),
                              [&](const WatchedWindow& watched) { return watched.window == window; });
    // Points into the vector: adding or removing entries can invalidate it.
    return found == watch.windows.end() ? nullptr : &*found;
}

void stopWatching(SettlingWatch& watch, void* window)
{
    auto& windows = watch.windows;
    windows.erase(std::remove_if(windows.begin(), windows.end(),
                                 [&](const WatchedWindow& watched) { return watched.window == window; }),
                  windows.end());
}

bool needsPlacing(WatchedWindow& watched, const PlacementRect& current, const PlacementRect& target)
{
    if (watched.placements == 0)
        return true;
    if (sameRect(current, watched.placedAt))
        watched.landed = true;
    if (watched.placements >= settlingPlacementLimit)
        return false;
    if (!sameRect(target, watched.placedAt))
        return true;
    if (sameRect(current, watched.placedAt))
        return false;
    // Moved from left 0 to left 100 and found at 0: false while the move is pending, true once it
    // was seen at 100.
    return watched.landed || !sameRect(current, watched.movedFrom);
}

void notePlaced(WatchedWindow& watched, const PlacementRect& from, const PlacementRect& at)
{
    ++watched.placements;
    watched.placedAt = at;
    watched.movedFrom = from;
    // A move to where it already stood leaves nothing pending.
    watched.landed = sameRect(from, at);
}

void dropSettled(SettlingWatch& watch, std::uint64_t now, bool (*alive)(void* window))
{
    auto& windows = watch.windows;
    windows.erase(std::remove_if(windows.begin(), windows.end(),
                                 [&](const WatchedWindow& watched) {
                                     // The end itself counts as over: watched from 1000, it goes
                                     // at 6000.
                                     return now >= watched.until || !alive(watched.window);
                                 }),
                  windows.end());
}

} // namespace tarnwick

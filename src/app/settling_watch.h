// New windows watched while they settle, for apply on open: a program may show its window before
// it has a title, show it later, or move it back to where it remembers it right after it opens.
// Each new window is watched for a few seconds from its creation; it is placed once it is ready,
// and once more if its own program moves it off the placement; a drag by the user ends its watch.
// Portable, so that the host benchmark measures the same bookkeeping as the program runs.
#pragma once

#include "stores/placement_store.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarnwick {

// How long a new window is watched, and at most how many at once: a burst of new windows beyond
// that is placed as their events come, without the watch.
inline constexpr std::uint64_t settlingMilliseconds = 5000;
inline constexpr std::size_t settlingWatchBound = 64;
// A window is placed at most this often while it is watched.
inline constexpr int settlingPlacementLimit = 2;

struct WatchedWindow {
    void* window = nullptr;
    std::uint64_t until = 0;   // the end of its settling time, in the tick count's milliseconds
    int placements = 0;        // how often it was placed so far
    PlacementRect placedAt{};  // where it was placed last
    PlacementRect movedFrom{}; // where it was when it was placed last
    bool landed = false;       // seen at placedAt since: the last move is no longer pending
};

struct SettlingWatch {
    std::vector<WatchedWindow> windows; // oldest first
};

// Starts watching a window that was just created. False when the watch is full.
bool startWatching(SettlingWatch& watch, void* window, std::uint64_t now);

// The window's entry while it is watched, else null.
WatchedWindow* watchedWindow(SettlingWatch& watch, void* window);

void stopWatching(SettlingWatch& watch, void* window);

// A look at a watched window, now at `current`, whose title's placement would put it at `target`:
// whether it is to be placed (again). It is when it was not placed yet; and, while it may be placed
// again, when its title now finds another placement than the one it was put into (a program that
// names its document a moment after it opens) or when its program has moved it off. A window
// still where it was before the last move, which has not been seen to land yet, has not been
// moved: the move waits in its program's queue (a busy program reads it late).
bool needsPlacing(WatchedWindow& watched, const PlacementRect& current, const PlacementRect& target);

// Records that it was moved from `from` to `at`.
void notePlaced(WatchedWindow& watched, const PlacementRect& from, const PlacementRect& at);

// Drops the windows whose settling time is over or that are gone (`alive` says which live).
void dropSettled(SettlingWatch& watch, std::uint64_t now, bool (*alive)(void* window));

} // namespace tarnwick

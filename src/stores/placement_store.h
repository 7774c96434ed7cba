// The placements: window rectangles kept under names, in the order they were stored, with what
// finds the one a window title goes back to: a hash index of the exact names, and the names with
// "*" (name_pattern.h) apart, in store order, each split into its pieces once. The list and these
// are one thing: every change goes through the store, so they cannot fall out of step. Portable,
// so that the host tests and benchmarks run the program's own code.
#pragma once

#include "stores/monitor_set.h"
#include "stores/name_pattern.h"
#include "stores/placement_index.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tarnwick {

#ifdef _WIN32
using PlacementRect = RECT;
#else
struct PlacementRect {
    long left = 0;
    long top = 0;
    long right = 0;
    long bottom = 0;
};
#endif

struct Placement {
    Placement() = default;
    Placement(std::string name, const PlacementRect& rect, PlacementDesk desk = {}, bool maximized = false,
              std::string program = {})
        : name(std::move(name)), rect(rect), desk(std::move(desk)), maximized(maximized),
          program(std::move(program))
    {
    }

    std::string name;
    PlacementRect rect{};   // screen coordinates; width and height may be negative and are kept
    PlacementDesk desk;     // the monitor set it was stored on; every set when none is known
    bool maximized = false; // the window goes into `rect`, then is maximized on that monitor
    std::string program;    // the only program whose windows it fits ("notepad.exe"); empty: any
};

// Which placements a find may take; an empty filter takes all.
using PlacementFilter = std::function<bool(const Placement&)>;

// Width and height as exact differences; a 32-bit result could overflow at the range's ends.
inline long long widthOf(const PlacementRect& r)
{
    return static_cast<long long>(r.right) - r.left;
}
inline long long heightOf(const PlacementRect& r)
{
    return static_cast<long long>(r.bottom) - r.top;
}

// The rectangle between a placement's two corners, whichever way round they were written: a
// hand-edited file may give the bottom right first.
inline PlacementRect orderedRect(const PlacementRect& r)
{
    PlacementRect ordered = r;
    if (ordered.right < ordered.left) {
        ordered.left = r.right;
        ordered.right = r.left;
    }
    if (ordered.bottom < ordered.top) {
        ordered.top = r.bottom;
        ordered.bottom = r.top;
    }
    return ordered;
}

class PlacementStore {
public:
    std::size_t size() const { return placements_.size(); }
    bool empty() const { return placements_.empty(); }
    const Placement& operator[](std::size_t position) const { return placements_[position]; }
    const Placement& at(std::size_t position) const { return placements_.at(position); }
    auto begin() const { return placements_.begin(); }
    auto end() const { return placements_.end(); }

    // Adds `placement` after every other one.
    void add(Placement placement);

    // Forgets the placement at `position`; the later ones move down one place. A position outside
    // the list changes nothing.
    void removeAt(std::size_t position);

    // Gives the placement at `position` another rectangle, keeping its name and place.
    void setRect(std::size_t position, const PlacementRect& rect);
    void setMaximized(std::size_t position, bool maximized);
    void setDesk(std::size_t position, PlacementDesk desk);
    void setProgram(std::size_t position, std::string program);

    void clear();
    void reserve(std::size_t count) { placements_.reserve(count); }

    // The position of the placement that a window titled `title` goes back to, by the title's
    // placement name: the oldest placement of that exact name, "*" or not; else the oldest whose
    // name with "*" the title fits; else none. Names are compared as placement names (blanks at
    // their ends left out), and one longer than titleByteLimit matches nothing. An untitled window
    // (a title of blanks) finds none. With `accepts`, the others are passed over as if they were
    // not stored. With `prefers`, among the exact names and then among the patterns, the oldest
    // it prefers comes before the oldest of the rest.
    std::optional<std::size_t> find(std::string_view title, const PlacementFilter& accepts = {},
                                    const PlacementFilter& prefers = {}) const;

    // The position of the oldest placement whose placement name is that of `name`, of those
    // `accepts` takes: the oldest of them `prefers`, if any.
    std::optional<std::size_t> findNamed(std::string_view name, const PlacementFilter& accepts = {},
                                         const PlacementFilter& prefers = {}) const;

    // The positions of every placement whose placement name is that of `name`, in store order; none
    // when there is none. Several windows of one title share these out among themselves.
    std::vector<std::size_t> positionsNamed(std::string_view name) const;

private:
    struct StoredPattern {
        std::size_t position;
        NamePattern pattern;
    };
    using PatternList = std::vector<std::size_t>; // into patterns_, in store order

    void indexPattern(std::size_t pattern);
    void indexPatterns(); // all of them again
    void unname(const std::string& removedName, std::size_t position);
    std::optional<std::size_t> findPattern(std::string_view name, const PlacementFilter& accepts,
                                           const PlacementFilter& prefers) const;
    // The oldest placement named `name` (a placement name) that `accepts` takes, one it prefers first.
    std::optional<std::size_t> findExact(const std::string& name, const PlacementFilter& accepts,
                                         const PlacementFilter& prefers) const;

    std::vector<Placement> placements_;
    // Every name, "*" or not, with the positions that carry it in store order.
    std::unordered_map<std::string, std::vector<std::size_t>> named_;
    std::vector<StoredPattern> patterns_; // the names with "*", in store order
    // Only patterns whose ends can fit a title are tried: by the first byte of their text before
    // the first "*", else by the last byte after the last "*", else (both empty) always. The
    // lists by byte, 256 each, are made with the first pattern.
    std::vector<PatternList> patternsByFirst_;
    std::vector<PatternList> patternsByLast_;
    PatternList patternsByNeither_;
};

} // namespace tarnwick

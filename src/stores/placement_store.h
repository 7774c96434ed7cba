// The placements: window rectangles kept under names, in the order they were stored, with the
// index that finds the one a window title goes back to. The list and its index are one thing:
// every change goes through the store, so they cannot fall out of step. Portable, so that the host
// tests and benchmarks run the program's own code.
#pragma once

#include "stores/placement_index.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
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
    std::string name;
    PlacementRect rect{}; // screen coordinates; width and height may be negative and are kept
};

// Width and height as exact differences; a 32-bit result could overflow at the range's ends.
inline long long widthOf(const PlacementRect& r)
{
    return static_cast<long long>(r.right) - r.left;
}
inline long long heightOf(const PlacementRect& r)
{
    return static_cast<long long>(r.bottom) - r.top;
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

    void clear();
    void reserve(std::size_t count) { placements_.reserve(count); }

    // The position of the placement that a window titled `title` goes back to: the oldest whose
    // name equals the title's placement name, byte for byte.
    std::optional<std::size_t> find(std::string_view title) const;

private:
    std::vector<Placement> placements_;
    PlacementIndex index_;
};

} // namespace tarnwick

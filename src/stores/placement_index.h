// Finding the placement of a window title without walking the list: each name stands in a hash
// table with the position of the oldest placement that has it. Portable, so that the host
// benchmarks measure the same code as the program runs.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tarnwick {

// The name a placement gets from a window title or a typed name: one line of the settings file
// (line breaks become spaces) that reads back as written (no spaces or tabs at either end). A
// stored name is compared in this form too, so that a hand-edited line with a blank at its end
// still finds its title.
std::string placementName(std::string_view text);

// The most of a window title that is read and compared, in bytes: a longer name, exact or with
// "*", matches no title.
inline constexpr std::size_t titleByteLimit = 127;

struct PlacementIndex {
    std::unordered_map<std::string, std::size_t> oldest; // placement name -> position in the list
};

// The placement at `position` was added at the end of the list: it is indexed under its
// placement name unless an older one has the same.
void indexPlacement(PlacementIndex& index, std::string_view name, std::size_t position);

// The position of the oldest placement whose placement name is that of `text`, byte for byte;
// null when there is none.
const std::size_t* findPlacement(const PlacementIndex& index, std::string_view text);

// The placement named `removedName` at `position` has left `placements` (a list of records with a
// `name`, as it is after the removal): the later ones move down one place, and the next one of
// the same placement name, if any, becomes the oldest.
template <class List>
void unindexPlacement(PlacementIndex& index, const List& placements, std::size_t position,
                      std::string_view removedName)
{
    for (auto& entry : index.oldest) {
        if (entry.second > position)
            --entry.second;
    }
    const std::string key = placementName(removedName);
    auto removed = index.oldest.find(key);
    if (removed == index.oldest.end() || removed->second != position)
        return;
    auto next = std::find_if(placements.begin() + static_cast<std::ptrdiff_t>(position), placements.end(),
                             [&](const auto& placement) { return placementName(placement.name) == key; });
    if (next == placements.end())
        index.oldest.erase(removed);
    else
        removed->second = static_cast<std::size_t>(next - placements.begin());
}

} // namespace tarnwick

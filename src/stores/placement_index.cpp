#include "stores/placement_index.h"

namespace tarnwick {

std::string placementName(std::string_view text)
{
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    auto first = std::find_if_not(text.begin(), text.end(), blank);
    auto last = std::find_if_not(text.rbegin(), std::make_reverse_iterator(first), blank).base();
    std::string name(first, last);
    std::replace_if(
        name.begin(), name.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return name;
}

void indexPlacement(PlacementIndex& index, std::string_view name, std::size_t position)
{
    index.oldest.emplace(placementName(name), position);
}

const std::size_t* findPlacement(const PlacementIndex& index, std::string_view text)
{
    auto found = index.oldest.find(placementName(text));
    return found == index.oldest.end() ? nullptr : &found->second;
}

} // namespace tarnwick

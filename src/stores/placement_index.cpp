/*
 * Trims blanks from both ends of a text and turns the line breaks left inside into spaces.
 */
#include "stores/placement_index.h"

#include <algorithm>

namespace tarnwick {

std::string placementName(std::string_view text)
{
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    auto first = std::find_if_not(text.begin(), text.end(), blank);
    // Stops at `first`, so an all-blank text gives an empty name.
    auto last = std::find_if_not(text.rbegin(), std::make_reverse_iterator(first), blank).base();
    std::string name(first, last);
    std::replace_if(
        name.begin(), name.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return name;
}

} // namespace tarnwick

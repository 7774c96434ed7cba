/*
 * Keeps the placements in one vector and answers name lookups through indexes that hold positions
 * in that vector rather than copies. Adding appends to the vector, then to the name map and, for a
 * name with "*", to the pattern lists. Removal shifts the later positions, so it renumbers the map
 * and rebuilds the pattern lists. A lookup by title tries the exact names first and walks the
 * patterns only when no accepted placement has that name. Positions ascend in each list, which is
 * what makes the first match the oldest.
 */
#include "stores/placement_store.h"

#include <algorithm>
#include <utility>

namespace tarnwick {

namespace {

// One list for each value an unsigned byte can take, so a byte of a name indexes the lists without
// a range check.
constexpr std::size_t byteCount = 256;

} // namespace

void PlacementStore::add(Placement placement)
{
    placements_.push_back(std::move(placement));
    const std::size_t position = placements_.size() - 1;
    const std::string& name = placements_.back().name;
    // Every name stands among the exact names as it is, so that a title equal to a name with "*"
    // (an editor's mark of an unsaved document) finds that placement before any older pattern.
    named_[placementName(name)].push_back(position);
    if (isPattern(name)) {
        patterns_.push_back({position, splitPattern(placementName(name))});
        indexPattern(patterns_.size() - 1);
    }
}

// The name is moved out before the erase because unname still needs it to find the map entry. The
// pattern lists are rebuilt last, since indexPattern reads names through the renumbered positions.
void PlacementStore::removeAt(std::size_t position)
{
    if (position >= placements_.size())
        return;
    std::string removedName = std::move(placements_[position].name);
    placements_.erase(placements_.begin() + static_cast<std::ptrdiff_t>(position));
    unname(removedName, position);
    // patterns_ ascends by position, so everything from the first hit on is either the removed
    // placement's pattern or a later one. With no hit, no stored pattern position changes and the
    // lists stay valid.
    auto removed = std::find_if(patterns_.begin(), patterns_.end(),
                                [&](const StoredPattern& stored) { return stored.position >= position; });
    if (removed == patterns_.end())
        return;
    // The patterns from here on move down a place; the lists of them are made again, which is
    // as cheap as renumbering them.
    if (removed->position == position)
        removed = patterns_.erase(removed);
    for (auto later = removed; later != patterns_.end(); ++later)
        --later->position;
    indexPatterns();
}

// Drops the position from its own name before lowering the later ones. The other way round, a
// duplicate name at position + 1 would first become `position` and be erased too. With "a" at 0
// and 2 and "b" at 1, removing 0 leaves "a" at 1 and "b" at 0.
void PlacementStore::unname(const std::string& removedName, std::size_t position)
{
    if (auto removed = named_.find(placementName(removedName)); removed != named_.end()) {
        std::vector<std::size_t>& positions = removed->second;
        positions.erase(std::remove(positions.begin(), positions.end(), position), positions.end());
        if (positions.empty())
            named_.erase(removed);
    }
    for (auto& entry : named_) {
        for (std::size_t& later : entry.second) {
            if (later > position)
                --later;
        }
    }
}

void PlacementStore::indexPatterns()
{
    for (PatternList& list : patternsByFirst_)
        list.clear();
    for (PatternList& list : patternsByLast_)
        list.clear();
    patternsByNeither_.clear();
    for (std::size_t i = 0; i < patterns_.size(); ++i)
        indexPattern(i);
}

void PlacementStore::indexPattern(std::size_t pattern)
{
    // Sized before the early return below, so that both tables exist as soon as patterns_ has an
    // entry; findPattern indexes them after checking only that. Later calls leave the size
    // unchanged.
    patternsByFirst_.resize(byteCount);
    patternsByLast_.resize(byteCount);
    // A pattern longer than any title that is read is never tried: a longer name matches nothing.
    if (placementName(placements_[patterns_[pattern].position].name).size() > titleByteLimit)
        return;
    // Each pattern goes into exactly one list, so the walk in findPattern meets it once. "ab*c" is
    // filed under 'a' alone, "*c" under 'c', and "*" under neither. The cast keeps bytes above 127
    // from becoming negative indexes where char is signed.
    const NamePattern& pieces = patterns_[pattern].pattern;
    if (!pieces.prefix.empty())
        patternsByFirst_[static_cast<unsigned char>(pieces.prefix.front())].push_back(pattern);
    else if (!pieces.suffix.empty())
        patternsByLast_[static_cast<unsigned char>(pieces.suffix.back())].push_back(pattern);
    else
        patternsByNeither_.push_back(pattern);
}

// `name` must not be empty, as its first and last bytes choose the lists; find checks this.
std::optional<std::size_t> PlacementStore::findPattern(std::string_view name, const PlacementFilter& accepts,
                                                       const PlacementFilter& prefers) const
{
    if (patterns_.empty())
        return std::nullopt;
    // The three lists that may hold a fitting pattern, walked together in store order.
    const PatternList* lists[] = {&patternsByFirst_[static_cast<unsigned char>(name.front())],
                                  &patternsByLast_[static_cast<unsigned char>(name.back())],
                                  &patternsByNeither_};
    std::size_t next[] = {0, 0, 0};
    std::optional<std::size_t> fallback;
    for (;;) {
        // Takes the smallest unread entry of the three lists; patterns_.size() means that all are
        // used up. Lists holding {0, 5}, {2} and {} are tried as 0, 2, 5.
        std::size_t oldest = patterns_.size();
        std::size_t from = 0;
        for (std::size_t list = 0; list < 3; ++list) {
            if (next[list] < lists[list]->size() && (*lists[list])[next[list]] < oldest) {
                oldest = (*lists[list])[next[list]];
                from = list;
            }
        }
        if (oldest == patterns_.size())
            return fallback;
        ++next[from];
        const std::size_t position = patterns_[oldest].position;
        const Placement& placement = placements_[position];
        // A fallback is set only when `prefers` exists, so calling it here cannot hit an empty
        // function. Once there is a fallback, only a preferred placement can still change the
        // result, so the others skip the pattern match.
        if ((fallback && !prefers(placement)) || (accepts && !accepts(placement)) ||
            !fitsPattern(patterns_[oldest].pattern, name))
            continue;
        if (!prefers || prefers(placement))
            return position;
        fallback = position;
    }
}

// The setters leave the name alone, so neither index needs updating; a position outside the list
// is ignored.
void PlacementStore::setRect(std::size_t position, const PlacementRect& rect)
{
    if (position < placements_.size())
        placements_[position].rect = rect;
}

void PlacementStore::setMaximized(std::size_t position, bool maximized)
{
    if (position < placements_.size())
        placements_[position].maximized = maximized;
}

void PlacementStore::setProgram(std::size_t position, std::string program)
{
    if (position < placements_.size())
        placements_[position].program = std::move(program);
}

void PlacementStore::setDesk(std::size_t position, PlacementDesk desk)
{
    if (position < placements_.size())
        placements_[position].desk = std::move(desk);
}

std::vector<std::size_t> PlacementStore::positionsNamed(std::string_view name) const
{
    auto found = named_.find(placementName(name));
    return found == named_.end() ? std::vector<std::size_t>() : found->second;
}

// Looks `name` up as given, so callers pass it through placementName first, the form in which add
// stores the keys.
std::optional<std::size_t> PlacementStore::findExact(const std::string& name, const PlacementFilter& accepts,
                                                     const PlacementFilter& prefers) const
{
    auto named = named_.find(name);
    if (named == named_.end())
        return std::nullopt;
    std::optional<std::size_t> fallback;
    for (std::size_t position : named->second) {
        const Placement& placement = placements_[position];
        if (accepts && !accepts(placement))
            continue;
        if (!prefers || prefers(placement))
            return position;
        if (!fallback)
            fallback = position;
    }
    return fallback;
}

std::optional<std::size_t> PlacementStore::findNamed(std::string_view name, const PlacementFilter& accepts,
                                                     const PlacementFilter& prefers) const
{
    return findExact(placementName(name), accepts, prefers);
}

void PlacementStore::clear()
{
    placements_.clear();
    named_.clear();
    patterns_.clear();
    // With patterns_ already empty, this only empties the lists by byte.
    indexPatterns();
}

std::optional<std::size_t> PlacementStore::find(std::string_view title, const PlacementFilter& accepts,
                                                const PlacementFilter& prefers) const
{
    // A window without a title (menus, tooltips, splash screens) goes nowhere, even where a
    // placement has an empty name.
    const std::string name = placementName(title);
    if (name.empty() || name.size() > titleByteLimit)
        return std::nullopt;
    // An accepted exact name wins even when `prefers` turns it down and a pattern further on would
    // be preferred.
    if (auto named = findExact(name, accepts, prefers))
        return named;
    return findPattern(name, accepts, prefers);
}

} // namespace tarnwick

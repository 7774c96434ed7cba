#include "stores/desk_find.h"

namespace tarnwick {

namespace {

PlacementFilter onlyMatching(const MonitorSet& current, DeskMatch match)
{
    return
        [&current, match](const Placement& placement) { return matchDesk(placement.desk, current) == match; };
}

} // namespace

std::optional<std::size_t> findOnDesk(const PlacementStore& placements, std::string_view title,
                                      const MonitorSet& current, DeskReach reach)
{
    if (auto own = placements.find(title, onlyMatching(current, DeskMatch::current)))
        return own;
    if (auto every = placements.find(title, onlyMatching(current, DeskMatch::every)))
        return every;
    if (reach == DeskReach::anySet)
        return placements.find(title, onlyMatching(current, DeskMatch::other));
    return std::nullopt;
}

std::optional<std::size_t> findNamedOnDesk(const PlacementStore& placements, std::string_view name,
                                           const MonitorSet& current, DeskReach reach)
{
    if (auto own = placements.findNamed(name, onlyMatching(current, DeskMatch::current)))
        return own;
    if (auto every = placements.findNamed(name, onlyMatching(current, DeskMatch::every)))
        return every;
    if (reach == DeskReach::anySet)
        return placements.findNamed(name, onlyMatching(current, DeskMatch::other));
    return std::nullopt;
}

} // namespace tarnwick

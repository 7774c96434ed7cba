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

std::vector<std::size_t> positionsNamedOnDesk(const PlacementStore& placements, std::string_view name,
                                              const MonitorSet& current)
{
    std::vector<std::size_t> own;
    std::vector<std::size_t> every;
    for (std::size_t position : placements.positionsNamed(name)) {
        switch (matchDesk(placements[position].desk, current)) {
        case DeskMatch::current:
            own.push_back(position);
            break;
        case DeskMatch::every:
            every.push_back(position);
            break;
        case DeskMatch::other:
            break;
        }
    }
    own.insert(own.end(), every.begin(), every.end());
    return own;
}

} // namespace tarnwick

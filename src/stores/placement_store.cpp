#include "stores/placement_store.h"

#include <utility>

namespace tarnwick {

void PlacementStore::add(Placement placement)
{
    placements_.push_back(std::move(placement));
    indexPlacement(index_, placements_.back().name, placements_.size() - 1);
}

void PlacementStore::removeAt(std::size_t position)
{
    if (position >= placements_.size())
        return;
    std::string removedName = std::move(placements_[position].name);
    placements_.erase(placements_.begin() + static_cast<std::ptrdiff_t>(position));
    unindexPlacement(index_, placements_, position, removedName);
}

void PlacementStore::setRect(std::size_t position, const PlacementRect& rect)
{
    if (position < placements_.size())
        placements_[position].rect = rect;
}

void PlacementStore::clear()
{
    placements_.clear();
    index_ = {};
}

std::optional<std::size_t> PlacementStore::find(std::string_view title) const
{
    if (const std::size_t* position = findPlacement(index_, title))
        return *position;
    return std::nullopt;
}

} // namespace tarnwick

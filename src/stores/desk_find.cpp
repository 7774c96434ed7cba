/*
 * Picks placements for a window by running the store's own search up to three times, each with a
 * filter that admits one kind of monitor set, and stopping at the first hit. Title and exact-name
 * finds share this sequence and differ only in the store method they pass. A program mismatch
 * excludes a placement in each pass, while a preference only goes along to the store.
 */
#include "stores/desk_find.h"

namespace tarnwick {

namespace {

// The filter refers to current and program rather than copying them, so it must not outlive
// either.
PlacementFilter onlyMatching(const MonitorSet& current, DeskMatch match, const ProgramMatch& program)
{
    return [&current, match, &program](const Placement& placement) {
        return matchDesk(placement.desk, current) == match && fitsProgram(placement, program.program);
    };
}

// None where every placement that fits is as good as another: the title alone decides.
PlacementFilter preferring(const ProgramMatch& program)
{
    if (program.program.empty() && program.preferred.empty())
        return {};
    // An empty preferred name favours placements without a program, even when the window has one.
    return [&program](const Placement& placement) {
        return program.preferred.empty() ? placement.program.empty()
                                         : sameProgram(placement.program, program.preferred);
    };
}

// The first that `find` gives of the current set, of every set, then, for DeskReach::anySet, of
// the others.
template <class Find>
std::optional<std::size_t> findBySet(const MonitorSet& current, DeskReach reach, const ProgramMatch& program,
                                     Find find)
{
    const PlacementFilter prefers = preferring(program);
    // The set outranks the kind of match: a pattern that fits on the current set wins over an
    // exact name stored for every set.
    if (auto own = find(onlyMatching(current, DeskMatch::current, program), prefers))
        return own;
    if (auto every = find(onlyMatching(current, DeskMatch::every, program), prefers))
        return every;
    if (reach == DeskReach::anySet)
        return find(onlyMatching(current, DeskMatch::other, program), prefers);
    return std::nullopt;
}

} // namespace

bool fitsProgram(const Placement& placement, std::string_view program)
{
    // A missing program on either side fits; the names are compared only when both are present.
    return placement.program.empty() || program.empty() || sameProgram(placement.program, program);
}

std::optional<std::size_t> findOnDesk(const PlacementStore& placements, std::string_view title,
                                      const MonitorSet& current, DeskReach reach, const ProgramMatch& program)
{
    return findBySet(current, reach, program,
                     [&](const PlacementFilter& accepts, const PlacementFilter& prefers) {
                         return placements.find(title, accepts, prefers);
                     });
}

std::optional<std::size_t> findNamedOnDesk(const PlacementStore& placements, std::string_view name,
                                           const MonitorSet& current, DeskReach reach,
                                           const ProgramMatch& program)
{
    return findBySet(current, reach, program,
                     [&](const PlacementFilter& accepts, const PlacementFilter& prefers) {
                         return placements.findNamed(name, accepts, prefers);
                     });
}

std::vector<std::size_t> positionsNamedOnDesk(const PlacementStore& placements, std::string_view name,
                                              const MonitorSet& current)
{
    std::vector<std::size_t> own;
    std::vector<std::size_t> every;
    // With positions 0 and 5 for every set and 2 and 7 for the current one, the result is 2, 7, 0,
    // 5.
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

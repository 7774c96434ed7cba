// Finding a placement with the monitors present and the window's program in mind: of the
// placements that fit a title, those stored on the current set come first, then those of every
// set; placements of another set are taken only where the user asks by hand and no other fits.
// Within each, a placement of the window's own program comes before one for any program, and one
// of another program is never taken.
#pragma once

#include "stores/monitor_set.h"
#include "stores/placement_store.h"
#include "stores/program_name.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace tarnwick {

enum class DeskReach {
    presentSet, // what moves by itself (apply on open, Apply all): the current set and every set
    anySet,     // what the user asks for by hand: then another set's, as a last resort
};

// Whose window a find is for. `program` is the window's ("notepad.exe"); empty when it has none
// of its own (a host of other programs' windows) or it cannot be read: then the title alone
// decides, and every placement fits. `preferred` names the placements that come first among those
// that fit: of that program, or, empty, those for any program; storing for any program prefers
// those. The default is the title alone.
struct ProgramMatch {
    std::string_view program;
    std::string_view preferred;
};

// A window's own program first.
inline ProgramMatch windowOf(std::string_view program)
{
    return {program, program};
}

// Whether a window of `program` may go into `placement`: a placement of a program fits only that
// program's windows, one without fits every window; a window without a program fits every one.
bool fitsProgram(const Placement& placement, std::string_view program);

// The placement a window titled `title` goes into on `current`: PlacementStore::find's rule (exact
// names before patterns, oldest first) within the current set, then every set, then, for
// DeskReach::anySet, the other sets; within each, among the placements the window's program fits,
// the preferred ones first.
std::optional<std::size_t> findOnDesk(const PlacementStore& placements, std::string_view title,
                                      const MonitorSet& current, DeskReach reach,
                                      const ProgramMatch& program = {});

// The oldest placement named exactly `name` that fits `program`, of the current set, else of every
// set (the one that storing `name` again on `current` replaces), else, for DeskReach::anySet, of
// another set; within each, the preferred ones first.
std::optional<std::size_t> findNamedOnDesk(const PlacementStore& placements, std::string_view name,
                                           const MonitorSet& current, DeskReach reach = DeskReach::presentSet,
                                           const ProgramMatch& program = {});

// The positions of every placement named exactly `name` that may be taken on `current` without
// asking: those of the current set, then those of every set, each in store order. Several windows
// of one title share these out among themselves (whose program fits which is theirs to see).
std::vector<std::size_t> positionsNamedOnDesk(const PlacementStore& placements, std::string_view name,
                                              const MonitorSet& current);

} // namespace tarnwick

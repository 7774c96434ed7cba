// Arbitrary bytes as a placement's "monitors" value, as a person may have edited it: a value that
// reads as a set writes back as text that reads as the same set, and whatever the value, the
// placement is kept and its value written back as it was read, in a line that names it. The same
// bytes as such a line read back the same once written.
#include "fuzz_support.h"
#include "stores/monitor_set.h"
#include "stores/placement_lines.h"
#include "stores/placement_store.h"
#include "stores/placement_table.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using tarnwick::SettingsTable;
using namespace tarnwick::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    if (const auto set = tarnwick::readMonitorSet(text)) {
        check(!set->monitors.empty() && set->monitors.size() <= tarnwick::monitorSetLimit,
              "a set was read with no monitors or too many");
        for (const tarnwick::MonitorRect& m : set->monitors)
            check(m.right > m.left && m.bottom > m.top, "a set was read with an empty monitor");
        const auto again = tarnwick::readMonitorSet(tarnwick::monitorSetText(*set));
        check(again && *again == *set, "a set's text does not read back as the same set");
        check(!tarnwick::monitorSetLabel(*set).empty(), "a set has no label");
    }

    SettingsTable table;
    table.add("name", "Placement");
    table.add("monitors", text);
    tarnwick::PlacementStore store;
    tarnwick::readPlacements(table, store);
    check(store.size() == 1, "the placement was not kept");
    const tarnwick::MonitorSet present = tarnwick::makeMonitorSet({{0, 0, 1920, 1080}}, 0);
    const tarnwick::DeskMatch match = tarnwick::matchDesk(store[0].desk, present);
    if (!store[0].desk.set)
        check(match != tarnwick::DeskMatch::current,
              "a value that does not read was taken as the present set");
    tarnwick::writePlacements(table, store);
    const bool blank = text.find_first_not_of(" \t\n\v\f\r") == std::string::npos;
    check(table.count("monitors") == 0, "a line by order was written");
    check(table.count("monitorsof") == (blank ? 0u : 1u), "a line for a blank value, or none for a set");
    if (!blank) {
        const auto line = tarnwick::readPlacementLine(table.valueAt("monitorsof", 0));
        check(line && line->value == text && line->placement.name == "Placement",
              "the value was not written back as read, with its placement");
    }

    // The same bytes as a line that names its placement: what reads, reads the same once written.
    if (const auto line = tarnwick::readPlacementLine(text)) {
        const auto again = tarnwick::readPlacementLine(tarnwick::placementLineText(*line));
        check(again && again->placement == line->placement && again->value == line->value,
              "a line that names its placement does not read back as written");
    }
    return 0;
}

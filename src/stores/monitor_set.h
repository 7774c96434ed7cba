// The set of monitors a placement was stored on: each monitor's rectangle and which one is the
// primary, whatever order the system lists them in. A laptop on its own and the same laptop
// docked are two sets, and a placement belongs to the one it was stored on. Portable, so that the
// host tests and the fuzzer read and write the same text as the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

struct MonitorRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

bool operator==(const MonitorRect& a, const MonitorRect& b);
bool operator!=(const MonitorRect& a, const MonitorRect& b);

// The primary monitor first, then the others by left, top, right, bottom: two sets of the same
// monitors with the same primary hold the same list, so == compares sets.
struct MonitorSet {
    std::vector<MonitorRect> monitors;
};

bool operator==(const MonitorSet& a, const MonitorSet& b);
bool operator!=(const MonitorSet& a, const MonitorSet& b);

// More monitors than any desk has: a value with more is not read.
inline constexpr std::size_t monitorSetLimit = 64;

// The set of `monitors` in whatever order, `primary` being the position of the primary one.
MonitorSet makeMonitorSet(std::vector<MonitorRect> monitors, std::size_t primary);

// "(0,0)-(1920,1080) primary; (1920,0)-(3600,1050)": each monitor's corners as the placement's
// corners are written, the primary one marked, "; " between them. Empty for an empty set.
std::string monitorSetText(const MonitorSet& set);

// Reads monitorSetText's form, in any order of the monitors and with blanks around every part,
// "primary" in any case and a ";" after the last monitor.
// None when the text is not exactly that: one primary, 1 to monitorSetLimit monitors, each
// wider and taller than nothing, numbers in 32 bits.
std::optional<MonitorSet> readMonitorSet(std::string_view text);

// The set in a few words for a menu: "2 monitors: 1920x1080, 1680x1050", primary first.
std::string monitorSetLabel(const MonitorSet& set);

// The labels of `sets` shown together, one for each: monitorSetLabel where no other set reads
// alike; else each monitor but the primary says where it stands ("2 monitors: 1280x1024, 1680x1050
// right of 1280x1024"); else, for sets that still read alike, monitorSetText.
std::vector<std::string> monitorSetLabels(const std::vector<MonitorSet>& sets);

// The set a placement belongs to, as its file line holds it.
struct PlacementDesk {
    std::string text;              // as read or written; blank: every set
    std::optional<MonitorSet> set; // what `text` names; none when it is blank or cannot be read
};

// The desk of `text` as a file line holds it.
PlacementDesk deskFromText(std::string text);

// The desk of a placement stored now, on `current`; every set when the monitors are not known.
PlacementDesk deskOf(const MonitorSet& current);

// How a placement's desk stands to the monitors present. A value that cannot be read names a set
// the program will never see: another set.
enum class DeskMatch { current, every, other };
DeskMatch matchDesk(const PlacementDesk& desk, const MonitorSet& current);

} // namespace tarnwick

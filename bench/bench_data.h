// Generated settings files and tables for the benchmarks: the same entries as our own file, as the
// raw bytes it holds, and as an INI file for the peer parser.
#pragma once

#include "settings/settings_table.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace tarnwick::bench {

enum class Shape {
    // What the program writes: all "br" lines, then "name" lines, then "tl" lines.
    placement,
    // Random keys and values of arbitrary bytes (no ':' or line breaks in keys, no line breaks in
    // values), the worst case for the table's ordering.
    random,
};

const char* shapeName(Shape shape);

using Entries = std::vector<std::pair<std::string, std::string>>;

// `count` entries of the given shape, in table order, the same every run.
Entries generateEntries(Shape shape, std::size_t count);

// The bytes our writer produces for `entries`: "key: value" and CR LF per entry.
std::string settingsBytes(const Entries& entries);

// The same entries as "key=value" lines for an INI reader (placement shape only: random bytes
// would be taken for sections and comments).
std::string iniBytes(const Entries& entries);

// A table holding `entries`.
SettingsTable tableOf(const Entries& entries);

// The placement keys for `count` placements, with other keys before, between and after them.
SettingsTable placementTable(std::size_t count);

// A folder for the generated files, removed when the process ends.
const std::string& dataFolder();
std::string dataFile(const std::string& name);
void writeFile(const std::string& fileName, const std::string& bytes);
std::size_t fileSize(const std::string& fileName);

} // namespace tarnwick::bench

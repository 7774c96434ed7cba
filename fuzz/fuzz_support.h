// What the fuzz targets share: a check that stops the run with a message, and a table's entries
// in the form the plain reading gives.
#pragma once

#include "reference_reader.h"
#include "settings/settings_table.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace tarnwick::fuzz {

[[noreturn]] inline void fail(const char* what)
{
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
}

inline void check(bool condition, const char* what)
{
    if (!condition)
        fail(what);
}

inline reference::Entries entriesOf(const SettingsTable& table)
{
    reference::Entries entries;
    for (const auto& [key, value] : table)
        entries.emplace_back(key, value);
    return entries;
}

} // namespace tarnwick::fuzz

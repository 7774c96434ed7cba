// The two large tables the crash-safety test alternates between, built the same way by the saving
// process and by the test that checks what it left behind.
#pragma once

#include "settings/settings_table.h"

#include <string>

namespace tarnwick::test {

// `placements` placements of one generation plus a few keys of the user's own. Different
// generations give files of different content and length.
inline SettingsTable generationTable(int generation, int placements)
{
    SettingsTable table;
    for (int i = 0; i < placements; ++i) {
        table.add("name", "Window " + std::to_string(i) + " of generation " + std::to_string(generation));
        table.addPoint("tl", Point{i, -generation});
        table.addPoint("br", Point{i + 800 + generation, 600 + i});
    }
    table.add("user", "kept through every save");
    table.add("zeta", std::string(static_cast<std::size_t>(generation) * 100, 'g'));
    return table;
}

} // namespace tarnwick::test

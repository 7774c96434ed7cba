// A table's entries as plain pairs, in table order, for tests to compare with what they expect.
#pragma once

#include "settings/settings_table.h"

#include <string>
#include <utility>
#include <vector>

namespace tarnwick::test {

using Entries = std::vector<std::pair<std::string, std::string>>;

inline Entries entries(const SettingsTable& table)
{
    Entries out;
    for (const auto& [key, value] : table)
        out.emplace_back(key, value);
    return out;
}

} // namespace tarnwick::test

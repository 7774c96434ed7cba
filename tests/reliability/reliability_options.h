// How hard the reliability tests push. The defaults keep a CTest run short; scripts/reliability
// passes the full counts on the command line.
#pragma once

#include <cstdint>
#include <string>

namespace tarnwick::test {

struct ReliabilityOptions {
    int crashTrials = 50;          // --crash-trials=N: saves killed at random moments
    int crashPlacements = 20000;   // --crash-placements=N: placements in each table being saved
    int mutations = 10000;         // --mutations=N: mutated files loaded
    int bigLineMegabytes = 100;    // --big-line-mb=N: length of the single-line file
    int manyEntries = 1000000;     // --entries=N: entries of the largest many-line file
    std::uint32_t seed = 20261213; // --seed=N: for the random moments and mutations
};

ReliabilityOptions& reliabilityOptions();

// One line of the report that scripts/reliability turns into docs/RELIABILITY.md:
// "reliability: <build>|<fault or input>|<times>|<outcome>".
void reportFigure(const std::string& fault, long long times, const std::string& outcome);

} // namespace tarnwick::test

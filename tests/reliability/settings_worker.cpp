// A separate process for the tests that must kill a saver or measure a load's memory alone.
//   settings_worker save-loop <file> <placements>
//       builds two large tables, writes "R" to stdout, then saves them in turn until killed.
//   settings_worker load <file>
//       loads the file and prints "<rss before, KiB> <peak rss, KiB> <entries> <bytes of keys and
//       values>".
#include "large_tables.h"
#include "settings/settings_file.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

long peakRssKib()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int saveLoop(const std::string& file, int placements)
{
    const tarnwick::SettingsTable tables[2] = {tarnwick::test::generationTable(1, placements),
                                               tarnwick::test::generationTable(2, placements)};
    if (write(STDOUT_FILENO, "R", 1) != 1)
        return 2;
    for (unsigned long round = 1;; ++round) {
        if (!tarnwick::saveSettings(tables[round % 2], file))
            return 1;
    }
}

int load(const std::string& file)
{
    long before = peakRssKib();
    tarnwick::SettingsTable table;
    if (!tarnwick::loadSettings(table, file))
        return 1;
    long peak = peakRssKib();
    unsigned long long bytes = 0;
    for (const auto& [key, value] : table)
        bytes += key.size() + value.size();
    std::printf("%ld %ld %zu %llu\n", before, peak, table.size(), bytes);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "save-loop") == 0)
        return saveLoop(argv[2], std::atoi(argv[3]));
    if (argc == 3 && std::strcmp(argv[1], "load") == 0)
        return load(argv[2]);
    std::fprintf(stderr, "usage: settings_worker save-loop <file> <placements> | load <file>\n");
    return 2;
}

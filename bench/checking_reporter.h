// The console reporter of the benchmarks, which also remembers whether any benchmark failed its
// own check, so that the program can end with a failure.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <vector>

namespace tarnwick::bench {

class CheckingReporter : public benchmark::ConsoleReporter {
public:
    CheckingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            ++reported;
            if (run.error_occurred) {
                failed = true;
                std::fprintf(stderr, "%s failed: %s\n", run.benchmark_name().c_str(),
                             run.error_message.c_str());
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::size_t reported = 0;
    bool failed = false;
};

} // namespace tarnwick::bench

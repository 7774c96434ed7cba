// The console reporter of the benchmarks, which also remembers whether any benchmark failed its
// own check, so that the program can end with a failure.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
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

// The whole of a benchmark program's main: runs the registered benchmarks with the checking
// reporter and ends with 1 when one failed its check or none ran. "--smoke" stands for the
// arguments in `smoke`, put ahead of the others so that a filter given with it still wins.
inline int runBenchmarks(int argc, char** argv, std::vector<std::string> smoke)
{
    std::vector<char*> args{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0) {
            for (auto it = smoke.rbegin(); it != smoke.rend(); ++it)
                args.insert(args.begin() + 1, it->data());
        } else {
            args.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 2;
    CheckingReporter reporter;
    std::size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (ran == 0 || reporter.reported == 0) {
        std::fprintf(stderr, "no benchmark ran\n");
        return 1;
    }
    return reporter.failed ? 1 : 0;
}

} // namespace tarnwick::bench

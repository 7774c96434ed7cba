// GoogleTest's main with the reliability tests' own options taken off the command line first.
#include "reliability_options.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace tarnwick::test {

ReliabilityOptions& reliabilityOptions()
{
    // Built on the first call and shared by every later one, so what main stores here before the
    // run is what callers read.
    static ReliabilityOptions options;
    return options;
}

void reportFigure(const std::string& fault, long long times, const std::string& outcome)
{
#if defined(__SANITIZE_ADDRESS__)
    const char* build = "sanitizers";
#else
    const char* build = "plain";
#endif
    std::printf("reliability: %s|%s|%lld|%s\n", build, fault.c_str(), times, outcome.c_str());
    // Stdout into a pipe is normally block-buffered; flushing gets the line out even if a later
    // test brings the process down.
    std::fflush(stdout);
}

} // namespace tarnwick::test

namespace {

// False means another option's name and leaves `value` untouched, so main can try the next; a
// malformed or negative number ends the process.
bool takeOption(const char* argument, const char* name, long long& value)
{
    std::size_t length = std::strlen(name);
    // For "--seed=7" the name is 6 long, index 6 holds '=' and the digits start at 7; "--seeds=7"
    // fails here.
    if (std::strncmp(argument, name, length) != 0 || argument[length] != '=')
        return false;
    char* end = nullptr;
    value = std::strtoll(argument + length + 1, &end, 10);
    if (*end != '\0' || value < 0) {
        std::fprintf(stderr, "bad value in %s\n", argument);
        std::exit(2);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Must precede the loop: GoogleTest removes the flags it recognises and lowers argc, otherwise
    // --gtest_filter would be refused as unknown.
    testing::InitGoogleTest(&argc, argv);
    auto& options = tarnwick::test::reliabilityOptions();
    for (int i = 1; i < argc; ++i) {
        long long value = 0;
        if (takeOption(argv[i], "--crash-trials", value))
            options.crashTrials = static_cast<int>(value);
        else if (takeOption(argv[i], "--crash-placements", value))
            options.crashPlacements = static_cast<int>(value);
        else if (takeOption(argv[i], "--mutations", value))
            options.mutations = static_cast<int>(value);
        else if (takeOption(argv[i], "--big-line-mb", value))
            options.bigLineMegabytes = static_cast<int>(value);
        else if (takeOption(argv[i], "--entries", value))
            options.manyEntries = static_cast<int>(value);
        else if (takeOption(argv[i], "--seed", value))
            options.seed = static_cast<std::uint32_t>(value);
        else {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 2;
        }
    }
    return RUN_ALL_TESTS();
}

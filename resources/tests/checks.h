// The checks of the resource programs, in the manner of Wine's conformance tests: ok(condition,
// format, ...) counts a check and, when it fails, prints where and what was expected and what came
// back. The program's exit code follows `failures`.
#pragma once

#include <cstdarg>
#include <cstdio>

namespace tarnwick::checks {

inline int failures = 0;
inline int checks = 0;

inline void check(bool condition, const char* file, int line, const char* format, ...)
{
    ++checks;
    if (condition)
        return;
    ++failures;
    std::printf("%s:%d: Test failed: ", file, line);
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
}

} // namespace tarnwick::checks

#define ok(condition, ...) ::tarnwick::checks::check((condition), __FILE__, __LINE__, __VA_ARGS__)

// Window titles in the tests' command lines, which are ANSI: \uXXXX stands for that UTF-16
// character, for titles the ANSI code page cannot hold. Shared by target_window, which makes such
// titles, and the tests that look for them.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

namespace tarnwick::test {

inline std::wstring wideTitle(const std::string& title)
{
    std::wstring wide;
    for (std::size_t i = 0; i < title.size();) {
        unsigned code = 0;
        if (title.compare(i, 2, "\\u") == 0 && std::sscanf(title.c_str() + i + 2, "%4x", &code) == 1) {
            wide += static_cast<wchar_t>(code);
            i += 6;
            continue;
        }
        wchar_t ansi = 0;
        MultiByteToWideChar(CP_ACP, 0, title.data() + i, 1, &ansi, 1);
        wide += ansi;
        ++i;
    }
    return wide;
}

} // namespace tarnwick::test

// The target program copied beside the test under other names (alpha.exe, Beta.exe, gamma.exe,
// résumé.exe): the windows of each copy are another program's.
#pragma once

#include "win32_test_support.h"

#include <windows.h>

#include <string>

namespace tarnwick::test {

// Where the cases' placements and windows stand: apart, so that a window at one is far from the others.
inline constexpr RECT alphaPlace{10, 20, 410, 320};
inline constexpr RECT betaPlace{500, 20, 900, 320};
inline constexpr RECT scattered{600, 500, 900, 700};

// "résumé.exe" in UTF-8, as the program, which runs in UTF-8, names it.
inline const std::string resumeProgram = "r\xC3\xA9sum\xC3\xA9.exe";

// The path of the copy named `file`.
inline std::string programCopy(const std::string& file)
{
    return std::string(TARNWICK_PROGRAM_COPIES) + "/" + file;
}

// Moves another process's window there, as its user might, and waits until it is there.
inline void moveTo(HWND window, const RECT& rect)
{
    SetWindowPos(window, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    awaitWindowRect(window, rect);
}

} // namespace tarnwick::test

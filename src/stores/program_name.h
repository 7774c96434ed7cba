// A window's program as placements name it: the file name of its process's image ("notepad.exe"),
// compared as Windows compares file names, without regard to letter case. Portable, so that the
// host tests run the program's own comparison.
#pragma once

#include <string_view>

namespace tarnwick {

// Whether `a` and `b` (UTF-8) name one program: equal once the capital letters of the Latin, Greek
// and Cyrillic alphabets are taken as small ones. Bytes that are not UTF-8 compare as they are.
bool sameProgram(std::string_view a, std::string_view b);

} // namespace tarnwick

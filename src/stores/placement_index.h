// The form in which names and titles are compared. Portable, so that the host tests and benchmarks
// run the same code as the program.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarnwick {

// The name a placement gets from a window title or a typed name: one line of the settings file
// (line breaks become spaces) that reads back as written (no spaces or tabs at either end). A
// stored name is compared in this form too, so that a hand-edited line with a blank at its end
// still finds its title.
std::string placementName(std::string_view text);

// The most of a window title that is read and compared, in bytes: a longer name, exact or with
// "*", matches no title.
inline constexpr std::size_t titleByteLimit = 127;

} // namespace tarnwick

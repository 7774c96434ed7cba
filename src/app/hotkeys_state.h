// How many global keys there are, for the application record's owners of them.
#pragma once

#include <cstddef>

namespace tarnwick {

inline constexpr std::size_t hotKeyCount = 3;

} // namespace tarnwick

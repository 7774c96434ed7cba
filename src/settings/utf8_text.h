// UTF-8 as the program's 8-bit text: whether bytes are UTF-8, and where a text may be cut so
// that no character is split. Limits stay limits in bytes; a cut falls before the character that
// would cross them. Portable, so that every layer and the host tests use the same rule.
#pragma once

#include <cstddef>
#include <string_view>

namespace tarnwick {

// Whether `text` is well-formed UTF-8: no stray or missing continuation bytes, no overlong forms,
// no UTF-16 surrogates, nothing above U+10FFFF. Plain ASCII is UTF-8.
bool isUtf8(std::string_view text);

// The longest start of `text` of at most `limit` bytes that does not end inside a UTF-8
// sequence: a sequence the limit would split is left out whole. A byte that starts no valid
// sequence counts as a character of its own, so a text that is not UTF-8 loses nothing more than
// a cut by bytes would.
std::string_view utf8Prefix(std::string_view text, std::size_t limit);

} // namespace tarnwick

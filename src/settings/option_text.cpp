/*
 * Cuts the blanks around a text and compares what is left with two words, giving no value when
 * neither matches.
 */
#include "settings/option_text.h"

#include <cstddef>

namespace tarnwick {

namespace {

// Only `text` is folded, so `lowerWord` must already be in lower case.
bool sameWordIgnoringCase(std::string_view text, std::string_view lowerWord)
{
    if (text.size() != lowerWord.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != lowerWord[i])
            return false;
    }
    return true;
}

} // namespace

std::optional<bool> readYesNo(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return std::nullopt;
    // A non-blank exists here, so the backward search succeeds: " yes\t" gives 3 - 1 + 1 = 3
    // characters.
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    if (sameWordIgnoringCase(text, "yes"))
        return true;
    if (sameWordIgnoringCase(text, "no"))
        return false;
    return std::nullopt;
}

} // namespace tarnwick

#include "stores/name_pattern.h"

namespace tarnwick {

namespace {

PatternPiece makePiece(std::string_view text)
{
    PatternPiece piece{std::string(text), std::vector<std::size_t>(text.size(), 0)};
    for (std::size_t i = 1, border = 0; i < text.size(); ++i) {
        while (border > 0 && text[i] != text[border])
            border = piece.fallback[border - 1];
        if (text[i] == text[border])
            ++border;
        piece.fallback[i] = border;
    }
    return piece;
}

// Where `piece` first stands in `text`, searched left to right without stepping back; npos when
// it does not. Each character of `text` is compared at most twice, amortized.
std::size_t findPiece(const PatternPiece& piece, std::string_view text, std::size_t& steps)
{
    const std::string& wanted = piece.text;
    for (std::size_t i = 0, matched = 0; i < text.size(); ++i) {
        while (matched > 0 && text[i] != wanted[matched]) {
            ++steps;
            matched = piece.fallback[matched - 1];
        }
        ++steps;
        if (text[i] == wanted[matched] && ++matched == wanted.size())
            return i + 1 - wanted.size();
    }
    return std::string_view::npos;
}

bool startsWith(std::string_view text, std::string_view start)
{
    return text.substr(0, start.size()) == start;
}

bool endsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

} // namespace

bool isPattern(std::string_view name)
{
    return name.find('*') != std::string_view::npos;
}

NamePattern splitPattern(std::string_view name)
{
    NamePattern pattern;
    const std::size_t first = name.find('*');
    const std::size_t last = name.rfind('*');
    pattern.prefix = name.substr(0, first);
    pattern.suffix = first == std::string_view::npos ? std::string() : std::string(name.substr(last + 1));
    pattern.minimumLength = pattern.prefix.size() + pattern.suffix.size();
    if (first == std::string_view::npos)
        return pattern;
    for (std::size_t start = first + 1; start <= last;) {
        const std::size_t end = name.find('*', start);
        if (end > start) {
            pattern.middles.push_back(makePiece(name.substr(start, end - start)));
            pattern.minimumLength += end - start;
        }
        start = end + 1;
    }
    return pattern;
}

bool fitsPattern(const NamePattern& pattern, std::string_view title, std::size_t* steps)
{
    std::size_t counted = 0;
    // The cheap tests first: most titles fail on their length or their ends.
    if (title.size() < pattern.minimumLength || !startsWith(title, pattern.prefix) ||
        !endsWith(title, pattern.suffix))
        return false;
    // Between the two ends, each middle piece where it first stands after the one before: the
    // leftmost place leaves the most room for the rest, so no other place need be tried.
    std::string_view between =
        title.substr(pattern.prefix.size(), title.size() - pattern.prefix.size() - pattern.suffix.size());
    bool fits = true;
    for (const PatternPiece& piece : pattern.middles) {
        const std::size_t at = findPiece(piece, between, counted);
        if (at == std::string_view::npos) {
            fits = false;
            break;
        }
        between.remove_prefix(at + piece.text.size());
    }
    if (steps)
        *steps += counted;
    return fits;
}

} // namespace tarnwick

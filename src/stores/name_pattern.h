// Names that stand for many titles: in a stored name, "*" stands for any run of characters, none
// included; every other character compares byte for byte. A pattern is split once, when its
// placement is stored or loaded, into its literal pieces, and a title is then matched against
// them in time linear in the title's length and the pieces' (no backtracking).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

// Whether `name` holds a "*".
bool isPattern(std::string_view name);

// A literal piece between two "*", with the failure table that lets a search go on without
// stepping back in the title.
struct PatternPiece {
    std::string text;
    std::vector<std::size_t> fallback; // fallback[i]: the longest proper border of text[0..i]
};

struct NamePattern {
    std::string prefix;                // before the first "*"
    std::string suffix;                // after the last "*"
    std::vector<PatternPiece> middles; // between them, the empty ones left out
    std::size_t minimumLength = 0;     // of a title that can fit: every piece once
};

// The pieces of a name that holds a "*".
NamePattern splitPattern(std::string_view name);

// Whether `title` fits the pattern. The two ends may not overlap: "a*a" does not fit "a". When
// `steps` is given, the character comparisons made are added to it.
bool fitsPattern(const NamePattern& pattern, std::string_view title, std::size_t* steps = nullptr);

} // namespace tarnwick

// Names with "*": which titles a pattern fits, how the store chooses between exact names and
// patterns, and that a match never backtracks.
#include "stores/name_pattern.h"
#include "stores/placement_store.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using tarnwick::PlacementStore;

bool fits(const std::string& pattern, const std::string& title)
{
    return tarnwick::fitsPattern(tarnwick::splitPattern(pattern), title);
}

TEST(NamePattern, FitsTheTitlesItStandsFor)
{
    struct Case {
        std::string pattern;
        std::string title;
        bool fits;
    };
    const std::string cut(127, 'x'); // the longest title Tarnwick reads
    const Case cases[] = {
        {"* - Notepad", "notes.txt - Notepad", true},
        {"* - Notepad", " - Notepad", true},           // "*" may stand for nothing
        {"* - Notepad", "notes.txt - notepad", false}, // case counts
        {"* - Notepad", "notes.txt - Notepad2", false},
        {"Report*", "Report", true},
        {"Report*", "Report 2026", true},
        {"Report*", "Repor", false},
        {"Inbox - * - Mail", "Inbox - me@example.com - Mail", true},
        {"Inbox - * - Mail", "Inbox - Mail", false}, // the two ends may not overlap
        {"Inbox - * - Mail", "Inbox -  - Mail", true},
        {"a*a", "a", false},
        {"a*a", "aa", true},
        {"*", "", true},
        {"*", "anything at all", true},
        {"**", "x", true},
        {"a**b", "ab", true},
        {"*mid*", "a mid b", true},
        {"*mid*", "mid", true},
        {"*mid*", "mi d", false},
        {"*a*b*c*", "xxaxxbxxcxx", true},
        {"*a*b*c*", "cba", false},
        {"*ab*ab*", "abab", true},
        {"*ab*ab*", "aba", false}, // the pieces may not share characters
        {"*aab", "aaab", true},    // the second try at a piece starts where the first failed
        {"x*", "", false},
        {"x" + std::string(126, 'x') + "*", cut, true},
        {"x" + std::string(127, 'x') + "*", cut, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.fits, fits(c.pattern, c.title)) << "\"" << c.pattern << "\" and \"" << c.title << "\"";
    EXPECT_TRUE(tarnwick::isPattern("* - Notepad"));
    EXPECT_FALSE(tarnwick::isPattern("notes.txt - Notepad"));
}

// A title full of the first piece's start, against a pattern whose pieces almost fit everywhere:
// a backtracking match would take time quadratic in the title, or worse.
TEST(NamePattern, AMatchIsLinearInTheTitleTimesThePieces)
{
    const std::string title(100000, 'a');
    const std::string piece = std::string(50, 'a') + "b";
    for (const std::string& pattern :
         {"*" + piece + "*", "*" + piece + "*" + piece + "*", "a*" + piece + "*a"}) {
        std::size_t steps = 0;
        EXPECT_FALSE(tarnwick::fitsPattern(tarnwick::splitPattern(pattern), title, &steps)) << pattern;
        const std::size_t pieces = 3;
        EXPECT_LE(steps, 2 * title.size() * pieces) << pattern << ": " << steps << " comparisons";
    }
}

TEST(PlacementStore, AnExactNameWinsOverAnOlderPatternAndTheOldestPatternWins)
{
    PlacementStore store;
    store.add({"* - Editor", {}});         // 0
    store.add({"notes.txt - Editor", {}}); // 1
    store.add({"*.txt - Editor", {}});     // 2
    store.add({"Report*", {}});            // 3
    store.add({"notes.txt - Editor", {}}); // 4: a second one of the exact name
    struct Case {
        const char* title;
        std::optional<std::size_t> found;
    };
    const Case cases[] = {
        {"notes.txt - Editor", 1}, // exact, though two patterns fit and are older
        {" notes.txt - Editor\r\n", 1},
        {"todo.txt - Editor", 0}, // both patterns fit: the older
        {"Report 2026", 3},
        {"Report", 3},
        {"report", std::nullopt},
        {"", std::nullopt}, // a pattern that fits everything still takes no untitled window
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.found, store.find(c.title)) << "\"" << c.title << "\"";
    EXPECT_EQ(std::optional<std::size_t>(2), store.findNamed("*.txt - Editor"))
        << "a pattern by its own name";

    // Removing keeps the order right: the next pattern in store order is found.
    store.removeAt(0);
    EXPECT_EQ(std::optional<std::size_t>(1), store.find("todo.txt - Editor"))
        << "\"*.txt - Editor\", moved down";
    EXPECT_EQ(std::optional<std::size_t>(0), store.find("notes.txt - Editor"));
    store.removeAt(0);
    EXPECT_EQ(std::optional<std::size_t>(2), store.find("notes.txt - Editor"))
        << "the next of the exact name";
    store.add({"*", {}});
    EXPECT_EQ(std::optional<std::size_t>(3), store.find("anything"));
    EXPECT_EQ(std::optional<std::size_t>(0), store.find("a.txt - Editor")) << "the older pattern still wins";
    store.clear();
    EXPECT_EQ(std::nullopt, store.find("anything"));
}

} // namespace

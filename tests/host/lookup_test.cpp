// The placement store against the plain rule it keeps (the oldest placement whose name is the
// title's placement name, on the monitors present, whose program fits the window's), through
// adds, removals and new rectangles; and the names it makes.
#include "stores/desk_find.h"
#include "stores/placement_index.h"
#include "stores/placement_store.h"
#include "stores/program_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using tarnwick::Placement;
using tarnwick::PlacementStore;

// "*" as the plainest matcher has it, trying every split: fine for short names.
bool globFits(const char* pattern, const char* text)
{
    if (*pattern == '\0')
        return *text == '\0';
    if (*pattern == '*')
        return globFits(pattern + 1, text) || (*text != '\0' && globFits(pattern, text + 1));
    return *text == *pattern && globFits(pattern + 1, text + 1);
}

// Whose window a walk is for: the placements its program fits, those it prefers first (of
// `preferred`, or, empty, those for any program); none come first where both are empty.
struct Whose {
    std::string program, preferred;
};

// The monitors present, and whether another set's placements may be taken (by hand).
struct Desk {
    tarnwick::MonitorSet current;
    tarnwick::DeskReach reach;
};

// How each placement's name stands to a title, names compared without the blanks at their ends:
// the title's placement name itself, a name with "*" that the title fits, or neither. An untitled
// window fits none, and a name longer than a title can be matches nothing. For storing, where a
// name is asked for exactly, only the same name counts.
enum class Fit { exact, pattern, none };
enum class Naming { title, exactName };

// The placement names of the list, in its order: made once for the many walks after each change.
std::vector<std::string> placementNames(const PlacementStore& store)
{
    std::vector<std::string> names;
    for (const Placement& p : store)
        names.push_back(tarnwick::placementName(p.name));
    return names;
}

std::vector<Fit> nameFits(const std::vector<std::string>& storedNames, const std::string& title,
                          Naming naming = Naming::title)
{
    const std::string name = tarnwick::placementName(title);
    const bool untitled = naming == Naming::title && (name.empty() || name.size() > tarnwick::titleByteLimit);
    std::vector<Fit> fits;
    for (const std::string& stored : storedNames) {
        if (untitled)
            fits.push_back(Fit::none);
        else if (stored == name)
            fits.push_back(Fit::exact);
        else if (naming == Naming::title && stored.find('*') != std::string::npos &&
                 stored.size() <= tarnwick::titleByteLimit && globFits(stored.c_str(), name.c_str()))
            fits.push_back(Fit::pattern);
        else
            fits.push_back(Fit::none);
    }
    return fits;
}

// The rule, walked once over the list: of the placements whose name fits and whose program fits,
// the oldest of least rank, by monitor set (when `desk` is given: the current set's, every set's,
// then by hand another's), then the exact name before a name with "*", then the preferred before
// the rest.
std::optional<std::size_t> walkFor(const PlacementStore& store, const std::vector<Fit>& fits,
                                   const std::optional<Desk>& desk = std::nullopt, const Whose& whose = {})
{
    const bool prefers = !whose.program.empty() || !whose.preferred.empty();
    std::optional<std::size_t> best;
    int bestRank = 0;
    for (std::size_t i = 0; i < store.size(); ++i) {
        const Placement& p = store[i];
        if (fits[i] == Fit::none)
            continue;
        int rank = fits[i] == Fit::exact ? 0 : 2;
        if (!p.program.empty() && !whose.program.empty() && !tarnwick::sameProgram(p.program, whose.program))
            continue;
        if (prefers && !(whose.preferred.empty() ? p.program.empty()
                                                 : tarnwick::sameProgram(p.program, whose.preferred)))
            rank += 1;
        if (desk) {
            const tarnwick::DeskMatch match = tarnwick::matchDesk(p.desk, desk->current);
            if (match == tarnwick::DeskMatch::every)
                rank += 4;
            if (match == tarnwick::DeskMatch::other) {
                if (desk->reach == tarnwick::DeskReach::presentSet)
                    continue;
                rank += 8;
            }
        }
        if (!best || rank < bestRank) {
            best = i;
            bestRank = rank;
        }
    }
    return best;
}

TEST(PlacementName, IsOneLineWithoutBlanksAtItsEnds)
{
    struct Case {
        std::string text, name;
    };
    const Case cases[] = {
        {"Editor", "Editor"},
        {"  Spaced", "Spaced"},
        {"\tTabbed\t ", "Tabbed"},
        {"Two\r\nLines", "Two  Lines"},
        {"Line1\r\nLine2\nLine3\rEnd", "Line1  Line2 Line3 End"},
        {"\r\nWrapped\r\n", "Wrapped"},
        {"Inner  \t spaces", "Inner  \t spaces"},
        {" \t\r\n", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.name, tarnwick::placementName(c.text)) << "from \"" << c.text << "\"";
}

TEST(PlacementStore, FindsAsTheRuleSaysThroughAddsRemovalsAndNewRectangles)
{
    const tarnwick::MonitorSet laptop = tarnwick::makeMonitorSet({{0, 0, 1920, 1080}}, 0);
    const tarnwick::MonitorSet docked =
        tarnwick::makeMonitorSet({{0, 0, 1920, 1080}, {1920, 0, 3600, 1050}}, 0);
    // Every set, the laptop's, the docked one's, and a value nobody can read.
    const std::vector<tarnwick::PlacementDesk> desks = {
        {}, tarnwick::deskOf(laptop), tarnwick::deskOf(docked), tarnwick::deskFromText("garbage")};
    const std::string longPattern = "*" + std::string(tarnwick::titleByteLimit, 'a');
    const std::vector<std::string> names = {"Mail", "Editor", "Chat",      "",       "Two  lines", "*ail",
                                            "E*r",  "*",      "Editor \t", "*ail\t", longPattern};
    const std::vector<std::string> titles = {
        "Mail", "Editor", "Chat",  "",      "Two\r\nlines", " Mail\t",
        "mail", "Other",  "Email", "Eater", "*ail",         std::string(tarnwick::titleByteLimit, 'a')};
    // Most placements for any program; windows of none, of one that has placements and of one that
    // has them in other letters.
    const std::vector<std::string> programs = {"", "", "a.exe", "A.EXE", "b.exe"};
    std::vector<Whose> windows;
    for (const char* program : {"", "a.exe", "B.EXE"})
        windows.push_back({program, program});
    std::mt19937 random(20261214);
    PlacementStore store;
    for (int step = 0; step < 2000; ++step) {
        // Adds win slightly, so the list grows to a few dozen with many names repeated.
        const unsigned roll = random() % 100;
        if (store.empty() || roll < 55) {
            const long n = static_cast<long>(step);
            store.add({names[random() % names.size()],
                       {n, n, n + 10, n + 10},
                       desks[random() % desks.size()],
                       false,
                       programs[random() % programs.size()]});
        } else if (roll < 90) {
            store.removeAt(random() % (store.size() + 1)); // one past the end changes nothing
        } else if (roll < 95) {
            store.setRect(random() % store.size(), {1, 2, 3, 4});
        } else {
            store.setProgram(random() % store.size(), programs[random() % programs.size()]);
        }
        const std::vector<std::string> stored = placementNames(store);
        for (const std::string& title : titles) {
            const std::vector<Fit> fits = nameFits(stored, title);
            ASSERT_EQ(walkFor(store, fits), store.find(title)) << "step " << step << ", \"" << title << "\"";
            for (const auto& current : {laptop, docked}) {
                for (auto reach : {tarnwick::DeskReach::presentSet, tarnwick::DeskReach::anySet}) {
                    for (const Whose& window : windows)
                        ASSERT_EQ(
                            walkFor(store, fits, Desk{current, reach}, window),
                            findOnDesk(store, title, current, reach, tarnwick::windowOf(window.program)))
                            << "step " << step << ", \"" << title << "\" on "
                            << tarnwick::monitorSetText(current)
                            << (reach == tarnwick::DeskReach::anySet ? ", by hand" : "") << ", a window of \""
                            << window.program << "\"";
                }
            }
        }
        for (const std::string& name : names) {
            auto named = std::find_if(store.begin(), store.end(), [&](const Placement& p) {
                return tarnwick::placementName(p.name) == tarnwick::placementName(name);
            });
            const auto expected =
                named == store.end() ? std::nullopt : std::optional<std::size_t>(named - store.begin());
            ASSERT_EQ(expected, store.findNamed(name)) << "step " << step << ", named \"" << name << "\"";
            // What storing the name again on the laptop replaces: of its own set's, else every set's,
            // one the window's program fits, the kind stored (its program's or any program's) first.
            std::vector<Whose> storing = {{"", ""}};
            for (const char* program : {"a.exe", "B.EXE"}) {
                storing.push_back({program, program});
                storing.push_back({program, ""});
            }
            const std::vector<Fit> fits = nameFits(stored, name, Naming::exactName);
            for (const Whose& whose : storing) {
                ASSERT_EQ(walkFor(store, fits, Desk{laptop, tarnwick::DeskReach::presentSet}, whose),
                          tarnwick::findNamedOnDesk(store, name, laptop, tarnwick::DeskReach::presentSet,
                                                    {whose.program, whose.preferred}))
                    << "step " << step << ", named \"" << name
                    << "\" on the laptop, stored from a window of \"" << whose.program << "\" for "
                    << (whose.preferred.empty() ? "any program" : "its program");
            }
            std::vector<std::size_t> every;
            for (std::size_t i = 0; i < store.size(); ++i) {
                if (tarnwick::placementName(store[i].name) == tarnwick::placementName(name))
                    every.push_back(i);
            }
            ASSERT_EQ(every, store.positionsNamed(name))
                << "step " << step << ", all named \"" << name << "\"";
            // Several windows of the name share its placements of the laptop's set, then every set's.
            std::vector<std::size_t> shared;
            for (tarnwick::DeskMatch desk : {tarnwick::DeskMatch::current, tarnwick::DeskMatch::every}) {
                for (std::size_t i : every) {
                    if (tarnwick::matchDesk(store[i].desk, laptop) == desk)
                        shared.push_back(i);
                }
            }
            ASSERT_EQ(shared, tarnwick::positionsNamedOnDesk(store, name, laptop))
                << "step " << step << ", shared \"" << name << "\" on the laptop";
        }
    }
}

TEST(PlacementStore, ComparesNamesWithoutEndBlanksPrefersExactNamesAndIgnoresOverlongOnes)
{
    struct Case {
        const char* what;
        std::vector<std::string> names; // in store order
        std::string title;
        std::optional<std::size_t> found;
    };
    const std::string limit(tarnwick::titleByteLimit - 1, 'x');
    const Case cases[] = {
        {"a hand-edited name with a space at its end", {"Editor "}, "Editor", 0},
        {"and with a tab", {"Other", "Editor\t"}, "Editor", 1},
        {"a pattern with a blank at its end", {"* - Mail "}, "Inbox - Mail", 0},
        {"an exact name with * wins over an older pattern",
         {"* - Notepad++", "*notes.txt - Notepad++"},
         "*notes.txt - Notepad++",
         1},
        {"the older pattern still takes the saved title",
         {"* - Notepad++", "*notes.txt - Notepad++"},
         "notes.txt - Notepad++",
         0},
        {"a pattern of 128 bytes matches nothing", {"*" + limit + "y"}, limit + "y", std::nullopt},
        {"one of 127 bytes matches", {"*" + limit}, "a" + limit, 0},
        {"an over-long pattern leaves the next one to fit", {"x*" + limit, "x*"}, "x" + limit, 1},
    };
    for (const Case& c : cases) {
        PlacementStore store;
        for (const std::string& name : c.names)
            store.add({name, {}});
        EXPECT_EQ(c.found, store.find(c.title)) << c.what;
    }

    // Storing a name again finds the hand-edited line, so it is replaced rather than doubled.
    PlacementStore store;
    store.add({"Editor \t", {}});
    EXPECT_EQ(std::optional<std::size_t>(0), store.findNamed("Editor"));
    store.removeAt(0);
    EXPECT_EQ(std::nullopt, store.find("Editor")) << "a removed name finds nothing";
}

// A placement of `program` ("": any program) on `desk` (none: every set).
Placement of(const std::string& name, const std::string& program, tarnwick::PlacementDesk desk = {})
{
    return {name, {}, std::move(desk), false, program};
}

TEST(DeskFind, AWindowTakesItsOwnProgramsPlacementFirstAndNeverAnothers)
{
    const tarnwick::MonitorSet laptop = tarnwick::makeMonitorSet({{0, 0, 1920, 1080}}, 0);
    const tarnwick::PlacementDesk onLaptop = tarnwick::deskOf(laptop);
    const tarnwick::PlacementDesk docked =
        tarnwick::deskOf(tarnwick::makeMonitorSet({{0, 0, 1920, 1080}, {1920, 0, 3840, 1080}}, 0));
    const auto byHand = tarnwick::DeskReach::anySet;
    struct Case {
        const char* what;
        std::vector<Placement> placements; // in store order
        std::string title, program;
        std::optional<std::size_t> found;
        tarnwick::DeskReach reach = tarnwick::DeskReach::presentSet;
    };
    const Case cases[] = {
        {"its own program's before an older one for any program",
         {of("Report", ""), of("Report", "notepad.exe")},
         "Report",
         "NOTEPAD.EXE",
         1},
        {"another program's name never fits",
         {of("Report", "word.exe")},
         "Report",
         "notepad.exe",
         std::nullopt},
        {"nor its pattern, which leaves one for any program",
         {of("Rep*", "word.exe"), of("R*", "")},
         "Report",
         "notepad.exe",
         1},
        {"a window without a program takes the oldest, whoever's",
         {of("Report", "word.exe"), of("Report", ""), of("Report", "notepad.exe")},
         "Report",
         "",
         0},
        {"an exact name for any program before a pattern of its own program",
         {of("Rep*", "notepad.exe"), of("Report", "")},
         "Report",
         "notepad.exe",
         1},
        {"the current set's for any program before every set's of its own program",
         {of("Report", "notepad.exe"), of("Report", "", onLaptop)},
         "Report",
         "notepad.exe",
         1},
        {"another set's of its own program is not taken by itself",
         {of("Report", "notepad.exe", docked)},
         "Report",
         "notepad.exe",
         std::nullopt},
        {"by hand, another set's of its own program before one for any program",
         {of("Report", "", docked), of("Report", "notepad.exe", docked)},
         "Report",
         "notepad.exe",
         1,
         byHand},
        {"\"*\" of a program fits every window of it",
         {of("*", "notepad.exe")},
         "Anything",
         "Notepad.exe",
         0},
        {"and no other program's", {of("*", "notepad.exe")}, "Anything", "word.exe", std::nullopt},
        {"and a window without a program", {of("*", "notepad.exe")}, "Anything", "", 0},
    };
    for (const Case& c : cases) {
        PlacementStore store;
        for (const Placement& placement : c.placements)
            store.add(placement);
        EXPECT_EQ(c.found, findOnDesk(store, c.title, laptop, c.reach, tarnwick::windowOf(c.program)))
            << c.what;
    }

    // Storing for any program replaces one for any program, else the window's own program's; another
    // program's stays beside it.
    struct Stored {
        const char* what;
        std::vector<Placement> placements;
        std::optional<std::size_t> forAny, forItsOwn;
    };
    const Stored stored[] = {
        {"both kinds", {of("Report", "notepad.exe"), of("Report", "")}, 1, 0},
        {"its own program's only", {of("Report", "notepad.exe")}, 0, 0},
        {"one for any program only", {of("Report", "")}, 0, 0},
        {"another program's only", {of("Report", "word.exe")}, std::nullopt, std::nullopt},
        {"another program's before its own", {of("Report", "word.exe"), of("Report", "Notepad.EXE")}, 1, 1},
    };
    for (const Stored& c : stored) {
        PlacementStore store;
        for (const Placement& placement : c.placements)
            store.add(placement);
        EXPECT_EQ(c.forAny, findNamedOnDesk(store, "Report", laptop, tarnwick::DeskReach::presentSet,
                                            {"notepad.exe", ""}))
            << c.what << ", stored for any program";
        EXPECT_EQ(c.forItsOwn, findNamedOnDesk(store, "Report", laptop, tarnwick::DeskReach::presentSet,
                                               tarnwick::windowOf("notepad.exe")))
            << c.what << ", stored for its program";
    }
}

} // namespace

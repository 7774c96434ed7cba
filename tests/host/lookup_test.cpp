// The placement store against the plain rule it keeps (the oldest placement whose name is the
// title's placement name), through adds, removals and new rectangles; the names it makes; its
// lines in the settings table; and the set of windows put back, which must not grow without limit.
#include "app/placed_windows.h"
#include "settings/settings_table.h"
#include "stores/desk_find.h"
#include "stores/placement_index.h"
#include "stores/placement_store.h"
#include "stores/placement_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using tarnwick::PlacedWindows;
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

// The rule, walked over the list, names compared without the blanks at their ends: the first
// name that is the title's placement name, "*" or not; else the first name with "*" that the
// title fits; none for an untitled window, and never a name longer than a title can be. Only
// placements whose desk is `desk` count, when it is given.
std::optional<std::size_t> walkFor(const PlacementStore& store, const std::string& title,
                                   const tarnwick::MonitorSet& current = {},
                                   std::optional<tarnwick::DeskMatch> desk = std::nullopt)
{
    const std::string name = tarnwick::placementName(title);
    if (name.empty() || name.size() > tarnwick::titleByteLimit)
        return std::nullopt;
    auto onDesk = [&](const Placement& p) { return !desk || tarnwick::matchDesk(p.desk, current) == *desk; };
    auto found = std::find_if(store.begin(), store.end(), [&](const Placement& p) {
        return tarnwick::placementName(p.name) == name && onDesk(p);
    });
    if (found == store.end())
        found = std::find_if(store.begin(), store.end(), [&](const Placement& p) {
            const std::string stored = tarnwick::placementName(p.name);
            return stored.find('*') != std::string::npos && stored.size() <= tarnwick::titleByteLimit &&
                   globFits(stored.c_str(), name.c_str()) && onDesk(p);
        });
    if (found == store.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - store.begin());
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

// With monitor sets: the walk within the current set, then every set, then (by hand) the others.
std::optional<std::size_t> walkOnDesk(const PlacementStore& store, const std::string& title,
                                      const tarnwick::MonitorSet& current, tarnwick::DeskReach reach)
{
    using tarnwick::DeskMatch;
    for (DeskMatch desk : {DeskMatch::current, DeskMatch::every, DeskMatch::other}) {
        if (desk == DeskMatch::other && reach == tarnwick::DeskReach::presentSet)
            break;
        if (auto found = walkFor(store, title, current, desk))
            return found;
    }
    return std::nullopt;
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
    std::mt19937 random(20261214);
    PlacementStore store;
    for (int step = 0; step < 2000; ++step) {
        // Adds win slightly, so the list grows to a few dozen with many names repeated.
        const unsigned roll = random() % 100;
        if (store.empty() || roll < 55) {
            const long n = static_cast<long>(step);
            store.add(
                {names[random() % names.size()], {n, n, n + 10, n + 10}, desks[random() % desks.size()]});
        } else if (roll < 90) {
            store.removeAt(random() % (store.size() + 1)); // one past the end changes nothing
        } else {
            store.setRect(random() % store.size(), {1, 2, 3, 4});
        }
        for (const std::string& title : titles) {
            ASSERT_EQ(walkFor(store, title), store.find(title)) << "step " << step << ", \"" << title << "\"";
            for (const auto& current : {laptop, docked}) {
                for (auto reach : {tarnwick::DeskReach::presentSet, tarnwick::DeskReach::anySet})
                    ASSERT_EQ(walkOnDesk(store, title, current, reach),
                              findOnDesk(store, title, current, reach))
                        << "step " << step << ", \"" << title << "\" on " << tarnwick::monitorSetText(current)
                        << (reach == tarnwick::DeskReach::anySet ? ", by hand" : "");
            }
        }
        for (const std::string& name : names) {
            auto named = std::find_if(store.begin(), store.end(), [&](const Placement& p) {
                return tarnwick::placementName(p.name) == tarnwick::placementName(name);
            });
            const auto expected =
                named == store.end() ? std::nullopt : std::optional<std::size_t>(named - store.begin());
            ASSERT_EQ(expected, store.findNamed(name)) << "step " << step << ", named \"" << name << "\"";
            // What storing the name again on the laptop asks about: its own set's, else every set's.
            auto onLaptop = [&](tarnwick::DeskMatch desk) {
                return std::find_if(store.begin(), store.end(), [&](const Placement& p) {
                    return tarnwick::placementName(p.name) == tarnwick::placementName(name) &&
                           tarnwick::matchDesk(p.desk, laptop) == desk;
                });
            };
            auto same = onLaptop(tarnwick::DeskMatch::current);
            if (same == store.end())
                same = onLaptop(tarnwick::DeskMatch::every);
            const auto expectedSame =
                same == store.end() ? std::nullopt : std::optional<std::size_t>(same - store.begin());
            ASSERT_EQ(expectedSame, tarnwick::findNamedOnDesk(store, name, laptop))
                << "step " << step << ", named \"" << name << "\" on the laptop";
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

TEST(PlacementTable, PlacementsGoIntoTheTableAndComeBackAsTheyWere)
{
    tarnwick::SettingsTable table;
    table.add("other", "kept");
    PlacementStore store;
    store.add({"Editor", {10, 20, 810, 620}});
    store.add({"Negative", {-1920, -5, -10, 1075}});
    store.add({"Editor", {0, 0, 1, 1}});
    tarnwick::writePlacements(table, store);
    EXPECT_EQ(3u, table.count("name"));
    EXPECT_EQ(1u, table.count("other")) << "other lines stay";

    PlacementStore loaded;
    loaded.add({"stale", {}});
    tarnwick::readPlacements(table, loaded);
    ASSERT_EQ(store.size(), loaded.size());
    for (std::size_t i = 0; i < store.size(); ++i) {
        EXPECT_EQ(store[i].name, loaded[i].name) << "placement " << i;
        EXPECT_EQ(store[i].rect.left, loaded[i].rect.left) << "placement " << i;
        EXPECT_EQ(store[i].rect.bottom, loaded[i].rect.bottom) << "placement " << i;
    }
    EXPECT_EQ(std::optional<std::size_t>(0), loaded.find("Editor"))
        << "the oldest of a name, indexed on load";

    // A name whose corners are missing or unreadable (a file edited by hand) sits at (0,0).
    tarnwick::SettingsTable partial;
    partial.add("name", "Only a name");
    partial.add("tl", "(five,6)");
    tarnwick::readPlacements(partial, loaded);
    ASSERT_EQ(1u, loaded.size());
    EXPECT_EQ(0, loaded[0].rect.left);
    EXPECT_EQ(0, loaded[0].rect.right);
}

// Windows are numbers here; the live ones are in a set, and every question about one is counted.
std::set<std::uintptr_t> live;
int asked = 0;

bool isAlive(void* window)
{
    ++asked;
    return live.count(reinterpret_cast<std::uintptr_t>(window)) != 0;
}

void* window(std::uintptr_t number)
{
    return reinterpret_cast<void*>(number);
}

TEST(PlacedWindows, DropTheWindowsThatAreGoneOnceTheSetHasGrownPastItsBound)
{
    PlacedWindows placed;
    live.clear();
    asked = 0;
    // Placed windows that then close, past the bound.
    const std::uintptr_t many = tarnwick::placedWindowsBound + 1;
    for (std::uintptr_t i = 1; i <= many; ++i)
        tarnwick::rememberPlaced(placed, window(i));
    live = {1, 2, 3};
    EXPECT_TRUE(tarnwick::wasPlaced(placed, window(2), isAlive));
    EXPECT_EQ(3u, placed.windows.size()) << "the windows that are gone are dropped";
    EXPECT_EQ(static_cast<int>(many), asked) << "each window is asked about once";
    EXPECT_FALSE(tarnwick::wasPlaced(placed, window(many), isAlive));

    // Under the bound, nothing is asked.
    asked = 0;
    tarnwick::rememberPlaced(placed, window(many + 1));
    EXPECT_FALSE(tarnwick::wasPlaced(placed, window(many + 2), isAlive));
    EXPECT_EQ(0, asked);

    // Live windows past the bound raise it: the next consultations ask nothing.
    for (std::uintptr_t i = 1000; i < 1000 + 2 * many; ++i) {
        live.insert(i);
        tarnwick::rememberPlaced(placed, window(i));
    }
    tarnwick::wasPlaced(placed, window(1000), isAlive);
    const std::size_t kept = placed.windows.size();
    EXPECT_EQ(3 + 2 * many, kept) << "live windows stay; the one of " << many + 1 << " is gone";
    asked = 0;
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE(tarnwick::wasPlaced(placed, window(1001), isAlive));
    EXPECT_EQ(0, asked) << "the bound grew with the live windows";

    // A window created with a handle that was put back before is a new window.
    tarnwick::forgetPlaced(placed, window(1001));
    EXPECT_FALSE(tarnwick::wasPlaced(placed, window(1001), isAlive));
}

} // namespace

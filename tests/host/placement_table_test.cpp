// A placement's monitor set, maximized mark and program in the settings file: the lines that name
// their placement, what an older version's edits leave of them, and the files of 1.2 and 1.3.
#include "settings/settings_table.h"
#include "stores/placement_lines.h"
#include "stores/placement_table.h"
#include "support/settings_entries.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace {

using tarnwick::DeskMatch;
using tarnwick::MonitorSet;
using tarnwick::Placement;
using tarnwick::PlacementStore;
using tarnwick::SettingsTable;
using tarnwick::test::Entries;

// The two desks that every stored set is compared with. The laptop's only monitor is also the
// first one of the docked set, yet the tests expect each set to match its own desk alone, so
// sharing a monitor is not enough for a match.
const MonitorSet laptop = tarnwick::makeMonitorSet({{0, 0, 1920, 1080}}, 0);
// The second monitor begins at x = 1920, where the first one ends, and is 3600 - 1920 = 1680 wide.
const MonitorSet docked = tarnwick::makeMonitorSet({{0, 0, 1920, 1080}, {1920, 0, 3600, 1050}}, 0);

// Checks both directions against one text: writing a line must give exactly this text, and reading
// the text must give back the same placement and value.
TEST(PlacementLines, TheLineNamesItsPlacementAndReadsBackAsWritten)
{
    struct Case {
        const char* what;
        tarnwick::PlacementLine line;
        const char* text;
    };
    // A quote inside a name is written twice, so the name Say "hi" becomes "Say ""hi""" between
    // its outer quotes. The name that imitates a corner, " (3,3) ", comes out with three quotes at
    // each end: one that delimits and two that stand for one, so a reader must not stop at the
    // first quote it meets. With an empty value the line ends at the closing quote, without a
    // trailing blank.
    const Case cases[] = {
        {"plain", {{{10, 20}, {810, 620}, "Editor"}, "yes"}, "(10,20) (810,620) \"Editor\" yes"},
        {"quotes doubled", {{{-5, 0}, {5, 9}, "Say \"hi\""}, "v"}, "(-5,0) (5,9) \"Say \"\"hi\"\"\" v"},
        {"empty name and value", {{{0, 0}, {0, 0}, ""}, ""}, "(0,0) (0,0) \"\""},
        {"a name like the form",
         {{{1, 1}, {2, 2}, "\" (3,3) \""}, "x y"},
         "(1,1) (2,2) \"\"\" (3,3) \"\"\" x y"},
        {"blanks and bytes kept",
         {{{1, 1}, {2, 2}, " a\tb "}, "(0,0)-(9,9) primary; z"},
         "(1,1) (2,2) \" a\tb \" (0,0)-(9,9) primary; z"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.text, tarnwick::placementLineText(c.line)) << c.what;
        const auto read = tarnwick::readPlacementLine(c.text);
        // This has to be an ASSERT, since read is dereferenced right below and holds nothing when
        // the text was refused.
        ASSERT_TRUE(read) << c.what;
        EXPECT_EQ(c.line.placement, read->placement) << c.what;
        EXPECT_EQ(c.line.value, read->value) << c.what;
    }
    // Each text breaks one part of the form: no name, a name without quotes, a name never closed,
    // no blank between the corners or before the value, a blank inside a corner, a number too
    // large for 32 bits (99999999999 is more than 2147483647), or a semicolon for the comma. Such
    // a line is refused whole, not read in part.
    for (const char* bad :
         {"", "(1,2) (3,4)", "(1,2) (3,4) Editor", "(1,2) (3,4) \"Editor", "(1,2)(3,4) \"E\"",
          "(1,2) (3,4) \"E\"yes", "( 1,2) (3,4) \"E\"", "(1,2) (3,99999999999) \"E\"", "(1;2) (3,4) \"E\""})
        EXPECT_FALSE(tarnwick::readPlacementLine(bad)) << "read: " << bad;
}

TEST(PlacementTable, PlacementsGoIntoTheTableAndComeBackAsTheyWere)
{
    tarnwick::SettingsTable table;
    // A line that belongs to no placement, to show that writing replaces only the placements' own
    // keys.
    table.add("other", "kept");
    PlacementStore store;
    store.add({"Editor", {10, 20, 810, 620}});
    store.add({"Negative", {-1920, -5, -10, 1075}});
    // The same name a second time: the store keeps both, and both are written, which makes the
    // count of names below 3 and not 2.
    store.add({"Editor", {0, 0, 1, 1}});
    tarnwick::writePlacements(table, store);
    EXPECT_EQ(3u, table.count("name"));
    EXPECT_EQ(1u, table.count("other")) << "other lines stay";

    PlacementStore loaded;
    // Reading must replace what the store held. If it appended, the size below would be 4 against
    // 3.
    loaded.add({"stale", {}});
    tarnwick::readPlacements(table, loaded);
    // The loop indexes both stores with one i, so the test must stop here when the sizes differ.
    ASSERT_EQ(store.size(), loaded.size());
    for (std::size_t i = 0; i < store.size(); ++i) {
        EXPECT_EQ(store[i].name, loaded[i].name) << "placement " << i;
        // left is written in the tl line and bottom in the br line, so these two checks cover one
        // number of each corner.
        EXPECT_EQ(store[i].rect.left, loaded[i].rect.left) << "placement " << i;
        EXPECT_EQ(store[i].rect.bottom, loaded[i].rect.bottom) << "placement " << i;
    }
    EXPECT_EQ(std::optional<std::size_t>(0), loaded.find("Editor"))
        << "the oldest of a name, indexed on load";

    // A name whose corners are missing or unreadable (a file edited by hand) sits at (0,0).
    tarnwick::SettingsTable partial;
    // There is no br line at all, and the tl line has a word where a number belongs. The placement
    // must still be loaded, because dropping it would lose a name the user can see in the file.
    partial.add("name", "Only a name");
    partial.add("tl", "(five,6)");
    tarnwick::readPlacements(partial, loaded);
    // The store still held three placements from the check above, so a size of 1 also shows that
    // they were replaced.
    ASSERT_EQ(1u, loaded.size());
    EXPECT_EQ(0, loaded[0].rect.left);
    EXPECT_EQ(0, loaded[0].rect.right);
}

// What Tarnwick 1.2 does to a file when it removes the placement at `removed` (none: it removes
// nothing) and stores `added` (when it has a name): it reads the name, tl and br lines by their
// order, keeps every other line as it stands, and writes its list back.
void editAsOlderVersion(SettingsTable& table, std::size_t removed, const Placement* added)
{
    // Three lists in the order of the keys below: kept[0] holds names, kept[1] top left corners
    // and kept[2] bottom right corners.
    std::vector<std::vector<std::string>> kept;
    for (const char* key : {"name", "tl", "br"}) {
        kept.emplace_back();
        // i counts the lines of this key only, so the same index drops the name and both corners
        // of one placement. An index past the last line, such as 99, drops nothing.
        for (std::size_t i = 0; i < table.count(key); ++i)
            if (i != removed)
                kept.back().push_back(table.valueAt(key, static_cast<std::int32_t>(i)));
        // Erased only after all its values were copied, and so that the loop at the end writes the
        // list afresh instead of doubling it.
        table.eraseKey(key);
    }
    if (added) {
        kept[0].push_back(added->name);
        kept[1].push_back(tarnwick::pointText(
            {static_cast<std::int32_t>(added->rect.left), static_cast<std::int32_t>(added->rect.top)}));
        kept[2].push_back(tarnwick::pointText(
            {static_cast<std::int32_t>(added->rect.right), static_cast<std::int32_t>(added->rect.bottom)}));
    }
    // The count of names rules all three lists, so the table must come in with as many tl and br
    // lines as names. Lines such as monitorsof stay untouched, and may now name a placement that
    // is gone.
    for (std::size_t i = 0; i < kept[0].size(); ++i) {
        table.add("name", kept[0][i]);
        table.add("tl", kept[1][i]);
        table.add("br", kept[2][i]);
    }
}

// What a loaded placement says, in a form that is easy to list in a test. Its desk is reduced to
// how it matches the two sets above: every for both means that it names no set, while current for
// one and other for the other means that it belongs to one of them.
struct Loaded {
    std::string name;
    DeskMatch onLaptop;
    DeskMatch docked;
    bool maximized;
    // Empty by default, so that expected rows may leave the program out when there is none.
    std::string program = {};
};

// Reads the table into a fresh store and keeps the placements in the store's order, which
// expectLoaded compares index by index.
std::vector<Loaded> load(const SettingsTable& table)
{
    PlacementStore store;
    tarnwick::readPlacements(table, store);
    std::vector<Loaded> loaded;
    for (const Placement& p : store)
        loaded.push_back(
            {p.name, matchDesk(p.desk, laptop), matchDesk(p.desk, docked), p.maximized, p.program});
    return loaded;
}

// Compares count, order and all fields of what the table loads as. The ASSERT leaves only this
// helper, so a caller's loop goes on to its next case after a wrong count.
void expectLoaded(const std::vector<Loaded>& expected, const SettingsTable& table, const char* what)
{
    const std::vector<Loaded> loaded = load(table);
    ASSERT_EQ(expected.size(), loaded.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(expected[i].name, loaded[i].name) << what << ", placement " << i;
        EXPECT_EQ(expected[i].onLaptop, loaded[i].onLaptop)
            << what << ", " << loaded[i].name << " on the laptop";
        EXPECT_EQ(expected[i].docked, loaded[i].docked) << what << ", " << loaded[i].name << " docked";
        EXPECT_EQ(expected[i].maximized, loaded[i].maximized)
            << what << ", " << loaded[i].name << " maximized";
        EXPECT_EQ(expected[i].program, loaded[i].program) << what << ", " << loaded[i].name << "'s program";
    }
}

// Four placements with different things to say: Mail has a set, the mark and a program, Chat and
// Side have a set only, and Notes has a program only. No two share name and corners, so each line
// can name its placement without doubt.
PlacementStore desk()
{
    PlacementStore store;
    store.add({"Mail", {0, 0, 640, 480}, tarnwick::deskOf(docked), true, "mail.exe"});
    store.add({"Chat", {10, 10, 400, 300}, tarnwick::deskOf(laptop)});
    store.add({"Notes", {5, 5, 50, 50}, {}, false, "Блокнот.exe"}); // a program and nothing else
    store.add({"Side", {1920, 0, 2500, 900}, tarnwick::deskOf(docked)});
    return store;
}

TEST(PlacementTable, AnOlderVersionsEditsGiveNoPlacementAnothersSetMarkOrProgram)
{
    const auto every = DeskMatch::every, current = DeskMatch::current, other = DeskMatch::other;
    // It shares its name with Chat in desk() but not its corners, (0,0) (300,300) against (10,10)
    // (400,300). It must therefore come back without Chat's set: the name alone does not identify
    // a placement.
    const Placement stored{"Chat", {0, 0, 300, 300}};
    struct Case {
        const char* what;
        // 99 is past the four placements, so nothing is removed.
        std::size_t removed;
        const Placement* added;
        std::vector<Loaded> expected;
    };
    // With the first one removed, Chat moves to index 0 while Mail's lines are still in the file;
    // read by order, Chat would get Mail's docked set, mark and program. With one removed and one
    // stored there are four placements again, so comparing counts could not reveal the edit. Only
    // lines that name their placement get this case right.
    const Case cases[] = {
        {"as written",
         99,
         nullptr,
         {{"Mail", other, current, true, "mail.exe"},
          {"Chat", current, other, false},
          {"Notes", every, every, false, "Блокнот.exe"},
          {"Side", other, current, false}}},
        {"the first removed",
         0,
         nullptr,
         {{"Chat", current, other, false},
          {"Notes", every, every, false, "Блокнот.exe"},
          {"Side", other, current, false}}},
        {"one stored",
         99,
         &stored,
         {{"Mail", other, current, true, "mail.exe"},
          {"Chat", current, other, false},
          {"Notes", every, every, false, "Блокнот.exe"},
          {"Side", other, current, false},
          {"Chat", every, every, false}}},
        {"one removed and one stored",
         1,
         &stored,
         {{"Mail", other, current, true, "mail.exe"},
          {"Notes", every, every, false, "Блокнот.exe"},
          {"Side", other, current, false},
          {"Chat", every, every, false}}},
    };
    for (const Case& c : cases) {
        // A new table for each case, since the edit changes it in place.
        SettingsTable table;
        tarnwick::writePlacements(table, desk());
        editAsOlderVersion(table, c.removed, c.added);
        expectLoaded(c.expected, table, c.what);
    }
}

// Placements with the same name and corners cannot be told apart by the lines that name them.
// Their lines are given out in order among themselves, and only while there are as many lines as
// look-alikes.
TEST(PlacementTable, LookAlikesKeepTheirOwnUntilOneIsRemovedElsewhere)
{
    PlacementStore store;
    store.add({"Twin", {0, 0, 400, 300}, tarnwick::deskOf(docked), true, "a.exe"});
    // This one has nothing to say but still gets a line under each key. Without it there would be
    // two lines for three look-alikes, and the third one's values could not be assigned.
    store.add({"Twin", {0, 0, 400, 300}});
    store.add({"Twin", {0, 0, 400, 300}, tarnwick::deskOf(laptop), false, "b.exe"});
    SettingsTable table;
    tarnwick::writePlacements(table, store);
    EXPECT_EQ(3u, table.count("monitorsof")) << "a line for each look-alike, so that they line up";
    EXPECT_EQ(3u, table.count("maximizedof"));
    EXPECT_EQ(3u, table.count("programof"));
    const auto every = DeskMatch::every, current = DeskMatch::current, other = DeskMatch::other;
    expectLoaded({{"Twin", other, current, true, "a.exe"},
                  {"Twin", every, every, false},
                  {"Twin", current, other, false, "b.exe"}},
                 table, "as written");
    // A copy, because the edit below changes table and the last part needs the file as first
    // written.
    const SettingsTable written = table;

    // Three lines are left for two look-alikes. Giving them out in order would hand the docked
    // set, the mark and a.exe to a placement that never had them, so none is given.
    editAsOlderVersion(table, 0, nullptr);
    expectLoaded({{"Twin", every, every, false}, {"Twin", every, every, false}}, table,
                 "which of the look-alikes went cannot be told");

    // Now there are three lines for four look-alikes, and again all of them go without.
    table = written;
    const Placement another{"Twin", {0, 0, 400, 300}};
    editAsOlderVersion(table, 99, &another);
    expectLoaded({{"Twin", every, every, false},
                  {"Twin", every, every, false},
                  {"Twin", every, every, false},
                  {"Twin", every, every, false}},
                 table, "nor which of them came after");
}

TEST(PlacementTable, AFileWithoutSetsMarksOrProgramsIsSavedAsOneWithoutThoseLines)
{
    PlacementStore store;
    store.add({"Editor", {10, 20, 810, 620}});
    // A desk read from blank text names no set, so it must not cause a monitorsof line.
    store.add({"Mail", {0, 0, 640, 480}, tarnwick::deskFromText("  ")});
    SettingsTable table;
    // Lines by order, as 1.3 writes them. They are missing from the expected entries, so writing
    // has to remove them as well.
    table.add("monitors", "");
    table.add("monitors", "");
    tarnwick::writePlacements(table, store);
    // Grouped by key, and within a key in the order of the placements: Editor's corner (810,620)
    // comes before Mail's (640,480).
    const Entries expected = {{"br", "(810,620)"}, {"br", "(640,480)"}, {"name", "Editor"},
                              {"name", "Mail"},    {"tl", "(10,20)"},   {"tl", "(0,0)"}};
    EXPECT_EQ(expected, tarnwick::test::entries(table));

    // Index 1 is Mail. Editor has no look-alike and nothing to say, so it gets no line, unlike the
    // silent twin in the test above.
    store.setMaximized(1, true);
    tarnwick::writePlacements(table, store);
    const Entries marked = {
        {"br", "(810,620)"}, {"br", "(640,480)"}, {"maximizedof", "(0,0) (640,480) \"Mail\" yes"},
        {"name", "Editor"},  {"name", "Mail"},    {"tl", "(10,20)"},
        {"tl", "(0,0)"}};
    EXPECT_EQ(marked, tarnwick::test::entries(table)) << "only the placement it says something of";

    // The same table is written a third time, so the maximizedof line of the previous write must
    // go now that no placement has the mark.
    store.setMaximized(1, false);
    store.setProgram(0, "pad.exe");
    tarnwick::writePlacements(table, store);
    const Entries ofProgram = {{"br", "(810,620)"},
                               {"br", "(640,480)"},
                               {"name", "Editor"},
                               {"name", "Mail"},
                               {"programof", "(10,20) (810,620) \"Editor\" pad.exe"},
                               {"tl", "(10,20)"},
                               {"tl", "(0,0)"}};
    EXPECT_EQ(ofProgram, tarnwick::test::entries(table)) << "a program, and no mark left over";
}

// Names and programs with quotes, blanks and letters outside ASCII, checked first as the lines in
// the file and then as what is loaded from them.
TEST(PlacementTable, ProgramsOfAnyNameComeBackAsWritten)
{
    PlacementStore store;
    store.add({"Say \"hi\"", {0, 0, 10, 10}, {}, false, "chat.exe"});
    store.add({"Résumé", {0, 0, 20, 20}, {}, false, "Текст Pro.exe"}); // UTF-8, with a space
    store.add({"Plain", {0, 0, 30, 30}});
    store.add({"Twin", {0, 0, 40, 40}, {}, false, "pad.exe"});
    store.add({"Twin", {0, 0, 40, 40}}); // for any program, beside a look-alike that has one
    SettingsTable table;
    tarnwick::writePlacements(table, store);
    // Plain has no line, as it has neither a program nor a look-alike. The second Twin has one
    // that ends after its name: two lines for two look-alikes, so that pad.exe goes to the first
    // alone.
    const Entries expected = {{"programof", "(0,0) (10,10) \"Say \"\"hi\"\"\" chat.exe"},
                              {"programof", "(0,0) (20,20) \"Résumé\" Текст Pro.exe"},
                              {"programof", "(0,0) (40,40) \"Twin\" pad.exe"},
                              {"programof", "(0,0) (40,40) \"Twin\""}};
    Entries lines;
    // The other keys are left out of the comparison; the programof lines keep their order.
    for (const auto& entry : tarnwick::test::entries(table)) {
        if (entry.first == "programof")
            lines.push_back(entry);
    }
    EXPECT_EQ(expected, lines);
    const auto every = DeskMatch::every;
    expectLoaded({{"Say \"hi\"", every, every, false, "chat.exe"},
                  {"Résumé", every, every, false, "Текст Pro.exe"},
                  {"Plain", every, every, false},
                  {"Twin", every, every, false, "pad.exe"},
                  {"Twin", every, every, false}},
                 table, "read back");
}

// Sets and marks of 1.3's lines, which go by their order.
SettingsTable fileOfVersion13(const std::vector<std::string>& monitors,
                              const std::vector<std::string>& maximized)
{
    // Three placements with the same corners and different names. The lines passed in are read by
    // order only when there are three of them.
    SettingsTable table;
    for (const char* name : {"A", "B", "C"}) {
        table.add("name", name);
        table.add("tl", "(0,0)");
        table.add("br", "(10,10)");
    }
    for (const std::string& line : monitors)
        table.add("monitors", line);
    for (const std::string& line : maximized)
        table.add("maximized", line);
    table.add("menukey", "yes"); // a key after them that a walk past their own lines would read
    return table;
}

// A line by order carries no name, so the count is the only sign that the lines still fit the
// placements. When it differs, no line of that key is used; sets and marks are counted separately.
TEST(PlacementTable, LinesByOrderAreReadOnlyWhileTheyLineUp)
{
    const std::string laptopText = monitorSetText(laptop);
    const auto every = DeskMatch::every, current = DeskMatch::current, other = DeskMatch::other;
    struct Case {
        const char* what;
        std::vector<std::string> monitors, maximized;
        std::vector<Loaded> expected;
    };
    // In the file of 1.3 an empty set means any desk, a set that cannot be read matches neither
    // desk, "YES " counts as yes despite its capitals and blank, and any word like "maybe" counts
    // as no. Four lines or two for three placements are ignored altogether. In the last case the
    // three sets are used and the single mark is not.
    const Case cases[] = {
        {"a file of 1.2",
         {},
         {},
         {{"A", every, every, false}, {"B", every, every, false}, {"C", every, every, false}}},
        {"a file of 1.3",
         {"", laptopText, "garbage"},
         {"no", "YES ", "maybe"},
         {{"A", every, every, false}, {"B", current, other, true}, {"C", other, other, false}}},
        {"1.2 removed a placement",
         {"", laptopText, "", ""},
         {"yes", "no", "no", "no"},
         {{"A", every, every, false}, {"B", every, every, false}, {"C", every, every, false}}},
        {"1.2 stored a placement",
         {laptopText, laptopText},
         {"yes", "yes"},
         {{"A", every, every, false}, {"B", every, every, false}, {"C", every, every, false}}},
        {"sets line up, marks do not",
         {laptopText, "", ""},
         {"yes"},
         {{"A", current, other, false}, {"B", every, every, false}, {"C", every, every, false}}},
    };
    for (const Case& c : cases)
        expectLoaded(c.expected, fileOfVersion13(c.monitors, c.maximized), c.what);
}

// Lines that name their placement take precedence even where the lines by order line up.
TEST(PlacementTable, LinesByOrderBesideLinesThatNameTheirPlacementAreNotRead)
{
    // Written by this version, then saved by 1.3, which writes its lines by order beside them.
    SettingsTable table;
    tarnwick::writePlacements(table, desk());
    // Four lines for the four placements of desk(), so their count alone would let them be read.
    // All would then be maximized and on the laptop, which the expected rows rule out.
    for (std::size_t i = 0; i < 4; ++i) {
        table.add("monitors", monitorSetText(laptop));
        table.add("maximized", "yes");
    }
    const auto every = DeskMatch::every, current = DeskMatch::current, other = DeskMatch::other;
    expectLoaded({{"Mail", other, current, true, "mail.exe"},
                  {"Chat", current, other, false},
                  {"Notes", every, every, false, "Блокнот.exe"},
                  {"Side", other, current, false}},
                 table, "a file of this version saved by 1.3");

    // Written over the table that 1.3 saved, which still holds its four monitors and four
    // maximized lines.
    tarnwick::writePlacements(table, desk());
    EXPECT_EQ(0u, table.count("monitors")) << "the lines by order are not written again";
    EXPECT_EQ(0u, table.count("maximized"));

    // Where programs alone name their placement, 1.3's lines beside them are not read either.
    SettingsTable programs = fileOfVersion13({"", monitorSetText(laptop), ""}, {"no", "yes", "no"});
    // One programof line is enough to turn off both keys by order. Without it, B would load as in
    // the file of 1.3 above: on the laptop and maximized.
    programs.add("programof", "(0,0) (10,10) \"B\" pad.exe");
    expectLoaded(
        {{"A", every, every, false}, {"B", every, every, false, "pad.exe"}, {"C", every, every, false}},
        programs, "a file of this version with programs only, saved by 1.3");
}

} // namespace

// The monitor set: its text in the settings file read and written (any order of the monitors, one
// primary, nothing a person may have typed wrong taken as a set), and its line beside each
// placement's name, from files that have it, lack it, or hold it garbled.
#include "settings/settings_table.h"
#include "stores/monitor_set.h"
#include "stores/placement_store.h"
#include "stores/placement_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using tarnwick::MonitorSet;
using tarnwick::readMonitorSet;

// Edges go left, top, right, bottom, and the second argument is the index of the primary in the
// list, so this one monitor is its own primary.
const MonitorSet laptop = tarnwick::makeMonitorSet({{0, 0, 1920, 1080}}, 0);
// Listed by the system with the primary second.
const MonitorSet docked = tarnwick::makeMonitorSet({{-1680, 0, 0, 1050}, {0, 0, 1920, 1080}}, 1);

// Writing is checked on its own first; then each text is read and compared with the expected set.
// Texts that differ in order, spacing or case must give equal sets.
TEST(MonitorSet, IsWrittenPrimaryFirstAndReadsBackInAnyOrder)
{
    EXPECT_EQ("(0,0)-(1920,1080) primary", tarnwick::monitorSetText(laptop));
    EXPECT_EQ("(0,0)-(1920,1080) primary; (-1680,0)-(0,1050)", tarnwick::monitorSetText(docked));
    // A set without monitors is written as nothing, and nothing does not read back as a set: the
    // empty text is among the refused ones further down.
    EXPECT_EQ("", tarnwick::monitorSetText({}));

    struct Case {
        const char* text;
        MonitorSet expected;
    };
    // The texts vary one thing at a time: the order, spaces inside and around the brackets, no
    // space before "primary", its case, a single ";" at the end. The last one uses the smallest
    // and largest 32-bit values, which must still be read.
    const Case cases[] = {
        {"(0,0)-(1920,1080) primary", laptop},
        {"(0,0)-(1920,1080) primary; (-1680,0)-(0,1050)", docked},
        {"(-1680,0)-(0,1050); (0,0)-(1920,1080) primary", docked},
        {"  ( -1680 , 0 ) - ( 0 , 1050 ) ;(0,0)-(1920,1080)primary  ", docked},
        {"(0,0)-(1920,1080) PRIMARY; (-1680,0)-(0,1050)", docked},
        {"(0,0)-(1920,1080) Primary; (-1680,0)-(0,1050);", docked},
        {"(0,0)-(1920,1080) primary ; ", laptop},
        {"(-2147483648,-2147483648)-(2147483647,2147483647) primary",
         tarnwick::makeMonitorSet({{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}}, 0)},
    };
    for (const Case& c : cases) {
        const auto read = readMonitorSet(c.text);
        // Stops the test here on a text that fails to read, since the lines below dereference the
        // result.
        ASSERT_TRUE(read.has_value()) << "\"" << c.text << "\"";
        // Comparing the written texts first makes a failure show both sets in words; the
        // comparison below then asks the sets' own equality, which the desk matching needs.
        EXPECT_EQ(tarnwick::monitorSetText(c.expected), tarnwick::monitorSetText(*read))
            << "\"" << c.text << "\"";
        EXPECT_TRUE(c.expected == *read) << "\"" << c.text << "\"";
    }

    // The same monitors with another primary are another desk.
    EXPECT_FALSE(docked == tarnwick::makeMonitorSet({{-1680, 0, 0, 1050}, {0, 0, 1920, 1080}}, 0));
    // Sizes are the differences of the edges, primary first: the second monitor runs from -1680 to
    // 0, so it is 1680 wide although its left edge is negative.
    EXPECT_EQ("2 monitors: 1920x1080, 1680x1050", tarnwick::monitorSetLabel(docked));
    EXPECT_EQ("1 monitor: 1920x1080", tarnwick::monitorSetLabel(laptop));
}

TEST(MonitorSet, LabelsThatWouldReadAlikeSayWhereEachMonitorStands)
{
    // In each of the five two-monitor sets the second monitor is 1680x1050 (here 2960 - 1280 by
    // 1050 - 0), so their short labels would be the same and only its place can tell them apart.
    const MonitorSet rightOf = tarnwick::makeMonitorSet({{0, 0, 1280, 1024}, {1280, 0, 2960, 1050}}, 0);
    const MonitorSet leftOf = tarnwick::makeMonitorSet({{0, 0, 1280, 1024}, {-1680, 0, 0, 1050}}, 0);
    const MonitorSet below = tarnwick::makeMonitorSet({{0, 0, 1280, 1024}, {0, 1024, 1680, 2074}}, 0);
    const MonitorSet aboveLeft = tarnwick::makeMonitorSet({{0, 0, 1280, 1024}, {-1680, -1050, 0, 0}}, 0);
    // Still touches the right side of the first monitor but starts 200 lower, so "right of"
    // describes it as well as it does rightOf.
    const MonitorSet lower = tarnwick::makeMonitorSet({{0, 0, 1280, 1024}, {1280, 200, 2960, 1250}}, 0);
    // Hides the file's own laptop within this test; this one is 1280x1024.
    const MonitorSet laptop = tarnwick::makeMonitorSet({{0, 0, 1280, 1024}}, 0);
    struct Case {
        const char* what;
        // The labels are made for the whole list at once, because whether one reads alike depends
        // on the others. The label at an index belongs to the set at that index.
        std::vector<MonitorSet> sets;
        std::vector<std::string> expected;
    };
    // The wording grows only as far as it must: sizes, then the side, then the full corners. In
    // the second case the single monitor keeps its short label, since nothing else in the list
    // reads like it.
    const Case cases[] = {
        {"sets that read apart keep their few words",
         {rightOf, laptop},
         {"2 monitors: 1280x1024, 1680x1050", "1 monitor: 1280x1024"}},
        {"the same monitors side by side, the other way round, one below the other",
         {rightOf, leftOf, below, laptop},
         {"2 monitors: 1280x1024, 1680x1050 right of 1280x1024",
          "2 monitors: 1280x1024, 1680x1050 left of 1280x1024",
          "2 monitors: 1280x1024, 1680x1050 below 1280x1024", "1 monitor: 1280x1024"}},
        {"a monitor off a corner",
         {aboveLeft, rightOf},
         {"2 monitors: 1280x1024, 1680x1050 above and left of 1280x1024",
          "2 monitors: 1280x1024, 1680x1050 right of 1280x1024"}},
        {"sets that differ by less than a side: their corners",
         {rightOf, lower},
         {"(0,0)-(1280,1024) primary; (1280,0)-(2960,1050)",
          "(0,0)-(1280,1024) primary; (1280,200)-(2960,1250)"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, tarnwick::monitorSetLabels(c.sets)) << c.what;
}

TEST(MonitorSet, TextThatIsNotExactlyASetIsNone)
{
    std::string tooMany;
    // The "<=" makes one monitor more than the limit: (0,0)-(10,10) as primary, then
    // (10,0)-(20,10) and so on, side by side.
    for (std::size_t i = 0; i <= tarnwick::monitorSetLimit; ++i)
        tooMany += "(" + std::to_string(i * 10) + ",0)-(" + std::to_string(i * 10 + 10) + ",10)" +
                   (i == 0 ? " primary; " : "; ");
    // Takes off the last "; ", leaving the number of monitors as the reason for refusal.
    tooMany.resize(tooMany.size() - 2);
    const std::string bad[] = {
        "",
        "garbage",
        "(0,0)-(1920,1080)",                                   // no primary
        "(0,0)-(1920,1080) primary; (1920,0)-(10,10) primary", // two
        "(0,0)-(1920,1080) primary;;",                         // a monitor missing between ";"
        "; (0,0)-(1920,1080) primary",                         // and before the first
        "(0,0)-(1920,1080) primry",
        "(0,0)-(1920,1080) primary extra",
        "(0,0)(1920,1080) primary",
        "(0,0)-(1920,1080 primary",
        "(0,0)-(0,1080) primary",          // no width
        "(10,0)-(0,1080) primary",         // negative width
        "(0,10)-(1920,0) primary",         // negative height
        "(0,0)-(2147483648,1080) primary", // past 32 bits
        "(-2147483649,0)-(10,10) primary",
        "(0,0)-(99999999999999999999999,1080) primary",
        "(+1,0)-(10,10) primary",
        "(1.5,0)-(10,10) primary",
        "(--1,0)-(10,10) primary",
        tooMany,
    };
    for (const std::string& text : bad)
        EXPECT_FALSE(readMonitorSet(text).has_value()) << "\"" << text << "\"";

    // One fewer than too many still reads.
    const std::string limit = tooMany.substr(0, tooMany.rfind(';'));
    // Cutting at the last ";" dropped one monitor, leaving exactly the limit. That this reads
    // shows the longer text was refused for its count and not for its form.
    ASSERT_TRUE(readMonitorSet(limit).has_value());
    EXPECT_EQ(tarnwick::monitorSetLimit, readMonitorSet(limit)->monitors.size());
}

TEST(MonitorSet, APlacementsDeskIsEverySetWhenBlankAnotherWhenUnreadable)
{
    using tarnwick::DeskMatch;
    using tarnwick::matchDesk;
    EXPECT_EQ(DeskMatch::every, matchDesk(tarnwick::deskFromText(""), laptop));
    EXPECT_EQ(DeskMatch::every, matchDesk(tarnwick::deskFromText("  "), laptop));
    // deskOf writes the set as text and matchDesk compares what that text reads as, so the order
    // in a hand-written line does not matter.
    EXPECT_EQ(DeskMatch::current, matchDesk(tarnwick::deskOf(laptop), laptop));
    EXPECT_EQ(DeskMatch::other, matchDesk(tarnwick::deskOf(docked), laptop));
    EXPECT_EQ(DeskMatch::current,
              matchDesk(tarnwick::deskFromText("(-1680,0)-(0,1050); (0,0)-(1920,1080) primary"), docked))
        << "written in another order";
    // The rectangle is the laptop's own, but without a primary the text is no set, so it must not
    // count as the current desk.
    EXPECT_EQ(DeskMatch::other, matchDesk(tarnwick::deskFromText("(0,0)-(1920,1080)"), laptop))
        << "unreadable: a set the program never sees";
    // Unreadable text must not pass for an empty set, even when the current monitors are unknown.
    EXPECT_EQ(DeskMatch::other, matchDesk(tarnwick::deskFromText("garbage"), MonitorSet{}));
    EXPECT_TRUE(tarnwick::deskOf(MonitorSet{}).text.empty()) << "monitors unknown: every set";
}

// The values of a repeated key in index order; a key without lines gives an empty list.
std::vector<std::string> valuesOf(const tarnwick::SettingsTable& table, const char* key)
{
    std::vector<std::string> values;
    for (std::size_t i = 0; i < table.count(key); ++i)
        values.push_back(table.valueAt(key, static_cast<std::int32_t>(i)));
    return values;
}

TEST(MonitorSet, AHandEditedValueComesBackAsWritten)
{
    // A file of 1.2: no line at all. Every placement belongs to every set, and the save adds none.
    tarnwick::SettingsTable old;
    // A placement is spread over repeated keys: the first "name", "tl" and "br" make the first
    // placement, the second ones the next.
    for (const char* name : {"Mail", "Chat"}) {
        old.add("name", name);
        old.add("tl", "(0,0)");
        old.add("br", "(10,10)");
    }
    tarnwick::PlacementStore store;
    tarnwick::readPlacements(old, store);
    ASSERT_EQ(2u, store.size());
    for (const auto& placement : store)
        EXPECT_EQ(tarnwick::DeskMatch::every, matchDesk(placement.desk, laptop)) << placement.name;
    tarnwick::writePlacements(old, store);
    EXPECT_EQ(0u, old.count("monitors") + old.count("monitorsof")) << "nothing to say, no line";

    // Hand-edited lines of 1.3: a set in another order, garbage, a blank.
    tarnwick::SettingsTable edited;
    // The blank third value matters: "monitors" lines belong to placements by position.
    const std::vector<std::string> written = {"(-1680,0)-(0,1050); (0,0)-(1920,1080) primary",
                                              "(0,0)-(-5,99999999999) primary;;", ""};
    for (const std::string& value : written)
        edited.add("monitors", value);
    for (const char* name : {"Docked", "Garbled", "Blank"}) {
        edited.add("name", name);
        edited.add("tl", "(0,0)");
        edited.add("br", "(10,10)");
    }
    tarnwick::readPlacements(edited, store);
    // The store still held Mail and Chat, so a size of three also shows that reading replaces what
    // was there.
    ASSERT_EQ(3u, store.size()) << "no placement is dropped";
    EXPECT_EQ(tarnwick::DeskMatch::current, matchDesk(store[0].desk, docked));
    EXPECT_EQ(tarnwick::DeskMatch::other, matchDesk(store[1].desk, docked));
    EXPECT_EQ(tarnwick::DeskMatch::other, matchDesk(store[1].desk, laptop));
    EXPECT_EQ(tarnwick::DeskMatch::every, matchDesk(store[2].desk, docked));

    store.add({"New", {0, 0, 5, 5}, tarnwick::deskOf(laptop)});
    tarnwick::writePlacements(edited, store);
    // Blank gets no line, so there are three values for four placements. Each value therefore
    // repeats the corners and the name, because position alone would give New's line to Blank.
    EXPECT_EQ((std::vector<std::string>{"(0,0) (10,10) \"Docked\" " + written[0],
                                        "(0,0) (10,10) \"Garbled\" " + written[1],
                                        "(0,0) (5,5) \"New\" (0,0)-(1920,1080) primary"}),
              valuesOf(edited, "monitorsof"))
        << "each value written back as read, with the placement it belongs to";
    tarnwick::readPlacements(edited, store);
    ASSERT_EQ(4u, store.size());
    EXPECT_EQ(written[1], store[1].desk.text) << "read again as written";
}

} // namespace

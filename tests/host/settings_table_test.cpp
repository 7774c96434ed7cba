/*
 * Checks the settings table as an ordered list of key and value pairs: adding, counting, erasing,
 * reading by position and turning points into text and back. Each test fills a table of its own,
 * so no state passes from one test to another. Whole contents are compared through entries(),
 * which gives the pairs in traversal order, and single values through valueAt, getText and
 * getPoint. A position counts from the first entry of its key and may run into other keys. A
 * lookup that finds no entry throws, while a text that is not a point leaves the target as it was.
 */
#include "settings/settings_table.h"
#include "support/settings_entries.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;
using tarnwick::LookupFailure;
using tarnwick::Point;
using tarnwick::SettingsTable;
using tarnwick::test::entries;
using tarnwick::test::Entries;

namespace {

TEST(SettingsTable, FreshTableHasNothing)
{
    SettingsTable table;
    EXPECT_EQ(0u, table.count("name"));
    EXPECT_EQ(0u, table.eraseKey("name"));
    // Even position 0 of an absent key throws, so a caller can tell a missing entry from an empty
    // value.
    EXPECT_THROW(table.valueAt("name", 0), LookupFailure);
    EXPECT_TRUE(entries(table).empty());
}

TEST(SettingsTable, ValuesOfOneKeyKeepTheOrderOfAdding)
{
    SettingsTable table;
    table.add("name", "Mail");
    table.add("name", "Editor");
    EXPECT_EQ("Mail", table.valueAt("name", 0));
    EXPECT_EQ("Editor", table.valueAt("name", 1));
    EXPECT_EQ(2u, table.count("name"));
}

TEST(SettingsTable, TraversalOrdersKeysAsUnsignedBytes)
{
    SettingsTable table;
    table.add("tl", "t1");
    table.add("name", "n1");
    table.add("\x80high", "h");
    table.add("br", "b1");
    table.add("name2", "n2");
    table.add("Name", "N");
    table.add("tl", "t2");
    table.add("", "empty key");
    table.add("name", "n3");
    // "Name" comes before "br" because N is 0x4E and b is 0x62, and "name" comes before "name2"
    // because a prefix sorts first. The key starting with byte 0x80 comes last; compared as signed
    // char it would come before the letters. n1 and n3 stay in adding order although other keys
    // were added between them.
    EXPECT_EQ((Entries{{"", "empty key"},
                       {"Name", "N"},
                       {"br", "b1"},
                       {"name", "n1"},
                       {"name", "n3"},
                       {"name2", "n2"},
                       {"tl", "t1"},
                       {"tl", "t2"},
                       {"\x80high", "h"}}),
              entries(table));
}

TEST(SettingsTable, KeysAndValuesKeepEveryByte)
{
    SettingsTable table;
    // The s suffix takes the length from the literal. Without it the key would end at the NUL and
    // become "k", the same key as the one added below.
    const std::string key = "k\0\xff\r\n:"s;
    const std::string value = "\0\x1a\xfe v"s;
    table.add(key, value);
    table.add("k"s, "shorter key first"s);
    EXPECT_EQ(1u, table.count(key));
    EXPECT_EQ(value, table.valueAt(key, 0));
    EXPECT_EQ((Entries{{"k", "shorter key first"}, {key, value}}), entries(table));
}

TEST(SettingsTable, ValueAtWalksIntoNeighbouringKeys)
{
    SettingsTable table;
    table.add("br", "(1,2)");
    table.add("name", "Mail");
    table.add("name", "Chat");
    table.add("tl", "(3,4)");
    // In table order the entries are 0 br, 1 Mail, 2 Chat, 3 tl. A read adds its index to the
    // key's first entry: name starts at 1, so index 2 gives entry 3 and index -1 gives entry 0.
    EXPECT_EQ("Mail", table.valueAt("br", 1));
    EXPECT_EQ("Chat", table.valueAt("br", 2));
    EXPECT_EQ("(3,4)", table.valueAt("name", 2));
    EXPECT_EQ("(1,2)", table.valueAt("name", -1));
    EXPECT_EQ("Chat", table.valueAt("tl", -1));
    EXPECT_EQ("(1,2)", table.valueAt("tl", -3));
    // Reads that land on 4 or on -1 are outside the four entries and throw. An absent key has no
    // first entry to count from, so it throws for index 0 too.
    EXPECT_THROW(table.valueAt("tl", 1), LookupFailure);
    EXPECT_THROW(table.valueAt("br", 4), LookupFailure);
    EXPECT_THROW(table.valueAt("br", -1), LookupFailure);
    EXPECT_THROW(table.valueAt("name", -2), LookupFailure);
    EXPECT_THROW(table.valueAt("absent", 0), LookupFailure);
    try {
        table.valueAt("tl", 1);
    } catch (const LookupFailure& failure) {
        EXPECT_EQ(0, failure.code);
    }
}

TEST(SettingsTable, EraseKeyRemovesOnlyThatKey)
{
    SettingsTable table;
    table.add("tl", "1");
    table.add("br", "b");
    table.add("tl", "2");
    table.add("zz", "z");
    table.add("tl", "3");
    EXPECT_EQ(3u, table.eraseKey("tl"));
    EXPECT_EQ((Entries{{"br", "b"}, {"zz", "z"}}), entries(table));
    // Erasing a key that is already gone is no error and reports zero.
    EXPECT_EQ(0u, table.eraseKey("tl"));
    EXPECT_EQ(2u, table.size());
    table.add("tl", "again");
    EXPECT_EQ("again", table.valueAt("tl", 0));
}

TEST(SettingsTable, AddPointWritesTheTextForm)
{
    struct Case {
        Point point;
        const char* text;
    };
    const Case cases[] = {
        {{-4, 0}, "(-4,0)"},
        {{10, -20}, "(10,-20)"},
        {{0, 0}, "(0,0)"},
        {{INT32_MIN, INT32_MAX}, "(-2147483648,2147483647)"},
    };
    for (const Case& c : cases) {
        SettingsTable table;
        table.addPoint("tl", c.point);
        EXPECT_EQ(c.text, table.valueAt("tl", 0));
    }
}

TEST(SettingsTable, GetPointReadsFiveFieldsAndIgnoresWhatSeparatorsAre)
{
    struct Case {
        std::string text;
        bool reads;
        Point expected;
    };
    // No case expects this point, so a failed read that wrote to the target would show.
    const Point untouched{111, 222};
    // The five fields are separator, number, separator, number, separator, with whitespace allowed
    // before each. In "(1.5,2)" the dot is the middle separator and the comma the last, which
    // gives 1 and 5. In "10,20" the 1 is taken as the first separator, and nothing is left for the
    // last one.
    const Case cases[] = {
        {"(10,-20)", true, {10, -20}},
        {" ( 10 , -20 ) ", true, {10, -20}},
        {"[10;-20]", true, {10, -20}},
        {"(10,-20)x", true, {10, -20}},
        {"\t\r\n(\v10\f,-20)", true, {10, -20}},
        {"(+7,8)", true, {7, 8}},
        {"(1.5,2)", true, {1, 5}},
        {"(-2147483648,2147483647)", true, {INT32_MIN, INT32_MAX}},
        {"(0000000000012,-0)", true, {12, 0}},
        {"((1,2)", false, {}}, // a second "(" where the number belongs
        {"(10,-20", false, {}},
        {"(10)", false, {}},
        {"(a,b)", false, {}},
        {"10,20", false, {}},
        {"", false, {}},
        {"   ", false, {}},
        {"(99999999999,0)", false, {}},
        {"(2147483648,0)", false, {}},
        {"(0,-2147483649)", false, {}},
        {"(- 1,2)", false, {}},
        {"(+,2)", false, {}},
        {"(1,2", false, {}},
    };
    for (const Case& c : cases) {
        SettingsTable table;
        table.add("tl", c.text);
        Point target = untouched;
        // A malformed text does not throw; the returned point equals the target, changed or not.
        Point returned = table.getPoint("tl", 0, target);
        Point expected = c.reads ? c.expected : untouched;
        EXPECT_EQ(expected, target) << "value \"" << c.text << "\": expected (" << expected.x << ","
                                    << expected.y << "), got (" << target.x << "," << target.y << ")";
        EXPECT_EQ(target, returned) << "value \"" << c.text << "\"";
    }
}

TEST(SettingsTable, FailedLookupsLeaveTargetsAlone)
{
    SettingsTable table;
    std::string text = "before";
    Point point{5, 6};
    EXPECT_THROW(table.getText("name", 0, text), LookupFailure);
    EXPECT_THROW(table.getPoint("tl", 0, point), LookupFailure);
    EXPECT_EQ("before", text);
    EXPECT_EQ((Point{5, 6}), point);

    table.add("name", "Mail");
    EXPECT_EQ("Mail", table.getText("name", 0, text));
    EXPECT_EQ("Mail", text);
}

TEST(SettingsTable, PositionalReadsAmongManyOtherKeys)
{
    // The placement load reads index 0..n-1 of its keys with entries of other keys before and
    // after them; each read must land on the value of its own key.
    SettingsTable table;
    constexpr int n = 2000;
    for (int i = 0; i < n; ++i) {
        table.add("a" + std::to_string(i), "x");
        table.add("name", "N" + std::to_string(i));
        table.add("tl", "(" + std::to_string(i) + ",0)");
        table.add("zz", "y");
    }
    long long sum = 0;
    for (int i = 0; i < n; ++i) {
        Point p;
        std::string name;
        sum += table.getPoint("tl", i, p).x;
        EXPECT_EQ("N" + std::to_string(i), table.getText("name", i, name));
    }
    // The x values run from 0 to 1999, so the sum is 2000 * 1999 / 2 = 1999000.
    EXPECT_EQ(static_cast<long long>(n) * (n - 1) / 2, sum);
}

} // namespace

/*
 * Checks loading and saving of settings on ordinary files, byte for byte, through real files in a
 * fresh temporary folder per call or test. Two helpers carry most of the data: one turns file
 * bytes into the entries a load yields, the other turns entries into the bytes a save writes, and
 * the long-line test chains them to go from entries to a file and back. Entries compare in table
 * order, which is sorted by key with lines of the same key in the order they were added. Expected
 * lists must therefore be written in that order, not in file order.
 */
#include "settings/settings_file.h"
#include "support/settings_entries.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace std::string_literals;
using tarnwick::loadSettings;
using tarnwick::saveSettings;
using tarnwick::SettingsFileResult;
using tarnwick::SettingsTable;
using tarnwick::test::entries;
using tarnwick::test::Entries;
using tarnwick::test::fileExists;
using tarnwick::test::readBytes;
using tarnwick::test::TempDir;
using tarnwick::test::writeBytes;

namespace {

// Loads into an empty table, so the result holds only what the reader made of the bytes. A failed
// expectation here does not stop the test, and the caller still compares the entries.
Entries loadBytes(const std::string& bytes)
{
    TempDir dir;
    const std::string name = dir.file("Tarnwick.cfg");
    writeBytes(name, bytes);
    SettingsTable table;
    SettingsFileResult result = loadSettings(table, name);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(0u, result.error) << "the code of a load that worked";
    return entries(table);
}

// Adds the entries in the order given, which decides the order of lines sharing a key, and returns
// the file's raw bytes so that line ends can be compared too.
std::string saveEntries(const Entries& in)
{
    TempDir dir;
    const std::string name = dir.file("Tarnwick.cfg");
    SettingsTable table;
    for (const auto& [key, value] : in)
        table.add(key, value);
    SettingsFileResult result = saveSettings(table, name);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(0u, result.error) << "the code of a save that worked";
    return readBytes(name);
}

// The loaded entry goes behind the one already there under the same key; a load neither clears the
// table nor replaces equal keys.
TEST(SettingsFile, LoadAppendsToWhatTheTableHolds)
{
    TempDir dir;
    writeBytes(dir.file("a.cfg"), "name: Second\r\n");
    SettingsTable table;
    table.add("name", "First");
    EXPECT_TRUE(loadSettings(table, dir.file("a.cfg")));
    EXPECT_EQ((Entries{{"name", "First"}, {"name", "Second"}}), entries(table));
}

TEST(SettingsFile, ReaderRules)
{
    // The bytes are a std::string rather than a char pointer so that a case can contain NUL.
    struct Case {
        const char* what;
        std::string bytes;
        Entries expected;
    };
    // The order of the reader's steps shows in these cases: a mark counts only at the very first
    // byte, then whitespace is skipped once, then lines are split at LF. One CR directly before
    // the LF is dropped, so a value written as va CR l CR CR LF keeps its last but one CR. In the
    // case with two indented lines, the first key loses its space and the second keeps it, and the
    // space sorts that second line first.
    const Case cases[] = {
        {"empty file", "", {}},
        {"only whitespace and blank lines", "  \r\n\n\t\r\n   \n", {}},
        {"no space after colon", "name:Editor\n", {{"name", "Editor"}}},
        {"several spaces after colon", "name:   Editor\r\n", {{"name", "Editor"}}},
        {"tab after colon stays", "name:\tEditor\r\n", {{"name", "\tEditor"}}},
        {"space before colon is part of the key", "name : Editor\r\n", {{"name ", "Editor"}}},
        {"first colon splits", "a:b:c\r\n", {{"a", "b:c"}}},
        {"empty key", ":x\r\n", {{"", "x"}}},
        {"empty values", "name:\r\nname:   \r\nname: \r\n", {{"name", ""}, {"name", ""}, {"name", ""}}},
        {"trailing spaces stay", "name: Mail  \r\n", {{"name", "Mail  "}}},
        {"line without colon is ignored", "garbage\r\nname: Mail\r\n\r\n", {{"name", "Mail"}}},
        {"last line without line break", "tl: (1,2)\r\ntl: (0,0)", {{"tl", "(1,2)"}, {"tl", "(0,0)"}}},
        {"one line without line break", "name: A", {{"name", "A"}}},
        {"CR at the very end stays in the value", "name: A\r\nname: B\r", {{"name", "A"}, {"name", "B\r"}}},
        {"last line without colon is ignored", "name: A\r\njunk", {{"name", "A"}}},
        {"LF line ends", "br: (1,2)\nname: A\n", {{"br", "(1,2)"}, {"name", "A"}}},
        {"leading whitespace of the file is skipped once",
         " tl: (1,2)\r\n tl: (3,4)\r\n",
         {{" tl", "(3,4)"}, {"tl", "(1,2)"}}},
        {"leading blank lines skipped", "\r\n\r\n  name: A\r\n", {{"name", "A"}}},
        {"lone CR stays in the line", "na\rme: va\rl\r\r\n", {{"na\rme", "va\rl\r"}}},
        {"byte-order mark is skipped", "\xEF\xBB\xBFname: A\r\n", {{"name", "A"}}},
        {"byte-order mark, then blank lines and spaces",
         "\xEF\xBB\xBF\r\n\r\n  name: A\r\n",
         {{"name", "A"}}},
        {"byte-order mark and a line without line break", "\xEF\xBB\xBFname: A", {{"name", "A"}}},
        {"only a byte-order mark", "\xEF\xBB\xBF", {}},
        {"a file shorter than a mark", "a:", {{"a", ""}}},
        {"byte-order mark in the middle is ordinary bytes",
         "a: 1\r\n\xEF\xBB\xBFname: A\xEF\xBB\xBF\r\n",
         {{"a", "1"}, {"\xEF\xBB\xBFname", "A\xEF\xBB\xBF"}}},
        {"only the first of two marks is skipped",
         "\xEF\xBB\xBF\xEF\xBB\xBFname: A\r\n",
         {{"\xEF\xBB\xBFname", "A"}}},
        {"a mark after leading whitespace is ordinary bytes",
         " \xEF\xBB\xBFname: A\r\n",
         {{"\xEF\xBB\xBFname", "A"}}},
        {"part of a mark is ordinary bytes", "\xEF\xBBname: A\r\n", {{"\xEF\xBBname", "A"}}},
        {"Ctrl-Z is an ordinary byte",
         "k\x1a: v\x1a\r\nname: after\r\n",
         {{"k\x1a", "v\x1a"}, {"name", "after"}}},
        {"NUL bytes are kept", "k\0ey: v\0al\r\n"s, {{"k\0ey"s, "v\0al"s}}},
        {"order of a key's lines is kept, keys sorted",
         "name: B\r\ntl: t\r\nname: A\r\nbr: b\r\n",
         {{"br", "b"}, {"name", "B"}, {"name", "A"}, {"tl", "t"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, loadBytes(c.bytes)) << c.what;
}

TEST(SettingsFile, SaveWritesTheExactLayout)
{
    // Two placements, Editor (10,20,810,620) and Mail (0,0,640,480), as the placement save
    // fills the table.
    const std::string expected = "br: (810,620)\r\n"
                                 "br: (640,480)\r\n"
                                 "name: Editor\r\n"
                                 "name: Mail\r\n"
                                 "tl: (10,20)\r\n"
                                 "tl: (0,0)\r\n";
    // The input runs placement by placement, while the file groups by key; the first name, tl and
    // br still belong together because each key keeps its own order.
    const std::string saved = saveEntries({{"name", "Editor"},
                                           {"tl", "(10,20)"},
                                           {"br", "(810,620)"},
                                           {"name", "Mail"},
                                           {"tl", "(0,0)"},
                                           {"br", "(640,480)"}});
    // The six lines take 15 + 15 + 14 + 12 + 13 + 11 = 80 bytes, each counting two for CR LF.
    EXPECT_EQ(80u, saved.size());
    EXPECT_EQ(expected, saved);
    EXPECT_EQ("\x62\x72\x3A\x20\x28\x38\x31\x30\x2C\x36\x32\x30\x29\x0D\x0A", saved.substr(0, 15));
}

// The writer escapes nothing. The last value contains an LF, so its entry spans two lines in the
// file and would not load back as it was.
TEST(SettingsFile, SaveWritesBytesUnchanged)
{
    EXPECT_EQ("", saveEntries({}));
    EXPECT_EQ("name: \r\n", saveEntries({{"name", ""}}));
    EXPECT_EQ(": \r\n", saveEntries({{"", ""}}));
    // The s suffix keeps the bytes after the first NUL; a plain literal would be cut there.
    EXPECT_EQ("k\0\x1a\xff: \n\r\0\r\n"s, saveEntries({{"k\0\x1a\xff"s, "\n\r\0"s}}));
}

// The old file is 10002 bytes long, so any leftover tail would show after the 6 new ones.
TEST(SettingsFile, SaveReplacesALongerFileWhole)
{
    TempDir dir;
    const std::string name = dir.file("Tarnwick.cfg");
    writeBytes(name, std::string(10000, 'x') + "\r\n");
    SettingsTable table;
    table.add("a", "b");
    EXPECT_TRUE(saveSettings(table, name));
    EXPECT_EQ("a: b\r\n", readBytes(name));
    EXPECT_FALSE(fileExists(tarnwick::temporarySettingsName(name)));

    // An empty table is still saved: it leaves an empty file, not the previous content.
    EXPECT_TRUE(saveSettings(SettingsTable{}, name));
    EXPECT_EQ("", readBytes(name));
}

// The value ending in CR is written with CR CR LF, and the reader removes just one CR. The first
// key in the file must also not begin with whitespace or a byte-order mark, which the reader would
// skip.
TEST(SettingsFile, RoundTripKeepsEntriesAndOrder)
{
    // Keys hold no ":" or LF, values no LF and no leading space: what the writer writes, the
    // reader gives back.
    const Entries original = {{"br", "(1,2)"}, {"br", "(-3,4)"}, {"name", ""},       {"name", "a: b\tc\r"},
                              {"name", "x  "}, {"tl", "(0,0)"},  {"zz", "\x80\xff"}, {"\xe9t\xe9", "\x01"}};
    TempDir dir;
    const std::string name = dir.file("Tarnwick.cfg");
    SettingsTable table;
    for (const auto& [key, value] : original)
        table.add(key, value);
    ASSERT_TRUE(saveSettings(table, name));
    const std::string first = readBytes(name);

    SettingsTable loaded;
    ASSERT_TRUE(loadSettings(loaded, name));
    EXPECT_EQ(entries(table), entries(loaded));
    // Saving the loaded table again must give identical bytes, which also catches a change of
    // order.
    ASSERT_TRUE(saveSettings(loaded, name));
    EXPECT_EQ(first, readBytes(name));
}

TEST(SettingsFile, LinesLongerThanTheReadBufferAndSplitAnywhere)
{
    // The reader and writer work through fixed-size buffers; lines, CR LF pairs and the
    // leading whitespace must come out the same wherever the buffer boundaries fall.
    const std::string huge(600 * 1024 + 7, 'v');
    // 307200 line feeds of leading whitespace, all to be skipped before the first key.
    std::string bytes(300 * 1024, '\n');
    Entries expected;
    bytes += "big: " + huge + "\r\n";
    expected.emplace_back("big", huge);
    // Lengths from 0 to 96 and mixed line ends shift where each line falls. For i = 100 the key is
    // k2, the value is three times w, and the line ends in CR LF.
    for (int i = 0; i < 40000; ++i) {
        std::string value(static_cast<std::size_t>(i % 97), static_cast<char>('a' + i % 26));
        bytes += "k" + std::to_string(i % 7) + ":" + value + (i % 3 ? "\r\n" : "\n");
    }
    // Walks the same numbers key by key in steps of 7, so each key's values are listed in file
    // order.
    for (int k = 0; k < 7; ++k)
        for (int i = k; i < 40000; i += 7)
            expected.emplace_back("k" + std::to_string(k), std::string(static_cast<std::size_t>(i % 97),
                                                                       static_cast<char>('a' + i % 26)));
    expected.emplace_back("k0", "last line");
    // The sort must be stable: it moves the last line behind the other k0 entries without
    // disturbing the order within a key.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    EXPECT_EQ(expected, loadBytes(bytes + "k0: last line"));
    // The saved file has no leading blank lines and only CR LF ends, so its lines fall at other
    // offsets than in the first load.
    EXPECT_EQ(expected, loadBytes(saveEntries(expected))) << "saved and loaded back";
}

// The line without a colon is lost by the load and so is missing from the saved file, and the lone
// LF after the second name becomes CR LF.
TEST(SettingsFile, LoadThenSaveGroupsLinesByKey)
{
    TempDir dir;
    const std::string name = dir.file("Tarnwick.cfg");
    writeBytes(name,
               "name: A\r\ntl: (1,1)\r\nbr: (2,2)\r\njunk\r\nname: B\ntl: (3,3)\r\nbr: (4,4)\r\nextra: 1");
    SettingsTable table;
    ASSERT_TRUE(loadSettings(table, name));
    ASSERT_TRUE(saveSettings(table, name));
    // The last line had no line break; it is written back with one.
    EXPECT_EQ("br: (2,2)\r\nbr: (4,4)\r\nextra: 1\r\nname: A\r\nname: B\r\ntl: (1,1)\r\ntl: (3,3)\r\n",
              readBytes(name));
}

} // namespace

// Settings files of the legacy code page: their lines read converted into UTF-8, and the file is
// kept as it was before it is first saved in UTF-8.
#include "settings/legacy_code_page.h"
#include "settings/settings_file.h"
#include "settings/settings_lines.h"
#include "support/settings_entries.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using tarnwick::keepLegacySettingsCopy;
using tarnwick::LegacyCodePage;
using tarnwick::legacySettingsCopyName;
using tarnwick::loadSettings;
using tarnwick::saveSettings;
using tarnwick::SettingsFileResult;
using tarnwick::SettingsLineReader;
using tarnwick::SettingsTable;
using tarnwick::temporarySettingsName;
using tarnwick::test::entries;
using tarnwick::test::Entries;
using tarnwick::test::fileExists;
using tarnwick::test::readBytes;
using tarnwick::test::TempDir;
using tarnwick::test::writeBytes;

namespace {

// ISO-8859-1, where each byte is the code point of its value: Windows-1252 without its 0x80 to
// 0x9F, which is all these cases need.
class Latin1 final : public LegacyCodePage {
public:
    std::string toUtf8(std::string_view text) const override
    {
        std::string utf8;
        for (char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x80) {
                utf8 += c;
            } else {
                utf8 += static_cast<char>(0xC0 | byte >> 6);
                utf8 += static_cast<char>(0x80 | (byte & 0x3F));
            }
        }
        return utf8;
    }
};

const Latin1 latin1;

TEST(LegacyLines, LinesThatAreNotUtf8AreConvertedAndTheRestStandAsWritten)
{
    struct Case {
        const char* what;
        std::string file;
        Entries expected;
        std::size_t legacyLines;
    } cases[] = {
        {"a file of the legacy code page, an unknown line too",
         "name: Caf\xE9 - Editor\r\ntl: (1,2)\r\nnote: na\xEFve \xAB\xBB\r\n",
         {{"name", "Caf\xC3\xA9 - Editor"}, {"note", "na\xC3\xAFve \xC2\xAB\xC2\xBB"}, {"tl", "(1,2)"}},
         2},
        {"a file in UTF-8 reads as it is",
         "name: \xD0\x9C\xD0\xB8\xD1\x80 \xF0\x9F\x98\x80\r\nname: \xE4\xB8\xAD\r\n",
         {{"name", "\xD0\x9C\xD0\xB8\xD1\x80 \xF0\x9F\x98\x80"}, {"name", "\xE4\xB8\xAD"}},
         0},
        {"an old file that is UTF-8 by chance reads as UTF-8",
         "name: \xC3\xA9\r\n",
         {{"name", "\xC3\xA9"}},
         0},
        {"a name an older Windows added to a UTF-8 file: the UTF-8 one is not converted twice",
         "name: \xD0\x9C\xD0\xB8\xD1\x80\r\nname: Caf\xE9\r\n",
         {{"name", "\xD0\x9C\xD0\xB8\xD1\x80"}, {"name", "Caf\xC3\xA9"}},
         1},
        {"a key of the legacy code page", "caf\xE9: 1\r\n", {{"caf\xC3\xA9", "1"}}, 1},
        {"a byte-order mark and a last line without its line break",
         "\xEF\xBB\xBFname: \xE9t\xE9",
         {{"name", "\xC3\xA9t\xC3\xA9"}},
         1},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string name = dir.file("Tarnwick.cfg");
        writeBytes(name, c.file);
        SettingsTable table;
        const SettingsFileResult result = loadSettings(table, name, &latin1);
        EXPECT_TRUE(result.ok) << c.what;
        EXPECT_EQ(c.expected, entries(table)) << c.what;
        EXPECT_EQ(c.legacyLines, result.legacyLines) << c.what;
    }
}

// Wherever the chunks of the file end, a line is judged whole: a character split between two
// chunks is not taken for bytes of the legacy code page.
TEST(LegacyLines, ALineIsJudgedWholeWhereverTheChunksEnd)
{
    const std::string file = "name: \xD0\x9C\xD0\xB8\xD1\x80\r\nname: Caf\xE9\r\n";
    SettingsTable table;
    SettingsLineReader reader(table, &latin1);
    for (char c : file)
        reader.feed(std::string_view(&c, 1));
    reader.finish();
    EXPECT_EQ((Entries{{"name", "\xD0\x9C\xD0\xB8\xD1\x80"}, {"name", "Caf\xC3\xA9"}}), entries(table));
    EXPECT_EQ(1u, reader.legacyLines());
}

// Where the program's own code page is the file's, nothing is converted: a UTF-8 file read on an
// older Windows goes back byte for byte, its names in UTF-8 and one added in the legacy page.
TEST(LegacyLines, WithoutALegacyCodePageEveryByteGoesBackAsItWas)
{
    TempDir dir;
    const std::string name = dir.file("Tarnwick.cfg");
    const std::string file = "name: \xD0\x9C\xD0\xB8\xD1\x80 \xF0\x9F\x98\x80\r\nname: Caf\xE9\r\n";
    writeBytes(name, file);
    SettingsTable table;
    const SettingsFileResult result = loadSettings(table, name);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(0u, result.legacyLines);
    ASSERT_TRUE(saveSettings(table, name));
    EXPECT_EQ(file, readBytes(name));
}

TEST(LegacyCopy, KeepsTheFileAsItWasAndNeverOverwritesThatCopy)
{
    TempDir dir;
    const std::string name = dir.file("Tarnwick.cfg");
    const std::string copy = dir.file("Tarnwick.cfg.ansi");
    EXPECT_EQ(copy, legacySettingsCopyName(name));
    const std::string old = "name: Caf\xE9\r\ntl: (1,2)\r\n";
    writeBytes(name, old);
    ASSERT_TRUE(keepLegacySettingsCopy(name));
    EXPECT_EQ(old, readBytes(copy)) << "the copy, byte for byte";
    EXPECT_EQ(old, readBytes(name)) << "the file itself is left to the save";
    EXPECT_FALSE(fileExists(temporarySettingsName(copy))) << "the copy's temporary file";

    writeBytes(name, "name: Caf\xC3\xA9\r\n");
    EXPECT_TRUE(keepLegacySettingsCopy(name)) << "a copy that is there already";
    EXPECT_EQ(old, readBytes(copy)) << "the first copy stays";
}

TEST(LegacyCopy, NothingToCopyAndACopyThatFails)
{
    TempDir dir;
    const std::string name = dir.file("Tarnwick.cfg");
    EXPECT_TRUE(keepLegacySettingsCopy(name)) << "no file: nothing to keep";
    EXPECT_FALSE(fileExists(legacySettingsCopyName(name)));

    // A folder where the file should be cannot be read: the failure is reported and no copy, whole
    // or in part, is left.
    std::filesystem::create_directory(name);
    const SettingsFileResult kept = keepLegacySettingsCopy(name);
    EXPECT_FALSE(kept.ok);
    EXPECT_NE(0u, kept.error);
    EXPECT_FALSE(fileExists(legacySettingsCopyName(name)));
    EXPECT_FALSE(fileExists(temporarySettingsName(legacySettingsCopyName(name))));
}

} // namespace

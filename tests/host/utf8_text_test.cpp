// The cut that every size limit of a text goes through, and the check that tells a UTF-8 settings
// line from one of a legacy code page.
#include "settings/utf8_text.h"

#include <gtest/gtest.h>

#include <string>

using tarnwick::isUtf8;
using tarnwick::utf8Prefix;

namespace {

struct Sequence {
    const char* what;
    std::string bytes;
};

// One character of each length UTF-8 has: "a", "é", "€"/"中", and an emoji outside the Basic
// Multilingual Plane.
const Sequence sequences[] = {
    {"1 byte", "a"},
    {"2 bytes", "\xC3\xA9"},
    {"3 bytes", "\xE4\xB8\xAD"},
    {"4 bytes", "\xF0\x9F\x98\x80"},
};

// The character ends exactly at the limit, or the limit falls after each of its first bytes: it
// stays whole or goes whole, and what comes before it is never touched.
TEST(Utf8Prefix, ACharacterAtTheLimitStaysWholeOrGoesWhole)
{
    const std::string before(125, 'x');
    for (const Sequence& sequence : sequences) {
        const std::string text = before + sequence.bytes + "yz";
        const std::size_t end = before.size() + sequence.bytes.size();
        EXPECT_EQ(before + sequence.bytes, utf8Prefix(text, end)) << sequence.what << ", ending at the limit";
        for (std::size_t limit = before.size(); limit < end; ++limit)
            EXPECT_EQ(before, utf8Prefix(text, limit))
                << sequence.what << ", limit " << limit - before.size() << " bytes into it";
    }
}

TEST(Utf8Prefix, ShortTextsAndCutsByBytesWhereTheTextIsNotUtf8)
{
    struct Case {
        const char* what;
        std::string text;
        std::size_t limit;
        std::string expected;
    } cases[] = {
        {"shorter than the limit", "Caf\xC3\xA9", 127, "Caf\xC3\xA9"},
        {"as long as the limit", "Caf\xC3\xA9", 5, "Caf\xC3\xA9"},
        {"a limit of nothing", "\xC3\xA9t\xC3\xA9", 0, ""},
        {"a character at the very start", "\xF0\x9F\x98\x80!", 3, ""},
        {"Windows-1252 bytes are characters of their own", "Caf\xE9 Bar", 4, "Caf\xE9"},
        {"a lead byte whose sequence breaks off", "ab\xE4\xB8z", 3, "ab\xE4"},
        {"stray continuation bytes", "ab\x80\x80\x80\x80", 4, "ab\x80\x80"},
        {"an overlong form is no sequence", "ab\xC0\xAF", 3, "ab\xC0"},
        {"a surrogate is no sequence", "ab\xED\xA0\x80", 4, "ab\xED\xA0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, utf8Prefix(c.text, c.limit)) << c.what;
}

TEST(IsUtf8, TellsUtf8FromOtherBytes)
{
    struct Case {
        const char* what;
        std::string text;
        bool utf8;
    } cases[] = {
        {"nothing", "", true},
        {"ASCII", "name: Report - Editor", true},
        {"Cyrillic, Chinese and an emoji", "\xD0\x9C\xD0\xB8\xD1\x80 \xE4\xB8\xAD \xF0\x9F\x98\x80", true},
        {"the highest code point", "\xF4\x8F\xBF\xBF", true},
        {"Windows-1252 \"Caf\xE9\"", "Caf\xE9 - Editor", false},
        {"Windows-1252 \"\xC3\xA9\", which is UTF-8 by chance", "\xC3\xA9", true},
        {"a sequence cut at the end", "ab\xE4\xB8", false},
        {"a lone continuation byte", "a\x80z", false},
        {"an overlong slash", "\xC0\xAF", false},
        {"an overlong three-byte form", "\xE0\x80\xAF", false},
        {"a UTF-16 surrogate", "\xED\xA0\x80", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"a byte UTF-8 never uses", "\xFF", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.utf8, isUtf8(c.text)) << c.what;
}

} // namespace

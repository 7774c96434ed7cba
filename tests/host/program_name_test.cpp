// Whether two file names name one program: as Windows compares file names, without regard to the
// case of letters, and byte for byte where they are not UTF-8.
#include "stores/program_name.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace {

// Covers letters that have a case pair, characters that look like a pair by their numbers but are
// none, and bytes that are not valid UTF-8.
TEST(ProgramName, ComparesWithoutRegardToLetterCase)
{
    struct Case {
        const char* what;
        std::string a, b;
        bool same;
    };
    // In ASCII a capital and its small letter differ by 0x20, but so do '@' (0x40) and '`' (0x60),
    // and in Latin-1 the signs 0xD7 and 0xF7, so the fold must check that it has a letter. In
    // Latin Extended-A capitals are even in some runs (0x100 with 0x101) and odd in others (0x139
    // with 0x13A). The bytes C1 81 would decode to 0x41, 'A', if overlong forms were accepted.
    // After a lone C3 the next byte still counts as a character of its own, so X and x are the
    // same there.
    const Case cases[] = {
        {"ASCII", "notepad.exe", "NotePad.EXE", true},
        {"ASCII letters only: '@' is not a capital of '`'", "a@.exe", "a`.exe", false},
        {"Latin-1", "Résumé.exe", "RÉSUMÉ.EXE", true},
        {"Latin-1's multiplication sign is no capital of its division sign", "\xC3\x97", "\xC3\xB7", false},
        {"Latin-1's y with diaeresis has its capital in Latin Extended-A", "\xC3\xBF.exe", "\xC5\xB8.EXE",
         true},
        {"Latin Extended-A, a capital before its small letter", "Łódź.exe", "ŁÓDŹ.EXE", true},
        {"Latin Extended-A, the run that starts one later", "Ĺ ľ ň ž", "ĺ Ľ Ň Ž", true},
        {"dotted capital I and dotless small i are two letters", "\xC4\xB0.exe", "\xC4\xB1.exe", false},
        {"Greek", "ΛΟΓΟΣ.EXE", "λογοσ.exe", true},
        {"Greek with accents", "ΈΓΓΡΑΦΟ.EXE", "έγγραφο.exe", true},
        {"Greek final sigma is small sigma", "ΛΟΓΟΣ.EXE", "λογος.exe", true},
        {"Greek with diaeresis", "ΪΫ.exe", "ϊϋ.exe", true},
        {"Cyrillic", "ЖУРНАЛ.EXE", "журнал.exe", true},
        {"Cyrillic of other languages than Russian", "ЁЄЇЎЂЏ", "ёєїўђџ", true},
        {"Cyrillic beyond the basic letters", "ҐӘҚӨҮ.exe", "ґәқөү.exe", true},
        {"a letter and another", "журнал.exe", "журнаk.exe", false},
        {"different lengths", "notepad.exe", "notepad.exe ", false},
        {"a prefix", "note", "notepad.exe", false},
        {"a prefix the other way", "notepad.exe", "note", false},
        {"both empty", "", "", true},
        {"one empty", "", "a", false},
        {"a stray byte is itself", "\xC9.exe", "\xC9.exe", true},
        {"a stray Latin-1 capital is not its small letter", "\xC9.exe", "\xE9.exe", false},
        {"a stray byte is not the character it stands for in Latin-1", "\xC9.exe", "É.exe", false},
        {"a lead byte without its continuation", "\xC3", "\xC3\x89", false},
        {"a lead byte before a letter that changes case", "\xC3X", "\xC3x", true},
        {"an overlong form is not the letter", "\xC1\x81", "A", false},
        {"four-byte characters compare as their bytes", "😀.exe", "😀.EXE", true},
        {"two four-byte characters", "😀", "😁", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.same, tarnwick::sameProgram(c.a, c.b))
            << c.what << ": \"" << c.a << "\", \"" << c.b << "\"";
        // A comparison that folds only one side, or stops at the end of its first argument, could
        // pass one way round and fail the other.
        EXPECT_EQ(c.same, tarnwick::sameProgram(c.b, c.a)) << c.what << ", the other way round";
    }
}

// The characters of UTF-8 text, each as its bytes.
std::vector<std::string> characters(const std::string& text)
{
    std::vector<std::string> split;
    for (char c : text) {
        // Continuation bytes have the form 10xxxxxx and join the character before them. É is C3
        // 89: C3 starts a new string, and 89 & C0 = 80 adds to it. The text must not begin with
        // such a byte, since back() needs a string to be there.
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80)
            split.back() += c;
        else
            split.emplace_back(1, c);
    }
    return split;
}

// Every capital of the alphabets against its small letter and against the others' small letters,
// so that a range folded one place off shows as well as one left out.
TEST(ProgramName, EachCapitalOfTheAlphabetsIsItsOwnSmallLetterOnly)
{
    // The letter at place i of capitals pairs with the one at place i of smalls.
    struct Alphabet {
        const char* name;
        std::string capitals, smalls;
    };
    const Alphabet alphabets[] = {
        {"Latin", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz"},
        {"Latin-1", "ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞ", "àáâãäåæçèéêëìíîïðñòóôõöøùúûüýþ"},
        {"Latin Extended-A", "ĀĂĄĆĈĊČĎĐĒĔĖĘĚĜĞĠĢĤĦĨĪĬĮĲĴĶĹĻĽĿŁŃŅŇŊŌŎŐŒŔŖŘŚŜŞŠŢŤŦŨŪŬŮŰŲŴŶŸŹŻŽ",
         "āăąćĉċčďđēĕėęěĝğġģĥħĩīĭįĳĵķĺļľŀłńņňŋōŏőœŕŗřśŝşšţťŧũūŭůűųŵŷÿźżž"},
        {"Greek", "ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩΆΈΉΊΌΎΏΪΫ", "αβγδεζηθικλμνξοπρστυφχψωάέήίόύώϊϋ"},
        {"Russian", "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ", "абвгдеёжзийклмнопрстуфхцчшщъыьэюя"},
        {"Ukrainian, Belarusian, Serbian, Macedonian", "ҐЄІЇЎЂЃЅЈЉЊЋЌЍЏ", "ґєіїўђѓѕјљњћќѝџ"},
        {"Kazakh, Tatar and others", "ӘҒҚҢӨҰҮҺҖҘҪӀӁӅ", "әғқңөұүһҗҙҫӏӂӆ"},
        {"historic and Komi", "ѢѲѴԀԂ", "ѣѳѵԁԃ"},
    };
    for (const Alphabet& alphabet : alphabets) {
        // Split into characters first, because most of these letters take two bytes and an index
        // into the string would cut them.
        const std::vector<std::string> capitals = characters(alphabet.capitals),
                                       smalls = characters(alphabet.smalls);
        // A letter missing from one list would shift all pairs after it, and the inner loop could
        // not be trusted to compare like with like.
        ASSERT_EQ(capitals.size(), smalls.size()) << alphabet.name;
        for (std::size_t i = 0; i < capitals.size(); ++i) {
            // All combinations are tried: for the 26 Latin letters that is 676 comparisons, of
            // which just the 26 with i == j may be the same program.
            for (std::size_t j = 0; j < smalls.size(); ++j)
                EXPECT_EQ(i == j, tarnwick::sameProgram(capitals[i], smalls[j]))
                    << alphabet.name << ": " << capitals[i] << " against " << smalls[j];
        }
    }
}

} // namespace

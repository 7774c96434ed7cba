/*
 * Checks the reading of key settings and of yes/no options from text, and the writing of a key
 * back as text. Reading a key sorts the text into a usable chord, "off", a key that typing needs,
 * or invalid, and the chord counts only in the first case. Describing turns a chord into one fixed
 * spelling, and the round trip ties both directions together: what is shown must read back as the
 * same chord. The tests are driven by tables and share nothing but the modifier masks.
 */
#include "settings/key_text.h"
#include "settings/option_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using tarnwick::describeKey;
using tarnwick::KeyChord;
using tarnwick::KeySetting;
using tarnwick::readKeyText;

namespace {

// Bit masks, joined with | into the modifiers of an expected chord, so the order in which a text
// names them does not matter.
constexpr std::uint32_t alt = tarnwick::modifierAlt, ctrl = tarnwick::modifierCtrl,
                        shift = tarnwick::modifierShift, win = tarnwick::modifierWin;

// However the modifiers are ordered or spelled, the description puts them as Windows, Ctrl, Alt,
// Shift.
TEST(KeyText, ReadsModifiersAndOneKeyInAnyCase)
{
    struct Case {
        const char* text;
        KeyChord chord;
        const char* described;
    };
    // The numbers are Windows virtual-key codes. Letters and digits have the code of their capital
    // or digit character, and the F keys run on from F1 at 0x70, so F9 is 0x70 + 8 = 0x78 and F24
    // is 0x87. F1 alone is accepted without a modifier.
    const Case cases[] = {
        {"Win+Alt+W", {win | alt, 'W'}, "Windows+Alt+W"},
        {"win+alt+p", {win | alt, 'P'}, "Windows+Alt+P"},
        {"Ctrl+Shift+F9", {ctrl | shift, 0x78}, "Ctrl+Shift+F9"},
        {"ALT+SHIFT+CTRL+WIN+0", {win | ctrl | alt | shift, '0'}, "Windows+Ctrl+Alt+Shift+0"},
        {"F1", {0, 0x70}, "F1"},
        {"f24", {0, 0x87}, "F24"},
        {"Shift+F10", {shift, 0x79}, "Shift+F10"},
        {" Ctrl + Alt + Delete\t", {ctrl | alt, 0x2E}, "Ctrl+Alt+Delete"},
        {"Ctrl+Space", {ctrl, 0x20}, "Ctrl+Space"},
        {"Ctrl+enter", {ctrl, 0x0D}, "Ctrl+Enter"},
        {"Alt+Tab", {alt, 0x09}, "Alt+Tab"},
        {"Ctrl+Backspace", {ctrl, 0x08}, "Ctrl+Backspace"},
        {"Ctrl+Insert", {ctrl, 0x2D}, "Ctrl+Insert"},
        {"Ctrl+Home", {ctrl, 0x24}, "Ctrl+Home"},
        {"Ctrl+End", {ctrl, 0x23}, "Ctrl+End"},
        {"Ctrl+PageUp", {ctrl, 0x21}, "Ctrl+PageUp"},
        {"Ctrl+pagedown", {ctrl, 0x22}, "Ctrl+PageDown"},
        {"Win+Up", {win, 0x26}, "Windows+Up"},
        {"Win+Down", {win, 0x28}, "Windows+Down"},
        {"Win+Left", {win, 0x25}, "Windows+Left"},
        {"Win+Right", {win, 0x27}, "Windows+Right"},
        {"Windows+Alt+W", {win | alt, 'W'}, "Windows+Alt+W"},
        {"windows+ctrl+w", {win | ctrl, 'W'}, "Windows+Ctrl+W"},
    };
    for (const Case& c : cases) {
        KeySetting setting = readKeyText(c.text);
        EXPECT_EQ(KeySetting::key, setting.kind) << c.text;
        EXPECT_EQ(c.chord.modifiers, setting.chord.modifiers) << c.text;
        EXPECT_EQ(c.chord.virtualKey, setting.chord.virtualKey) << c.text;
        EXPECT_EQ(c.described, describeKey(setting.chord)) << c.text;
    }
}

TEST(KeyText, NoneTurnsTheKeyOffKeysTypingNeedsAreRefusedAndEverythingElseIsInvalid)
{
    for (const char* off : {"none", "NONE", " None "})
        EXPECT_EQ(KeySetting::off, readKeyText(off).kind) << off;
    // Near misses: an empty part, a modifier twice (also as Win and Windows), the key before its
    // modifier, two keys, F numbers outside 1 to 24. "Shift+Banana" is invalid rather than a
    // typing key, because the key itself is unknown.
    const char* const invalid[] = {
        "",          "Win+Banana",  "Shift+Banana", "Ctrl",          "Ctrl+",        "+W",
        "Win++W",    "Ctrl+Ctrl+A", "W+Ctrl",       "Ctrl+AB",       "Ctrl+F0",      "Ctrl+F25",
        "Ctrl+F100", "Ctrl+F1x",    "Ctrl+-",       "Control+A",     "Ctrl+Alt+W+X", "none+W",
        "Ctrl+\xE9", "Win+Alt+W;",  "no ne",        "Win+Windows+A", "Window+A",     "Windowss+A",
    };
    for (const char* text : invalid)
        EXPECT_EQ(KeySetting::invalid, readKeyText(text).kind) << "\"" << text << "\"";
    // Keys that typing needs, without Ctrl, Alt or Windows: refused, though they are keys.
    for (const char* typing : {"W", "F", "5", "Space", "Shift+A", "shift + 5", "Shift+Enter"})
        EXPECT_EQ(KeySetting::typing, readKeyText(typing).kind) << "\"" << typing << "\"";
}

// Every key Tarnwick can name, as it names it (the balloon, the warning box, the guide), reads back
// as that key: a user may copy what they see into the file.
TEST(KeyText, EveryKeyAsTarnwickNamesItReadsBackAsThatKey)
{
    // With the letters, digits and F keys added below this makes 14 + 26 + 10 + 24 = 74 keys. Add
    // a newly supported key here as well, or its round trip goes untested.
    std::vector<std::string> keys = {"Space", "enter",  "TAB",      "Backspace", "Insert", "Delete", "Home",
                                     "End",   "pageup", "PageDown", "Up",        "Down",   "Left",   "Right"};
    for (char c = 'a'; c <= 'z'; ++c)
        keys.push_back(std::string(1, c));
    for (char c = '0'; c <= '9'; ++c)
        keys.push_back(std::string(1, c));
    for (int f = 1; f <= 24; ++f)
        keys.push_back("f" + std::to_string(f));
    // Each prefix holds Ctrl, Alt or Windows; with Shift alone the letters and digits would be
    // refused as typing keys.
    for (const char* modifiers :
         {"Win+Alt+", "windows+ctrl+", "Shift+Ctrl+", "Alt+Shift+Ctrl+Win+", "Alt+"}) {
        for (const std::string& key : keys) {
            const std::string written = modifiers + key;
            const KeySetting read = readKeyText(written);
            ASSERT_EQ(KeySetting::key, read.kind) << written;
            const std::string shown = describeKey(read.chord);
            const KeySetting again = readKeyText(shown);
            EXPECT_EQ(KeySetting::key, again.kind) << "\"" << shown << "\", shown for \"" << written << "\"";
            // The chords are compared and not the texts, which may differ: "Shift+Ctrl+a" is shown
            // as "Ctrl+Shift+A".
            EXPECT_TRUE(again.chord == read.chord)
                << "\"" << shown << "\" is another key than \"" << written << "\"";
        }
    }
    // Stricter than the round trip above: these texts must come back letter for letter.
    for (const char* shipped : {"Windows+Alt+W", "Windows+Alt+P", "Windows+Alt+A"}) {
        const KeySetting read = readKeyText(shipped);
        ASSERT_EQ(KeySetting::key, read.kind) << shipped;
        EXPECT_EQ(shipped, describeKey(read.chord)) << "the defaults are written as Tarnwick shows them";
    }
}

// The result has three states, and an empty optional means the text is neither word. It must not
// be confused with "no": false and nullopt compare as different, so a row tells them apart.
TEST(OptionText, YesAndNoInAnyCaseWithBlanksAroundThem)
{
    struct Case {
        const char* text;
        std::optional<bool> value;
    };
    const Case cases[] = {
        {"yes", true},          {"Yes", true},       {"YES", true},           {" yes\t", true},
        {"no", false},          {"NO", false},       {"\tNo ", false},        {"", std::nullopt},
        {"  ", std::nullopt},   {"y", std::nullopt}, {"yes!", std::nullopt},  {"ye s", std::nullopt},
        {"true", std::nullopt}, {"1", std::nullopt}, {"yesno", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, tarnwick::readYesNo(c.text)) << "\"" << c.text << "\"";
}

} // namespace

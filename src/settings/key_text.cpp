/*
 * Converts between key text and KeyChord in both directions over the same two tables, so what
 * describeKey writes uses names that readKeyText knows. Reading cuts the text at each "+": every
 * part before the last must name a modifier, and the last part must name the key. Writing walks
 * the tables in order and takes the first name that fits.
 */
#include "settings/key_text.h"

#include <array>
#include <cstddef>

namespace tarnwick {

namespace {

struct NamedModifier {
    const char* name;
    std::uint32_t flag;
};

// In the order describeKey writes them, each under the first of its names; "Win" is read too.
constexpr std::array<NamedModifier, 5> modifiers{{
    {"Windows", modifierWin},
    {"Win", modifierWin},
    {"Ctrl", modifierCtrl},
    {"Alt", modifierAlt},
    {"Shift", modifierShift},
}};

struct NamedKey {
    const char* name;
    std::uint32_t virtualKey;
};

constexpr std::uint32_t firstFunctionKey = 0x70; // F1; F2 to F24 follow it
constexpr int functionKeys = 24;

// Each code appears once, so keyName has one answer. A one-character name would never be found,
// because keyNamed settles such parts before it looks here.
constexpr std::array<NamedKey, 14> namedKeys{{
    {"Space", 0x20},
    {"Enter", 0x0D},
    {"Tab", 0x09},
    {"Backspace", 0x08},
    {"Insert", 0x2D},
    {"Delete", 0x2E},
    {"Home", 0x24},
    {"End", 0x23},
    {"PageUp", 0x21},
    {"PageDown", 0x22},
    {"Up", 0x26},
    {"Down", 0x28},
    {"Left", 0x25},
    {"Right", 0x27},
}};

// Folds ASCII letters only, whatever the locale; other bytes pass unchanged.
char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Equal lengths are needed before the loop indexes `b`, and they keep "Win" from matching
// "Windows".
bool sameWord(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i]))
            return false;
    return true;
}

std::string_view trimmed(std::string_view text)
{
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::optional<std::uint32_t> modifierNamed(std::string_view part)
{
    for (const NamedModifier& modifier : modifiers)
        if (sameWord(part, modifier.name))
            return modifier.flag;
    return std::nullopt;
}

// F1 to F24, or 0 when `part` is not a function key.
int functionKeyNumber(std::string_view part)
{
    // The first digit must be 1 to 9, which turns away "F0" and "F05"; a lone "F" is too short and
    // stays a letter key.
    if (part.size() < 2 || part.size() > 3 || upper(part[0]) != 'F' || part[1] < '1' || part[1] > '9')
        return 0;
    int number = part[1] - '0';
    if (part.size() == 3) {
        if (part[2] < '0' || part[2] > '9')
            return 0;
        number = number * 10 + (part[2] - '0');
    }
    // "F24" gives 2 * 10 + 4 = 24 and passes; "F25" gives 0.
    return number <= functionKeys ? number : 0;
}

std::optional<std::uint32_t> keyNamed(std::string_view part)
{
    if (part.size() == 1) {
        char c = upper(part[0]);
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            return static_cast<std::uint32_t>(c); // letters and digits are their own codes
        return std::nullopt;
    }
    // "F5" becomes 0x70 + 4 = 0x74.
    if (int number = functionKeyNumber(part))
        return firstFunctionKey + static_cast<std::uint32_t>(number - 1);
    for (const NamedKey& key : namedKeys)
        if (sameWord(part, key.name))
            return key.virtualKey;
    return std::nullopt;
}

bool isFunctionKey(std::uint32_t virtualKey)
{
    return virtualKey >= firstFunctionKey && virtualKey < firstFunctionKey + functionKeys;
}

std::string keyName(std::uint32_t virtualKey)
{
    if (isFunctionKey(virtualKey))
        return "F" + std::to_string(virtualKey - firstFunctionKey + 1);
    for (const NamedKey& key : namedKeys)
        if (key.virtualKey == virtualKey)
            return key.name;
    // What is left is a letter or digit, whose code is its character: 0x57 gives "W". The chord
    // must hold a code that keyNamed can return.
    return std::string(1, static_cast<char>(virtualKey));
}

} // namespace

KeySetting readKeyText(std::string_view text)
{
    const KeySetting invalid{KeySetting::invalid, {}};
    text = trimmed(text);
    // "none" counts only as the whole text; in "Ctrl+none" it reaches keyNamed, which does not
    // know it.
    if (sameWord(text, "none"))
        return {KeySetting::off, {}};
    KeyChord chord;
    for (;;) {
        std::size_t plus = text.find('+');
        std::string_view part = trimmed(text.substr(0, plus));
        if (plus == std::string_view::npos) {
            std::optional<std::uint32_t> key = keyNamed(part);
            // Empty text and a trailing "+", as in "Ctrl+", end here with an empty part.
            if (!key)
                return invalid;
            chord.virtualKey = *key;
            // Shift alone still types: "Shift+A" would take every capital A from every program.
            if (!(chord.modifiers & (modifierCtrl | modifierAlt | modifierWin)) && !isFunctionKey(*key))
                return {KeySetting::typing, chord};
            return {KeySetting::key, chord};
        }
        std::optional<std::uint32_t> modifier = modifierNamed(part);
        // Repeats are caught by flag, not by spelling, so "Win+Windows+A" is invalid too.
        if (!modifier || (chord.modifiers & *modifier))
            return invalid;
        chord.modifiers |= *modifier;
        text.remove_prefix(plus + 1);
    }
}

std::string describeKey(const KeyChord& chord)
{
    std::string text;
    std::uint32_t written = 0;
    for (const NamedModifier& modifier : modifiers) {
        // Two names share modifierWin; `written` stops the second, so 0x0009 with W gives
        // "Windows+Alt+W" and not "Windows+Win+Alt+W".
        if ((chord.modifiers & modifier.flag) && !(written & modifier.flag))
            text += std::string(modifier.name) + "+";
        written |= modifier.flag;
    }
    return text + keyName(chord.virtualKey);
}

} // namespace tarnwick

#include "stores/program_name.h"

#include <cstddef>
#include <cstdint>

namespace tarnwick {

namespace {

constexpr std::uint32_t notUtf8 = 0xFFFFFFFF;

// The character at `at` and its length; a byte that does not start well-formed UTF-8 of one to
// three bytes stands for itself (notUtf8 tells it apart from any character), with a length of one.
// File names' letters that change case all lie below U+0530.
std::uint32_t takeCharacter(std::string_view text, std::size_t& at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    const auto continues = [&](std::size_t i) { return i < text.size() && (byte(i) & 0xC0) == 0x80; };
    if (lead >= 0xC2 && lead < 0xE0 && continues(at + 1)) {
        const std::uint32_t c = (lead & 0x1Fu) << 6 | (byte(at + 1) & 0x3Fu);
        at += 2;
        return c;
    }
    if (lead >= 0xE0 && lead < 0xF0 && continues(at + 1) && continues(at + 2)) {
        const std::uint32_t c = (lead & 0x0Fu) << 12 | (byte(at + 1) & 0x3Fu) << 6 | (byte(at + 2) & 0x3Fu);
        if (c >= 0x800) {
            at += 3;
            return c;
        }
    }
    ++at;
    return notUtf8 - 0x100 + lead; // each stray byte its own value, none a character
}

// The small letter of a capital one of the Latin (to Latin Extended-A), Greek and Cyrillic
// alphabets, and small sigma for the final sigma; any other character as it is.
std::uint32_t smallLetter(std::uint32_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 0x20;
    // Latin Extended-A pairs a capital with the small letter after it, save for a run in the middle
    // and at the end that starts one later. The dotted capital I and the dotless small i are the
    // other case of an ASCII letter in Turkish alone: each stays a letter of its own.
    if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return c | 1;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c & 1) ? c + 1 : c;
    if (c == 0x178)
        return 0xFF;
    // Greek's capitals with an accent stand before the others, their small letters apart.
    if (c == 0x386)
        return 0x3AC;
    if (c >= 0x388 && c <= 0x38A)
        return c + 0x25;
    if (c == 0x38C)
        return 0x3CC;
    if (c == 0x38E || c == 0x38F)
        return c + 0x3F;
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2)
        return c + 0x20;
    if (c == 0x3C2)
        return 0x3C3; // sigma as it ends a word
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    if (c >= 0x410 && c <= 0x42F)
        return c + 0x20;
    // The letters of Cyrillic's other languages pair a capital with the small letter after it,
    // save for the palochka, whose small letter ends the run that follows it, starting one later.
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F))
        return c | 1;
    if (c == 0x4C0)
        return 0x4CF;
    if (c >= 0x4C1 && c <= 0x4CE)
        return (c & 1) ? c + 1 : c;
    return c;
}

} // namespace

bool sameProgram(std::string_view a, std::string_view b)
{
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (smallLetter(takeCharacter(a, i)) != smallLetter(takeCharacter(b, j)))
            return false;
    }
    return i == a.size() && j == b.size();
}

} // namespace tarnwick

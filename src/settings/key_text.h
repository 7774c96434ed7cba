// Global keys as the settings file writes them: "Windows+Alt+W", "Ctrl+Shift+F9", or "none".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick {

// Modifier flags, with the values the system's RegisterHotKey takes.
enum KeyModifier : std::uint32_t {
    modifierAlt = 0x0001,
    modifierCtrl = 0x0002,
    modifierShift = 0x0004,
    modifierWin = 0x0008,
};

// One key with its modifiers; the key is the system's virtual-key code.
struct KeyChord {
    std::uint32_t modifiers = 0;
    std::uint32_t virtualKey = 0;
    friend bool operator==(const KeyChord& a, const KeyChord& b)
    {
        return a.modifiers == b.modifiers && a.virtualKey == b.virtualKey;
    }
};

// What a key line of the settings file says.
struct KeySetting {
    // `typing`: a key that typing needs (a letter, a digit, Space...) with neither Ctrl, Alt nor
    // Windows, so that every program would lose it: "Shift+A", "A".
    enum Kind { off, key, invalid, typing } kind = off;
    KeyChord chord; // for `key`
};

// Reads a key text: modifiers "Ctrl", "Alt", "Shift" and "Windows" (or "Win"), each at most once,
// then one key (a letter, a digit, "F1" to "F24", or one of "Space", "Enter", "Tab", "Backspace",
// "Insert", "Delete", "Home", "End", "PageUp", "PageDown", "Up", "Down", "Left", "Right"), joined
// by "+", in any case, with spaces or tabs allowed around each part. Every key but F1 to F24 needs
// Ctrl, Alt or Windows; without one of them it reads as `typing`. "none" turns the key off;
// anything else is invalid.
KeySetting readKeyText(std::string_view text);

// The chord as a person reads it, modifiers first: "Windows+Alt+W", "Ctrl+Shift+F9". Read back
// by readKeyText, it is the same chord.
std::string describeKey(const KeyChord& chord);

} // namespace tarnwick

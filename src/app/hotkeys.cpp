#include "app/hotkeys.h"

#include "app/app_state.h"
#include "app/apply_all.h"
#include "app/desktop.h"
#include "app/placements.h"
#include "app/tray.h"
#include "settings/settings_keys.h"
#include "settings/settings_table.h"

namespace tarnwick {

namespace {

// How much of a key text the warning box shows: a line of thousands of characters would make
// the box wider than the screen.
constexpr std::size_t shownKeyTextLimit = 60;

// One key as the settings file gives it: its line's text, or its default when there is no line.
struct KeyLine {
    const HotKeyDefinition* definition;
    std::string text;
    bool fromFile = false;
    KeySetting setting;
};

KeyLine readKeyLine(const HotKeyDefinition& definition)
{
    KeyLine line{&definition, definition.defaultText, false, {}};
    const SettingsTable& table = settingsTable();
    line.fromFile = table.count(definition.setting) > 0;
    if (line.fromFile)
        table.getText(definition.setting, 0, line.text);
    line.setting = readKeyText(line.text);
    return line;
}

// "menukey: Ctrl+F9", cut to its first 60 bytes of whole characters and "…"; for a key without a line, its
// default: "applykey (no line, so Windows+Alt+P)".
WideText describeLine(const KeyLine& line)
{
    if (!line.fromFile)
        return widen(std::string(line.definition->setting) + " (no line, so " + line.text + ")");
    WideText text = widen(std::string(line.definition->setting) + ": " +
                          std::string(wholeCharacters(line.text, shownKeyTextLimit)));
    if (line.text.size() > shownKeyTextLimit)
        text += u"\u2026";
    return text;
}

bool sameKey(const KeyLine& a, const KeyLine& b)
{
    return a.setting.kind == KeySetting::key && b.setting.kind == KeySetting::key &&
           a.setting.chord == b.setting.chord;
}

// Why `line` cannot be used, or nothing. Of two lines with the same key, the one the file gives
// is left off when the other is a default (the user wrote it last); of two written ones, the later.
WideText clashWithOther(const KeyLine* lines, std::size_t index)
{
    for (std::size_t other = 0; other < hotKeyCount; ++other) {
        if (other == index || !sameKey(lines[index], lines[other]))
            continue;
        const bool thisGivesWay =
            lines[index].fromFile == lines[other].fromFile ? index > other : lines[index].fromFile;
        if (thisGivesWay)
            return describeLine(lines[index]) + u"\r\nThis is the same key as " + describeLine(lines[other]) +
                   u": change one of the two.";
    }
    return {};
}

// Registers one key; nothing, or why the key cannot be used.
WideText registerKey(AppState& state, const KeyLine* lines, std::size_t index)
{
    const KeyLine& line = lines[index];
    if (line.setting.kind == KeySetting::off)
        return {};
    if (line.setting.kind == KeySetting::invalid)
        return describeLine(line) + u"\r\nThis is not a key.";
    if (line.setting.kind == KeySetting::typing)
        return describeLine(line) +
               u"\r\nThis key has no Ctrl, Alt or Windows: it would be taken from everything you type.";
    if (WideText clash = clashWithOther(lines, index); !clash.empty())
        return clash;
    const int id = line.definition->id;
    if (!RegisterHotKey(state.window, id, line.setting.chord.modifiers | MOD_NOREPEAT,
                        line.setting.chord.virtualKey))
        return describeLine(line) +
               u"\r\nTarnwick could not take this key; another program may use it already.\r\n" +
               widen(failureReason(GetLastError()));
    state.hotKeys[index] = OwnedHotKey(state.window, id);
    if (id == menuHotKey)
        state.menuKey = line.setting.chord;
    return {};
}

// What the user can do about a key: edit its line, or, before any placement was stored, make the
// file that will hold it.
WideText howToChangeAKey()
{
    const WideText path = widen(fullPath(settingsFileName));
    if (GetFileAttributesA(settingsFileName) == INVALID_FILE_ATTRIBUTES)
        return u"There is no settings file yet. To change a key, make the file\r\n" + path +
               u"\r\nwith a line such as \"menukey: Ctrl+Shift+F9\", or \"menukey: none\" to turn that key "
               u"off, "
               u"while Tarnwick is not running.";
    return u"To change a key, edit its line (menukey, applykey or applyallkey) in\r\n" + path +
           u"\r\nwhile Tarnwick is not running, or set it to none to turn it off.";
}

} // namespace

const HotKeyDefinition hotKeyDefinitions[hotKeyCount] = {
    {menuHotKey, menuKeySetting, defaultMenuKey},
    {applyHotKey, applyKeySetting, defaultApplyKey},
    {applyAllHotKey, applyAllKeySetting, defaultApplyAllKey},
};

void registerHotKeys(AppState& state)
{
    for (OwnedHotKey& key : state.hotKeys)
        key = {};
    state.menuKey = {};
    KeyLine lines[hotKeyCount];
    for (std::size_t i = 0; i < hotKeyCount; ++i)
        lines[i] = readKeyLine(hotKeyDefinitions[i]);
    WideText problems;
    for (std::size_t i = 0; i < hotKeyCount; ++i) {
        if (WideText problem = registerKey(state, lines, i); !problem.empty())
            problems += problem + u"\r\n\r\n";
    }
    if (problems.empty())
        return;
    const WideText text = u"Tarnwick runs without these keys:\r\n\r\n" + problems + howToChangeAKey();
    MessageBoxW(nullptr, wideChars(text), L"Tarnwick", MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
}

void onHotKey(AppState& state, WPARAM id)
{
    if (state.popupOpen || (id != menuHotKey && id != applyHotKey && id != applyAllHotKey))
        return;
    if (id == applyAllHotKey) {
        applyAllCommand(state);
        return;
    }
    captureTargetForKey(state);
    if (id == menuHotKey) {
        showPopupForKey(state);
        return;
    }
    if (!applyByName(state))
        MessageBeep(MB_OK); // a key that does nothing would seem dead
}

} // namespace tarnwick

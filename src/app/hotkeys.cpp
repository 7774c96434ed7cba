#include "app/hotkeys.h"

#include "app/app_state.h"
#include "app/placements.h"
#include "app/tray.h"
#include "settings/settings_keys.h"
#include "settings/settings_table.h"

namespace tarnwick {

namespace {

// Registers one key; an empty result, or why the key cannot be used.
std::string registerKey(HWND window, int id, const char* setting, const char* defaultText, OwnedHotKey& owner,
                        KeyChord* inUse)
{
    const std::string text = keyText(setting, defaultText);
    const KeySetting key = readKeyText(text);
    if (key.kind == KeySetting::off)
        return {};
    const std::string line = std::string(setting) + ": " + text + "\r\n";
    if (key.kind == KeySetting::invalid)
        return line + "This is not a key.";
    if (!RegisterHotKey(window, id, key.chord.modifiers | MOD_NOREPEAT, key.chord.virtualKey))
        return line + "Tarnwick could not take this key; another program may use it already.\r\n" +
               failureReason(GetLastError());
    owner = OwnedHotKey(window, id);
    if (inUse)
        *inUse = key.chord;
    return {};
}

} // namespace

std::string keyText(const char* setting, const char* defaultText)
{
    std::string text = defaultText;
    const SettingsTable& table = settingsTable();
    if (table.count(setting) > 0)
        table.getText(setting, 0, text);
    return text;
}

void registerHotKeys(AppState& state)
{
    for (OwnedHotKey& key : state.hotKeys)
        key = {};
    state.menuKey = {};
    std::string problems;
    for (const std::string& problem : {registerKey(state.window, menuHotKey, menuKeySetting, defaultMenuKey,
                                                   state.hotKeys[0], &state.menuKey),
                                       registerKey(state.window, applyHotKey, applyKeySetting,
                                                   defaultApplyKey, state.hotKeys[1], nullptr)}) {
        if (!problem.empty())
            problems += problem + "\r\n\r\n";
    }
    if (problems.empty())
        return;
    const std::string text = "Tarnwick runs without these keys:\r\n\r\n" + problems +
                             "To change a key, edit its line (menukey or applykey) in\r\n" +
                             fullPath(settingsFileName) +
                             "\r\nwhile Tarnwick is not running, or set it to none to turn it off.";
    MessageBoxA(nullptr, text.c_str(), "Tarnwick", MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
}

void onHotKey(AppState& state, WPARAM id)
{
    if (state.popupOpen || (id != menuHotKey && id != applyHotKey))
        return;
    captureTargetForKey(state);
    if (id == menuHotKey) {
        showPopupForKey(state);
        return;
    }
    if (!applyByName(state))
        MessageBeep(MB_OK); // a key that does nothing would seem dead
}

} // namespace tarnwick

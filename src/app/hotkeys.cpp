#include "app/hotkeys.h"

#include "app/app_state.h"
#include "app/tray.h"
#include "settings/settings_table.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace tarnwick {

namespace {

// The balloon's record has the fields of the second form of the structure.
static_assert(NOTIFYICONDATAA_V2_SIZE <= sizeof(NOTIFYICONDATAA), "the balloon's form fits the record");
static_assert(NOTIFYICONDATAA_V2_SIZE > offsetof(NOTIFYICONDATAA, dwInfoFlags),
              "the balloon's form holds its text, title and icon flag");

template <std::size_t size> void copyText(char (&field)[size], const std::string& text)
{
    std::size_t length = std::min(text.size(), size - 1);
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

// Registers one key; an empty result, or why the key cannot be used.
std::string registerKey(HWND window, int id, const char* setting, const char* defaultText, KeyChord* inUse)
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
    unregisterHotKeys(state);
    state.menuKey = {};
    std::string problems;
    for (const std::string& problem :
         {registerKey(state.window, menuHotKey, menuKeySetting, defaultMenuKey, &state.menuKey),
          registerKey(state.window, applyHotKey, applyKeySetting, defaultApplyKey, nullptr)}) {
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

void unregisterHotKeys(const AppState& state)
{
    UnregisterHotKey(state.window, menuHotKey);
    UnregisterHotKey(state.window, applyHotKey);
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

std::string firstStartHint(const KeyChord& menuKey)
{
    std::string hint = "Hover here to pick the window in front, right-click for the menu.";
    if (menuKey.virtualKey != 0)
        hint += " " + describeKey(menuKey) + " opens the menu from the keyboard.";
    return hint;
}

void showFirstStartHint(const AppState& state)
{
    if (!state.trayIcon)
        return;
    NOTIFYICONDATAA balloon{};
    balloon.cbSize = NOTIFYICONDATAA_V2_SIZE;
    balloon.hWnd = state.trayIcon->hWnd;
    balloon.uID = state.trayIcon->uID;
    balloon.uFlags = NIF_INFO;
    copyText(balloon.szInfoTitle, "Tarnwick");
    copyText(balloon.szInfo, firstStartHint(state.menuKey));
    balloon.dwInfoFlags = NIIF_INFO;
    Shell_NotifyIconA(NIM_MODIFY, &balloon);
}

} // namespace tarnwick

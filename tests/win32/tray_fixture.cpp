/*
 * Drives the started program through its main window, from the test's own thread. Commands, icon
 * callbacks and hot keys are sent straight to state.window. An open popup blocks its caller in the
 * menu's own loop, so the popup helpers set up a MessageWatch first, and its handler posts the
 * keys or the cancel that let the opening call return. The waiting helpers keep dispatching
 * messages until the foreground window or the settling timer has come to rest.
 */
#include "tray_fixture.h"

#include "app/placement_menus.h"
#include "app/settling_watch.h"
#include "app/tray.h"
#include "app/tray_icon.h"
#include "resources/resource.h"
#include "support/poll.h"
#include "win32_test_support.h"

namespace tarnwick::test {

void store(AppState& state, const std::string& name, const RECT& rect, const std::string& program)
{
    storePlacement(state, Placement{name, rect, {}, false, program});
}

LRESULT sendCommand(AppState& state, RemoteCommand kind, const std::string& name)
{
    // SendMessageA returns only after the window has handled the record, so a local buffer lives
    // long enough.
    const std::vector<unsigned char> bytes = encodeCommandRecord({kind, name});
    COPYDATASTRUCT data{commandRecordTag, static_cast<DWORD>(bytes.size()),
                        const_cast<unsigned char*>(bytes.data())};
    return SendMessageA(state.window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
}

void pointerAt(POINT spot)
{
    SetCursorPos(spot.x, spot.y);
    // The position of the current message is the one noted when it was posted, so moving the
    // pointer alone would leave the old one. Pumping an empty message posted after the move makes
    // the new spot current.
    PostMessageA(nullptr, WM_NULL, 0, 0);
    test::pumpMessages();
}

// The icon's callback with the pointer on the icon.
LRESULT tray(AppState& state, LPARAM mouse)
{
    pointerAt(iconSpot);
    return SendMessageA(state.window, WM_TRAYNOTIFY, 1, mouse);
}

bool quitPosted(WPARAM* code)
{
    MSG message;
    // The filter leaves other queued messages alone. The quit message is removed, so a second call
    // returns false unless the loop is asked to end again.
    if (!PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        return false;
    if (code)
        *code = message.wParam;
    return true;
}

std::vector<Highlight> runPopupWith(AppState& state, std::vector<UINT> keys,
                                    const std::function<void()>& open)
{
    std::vector<Highlight> seen;
    std::size_t next = 0;
    auto press = [&] {
        // With keys {VK_DOWN, VK_RETURN}, Down goes out on entering the menu loop, Return at the
        // first highlight, and Escape from then on.
        UINT key = next < keys.size() ? keys[next++] : VK_ESCAPE;
        PostMessageA(state.window, WM_KEYDOWN, key, 0);
    };
    MessageWatch watch([&](const CWPRETSTRUCT& message) {
        if (message.hwnd != state.window)
            return;
        if (message.message == WM_ENTERMENULOOP)
            press();
        // A menu that closes reports a last WM_MENUSELECT with no menu handle; it is no highlight
        // and must get no key.
        if (message.message == WM_MENUSELECT && message.lParam != 0) {
            seen.push_back(
                {LOWORD(message.wParam), IsWindowVisible(state.window) != FALSE, windowRect(state.window)});
            press();
        }
    });
    open();
    return seen;
}

std::vector<Highlight> runPopup(AppState& state, std::vector<UINT> keys)
{
    return runPopupWith(state, std::move(keys), [&] { showPopup(state); });
}

namespace {

bool isGrayed(HMENU menu, UINT command)
{
    // For a command the menu lacks, GetMenuState gives -1, all bits set, so that counts as grayed
    // too.
    return (GetMenuState(menu, command, MF_BYCOMMAND) & MF_GRAYED) != 0;
}

} // namespace

PopupItems popupItems(AppState& state)
{
    PopupItems items{"", false, false};
    MessageWatch watch([&](const CWPRETSTRUCT& message) {
        if (message.hwnd == state.window && message.message == WM_ENTERMENULOOP) {
            char text[300] = {};
            GetMenuStringA(state.popupMenu, ID_STORE, text, sizeof text, MF_BYCOMMAND);
            items = {text, isGrayed(state.popupMenu, ID_STORE), isGrayed(state.popupMenu, ID_REMOVE)};
            PostMessageA(state.window, WM_CANCELMODE, 0, 0);
        }
    });
    showPopup(state);
    return items;
}

HWND settledForeground()
{
    HWND seen = GetForegroundWindow();
    // Ten equal readings in a row, 20 ms apart, make about 200 ms of rest; a change starts the
    // count again. After 3000 ms of sleeping the last window seen is returned, settled or not.
    for (int stable = 0, waited = 0; stable < 10 && waited < 3000; waited += 20) {
        Sleep(20);
        test::pumpMessages();
        HWND now = GetForegroundWindow();
        stable = now == seen ? stable + 1 : 0;
        seen = now;
    }
    return seen;
}

// Activates `window` until it stays in front (a window of another process may take the activation
// back for a moment); returns the window in front then.
HWND bringToFront(HWND window)
{
    HWND front = nullptr;
    for (int tries = 0; tries < 5 && front != window; ++tries) {
        SetForegroundWindow(window);
        front = settledForeground();
    }
    return front;
}

void moveAway(HWND window)
{
    // An apply's check would put it back.
    awaitSettled(appState());
    SetWindowPos(window, nullptr, 700, 600, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    test::awaitWindowRect(window, {700, 600, 1000, 800});
}

void hotKey(AppState& state, int id, POINT pointer)
{
    pointerAt(pointer);
    SendMessageA(state.window, WM_HOTKEY, static_cast<WPARAM>(id), 0);
}

RECT popupRect(AppState& state, const std::function<void()>& open)
{
    RECT rect{};
    MessageWatch watch([&](const CWPRETSTRUCT& message) {
        // WM_ENTERIDLE comes once the menu waits for input, when it has its final place. Entering
        // the loop would be too early to measure it.
        if (message.hwnd != state.window || message.message != WM_ENTERIDLE || !state.popupOpen)
            return;
        // #32768 is the system's window class for menus. If no visible one is found, the rectangle
        // stays all zeros.
        if (HWND menu = FindWindowA("#32768", nullptr); menu && IsWindowVisible(menu))
            GetWindowRect(menu, &rect);
        PostMessageA(state.window, WM_CANCELMODE, 0, 0);
    });
    open();
    return rect;
}

bool awaitSettled(AppState& state)
{
    return waitFor([&] { return !state.settling.ticking; }, settlingMilliseconds + 3000, Pump::messages);
}

} // namespace tarnwick::test

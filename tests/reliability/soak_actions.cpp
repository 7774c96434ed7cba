#include "soak_actions.h"

#include "app/apply_on_open.h"
#include "app/hotkeys.h"
#include "resources/resource.h"
#include "settings/settings_file.h"
#include "settings/settings_table.h"
#include "support/poll.h"
#include "support/window_lookup.h"

namespace tarnwick::soak {

using test::waitFor;

namespace {

constexpr UINT trayNotify = WM_USER + 1; // the tray icon's callback message

// A point of the screen outside `r`: where the pointer rests on the tray icon, away from the
// user's window. (A window under the pointer is taken for the icon's host, never the target.)
POINT pointOutside(const RECT& r)
{
    const POINT corners[] = {{GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1},
                             {0, GetSystemMetrics(SM_CYSCREEN) - 1},
                             {GetSystemMetrics(SM_CXSCREEN) - 1, 0},
                             {0, 0}};
    for (POINT corner : corners)
        if (!PtInRect(&r, corner))
            return corner;
    return corners[0];
}

std::string storeCaption(const RECT& r)
{
    return "Store (" + std::to_string(r.left) + "," + std::to_string(r.top) + ") " +
           std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

bool bringToFront(HWND window)
{
    SetForegroundWindow(window);
    return waitFor([&] { return GetForegroundWindow() == window; }, patience);
}

// Waits until `window` is where the program puts a window for `placement`; else a mismatch
// that says what did it.
bool awaitPlaced(HWND window, const Expected& placement, const std::string& what)
{
    const RECT expected = whereItGoes(placement.rect);
    RECT now{};
    if (waitFor([&] { return sameRect(now = windowRect(window), expected); }, patience))
        return true;
    fail(what + " left \"" + placement.name + "\" at " + rectText(now) + ", expected " + rectText(expected));
    return false;
}

// Shows the window while it is being created, as many programs do: it is on the screen when the
// program hears of its creation, the one event of another process's window that Wine delivers.
LRESULT CALLBACK showWhileCreated(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE)
        ShowWindow(window, SW_SHOWNOACTIVATE);
    return DefWindowProcA(window, message, wParam, lParam);
}

const char* openedClass()
{
    static const char* name = [] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = showWhileCreated;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "TarnwickSoakOpened";
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        RegisterClassA(&windowClass);
        return windowClass.lpszClassName;
    }();
    return name;
}

} // namespace

HWND createTarget()
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "TarnwickSoakTarget";
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    RegisterClassA(&windowClass);
    HWND target =
        CreateWindowExA(0, windowClass.lpszClassName, targetTitle, WS_POPUP | WS_THICKFRAME | WS_VISIBLE, 50,
                        50, 300, 200, nullptr, nullptr, windowClass.hInstance, nullptr);
    test::dispatchQueuedMessages();
    return target;
}

void makeTarget(const TarnwickRun& program, HWND target)
{
    if (!bringToFront(target))
        fail("the target window did not come to the foreground");
    POINT pointer = pointOutside(windowRect(target));
    SetCursorPos(pointer.x, pointer.y);
    PostMessageA(program.window(), trayNotify, 1, WM_MOUSEMOVE);
}

// The dialog has no owner and runs its own modal loop, so the command is posted.
bool store(const TarnwickRun& program, const std::string& name, const RECT& expected)
{
    PostMessageA(program.window(), WM_COMMAND, ID_STORE, 0);
    HWND dialog = nullptr;
    if (!waitFor(
            [&] {
                auto dialogs = visibleWindows(program, "#32770");
                dialog = dialogs.empty() ? nullptr : dialogs.front();
                return dialog && GetDlgItem(dialog, IDC_NAME);
            },
            patience)) {
        fail("the store dialog did not open");
        return false;
    }
    std::string caption = test::windowText(dialog, patience);
    if (caption != storeCaption(expected))
        fail("the store dialog's caption is \"" + caption + "\", expected \"" + storeCaption(expected) +
             "\"");
    HWND edit = GetDlgItem(dialog, IDC_NAME);
    SendMessageTimeoutA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()), SMTO_ABORTIFHUNG,
                        patience, nullptr);
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    if (!waitFor([&] { return !IsWindow(dialog); }, patience)) {
        fail("the store dialog did not close on OK");
        return false;
    }
    return true;
}

void checkPreviews(const TarnwickRun& program, const std::vector<Expected>& list)
{
    HWND frame = program.window();
    for (std::size_t i = 0; i <= list.size(); ++i) {
        send(program, WM_MENUSELECT, MAKEWPARAM(ID_APPLY_BASE + i, MF_HILITE), 0);
        if (i == list.size()) {
            // Past the end: nothing to show.
            if (IsWindowVisible(frame))
                fail("a preview past the last placement shows a frame");
        } else if (hasArea(list[i].rect)) {
            RECT shown{};
            if (!waitFor(
                    [&] {
                        shown = windowRect(frame);
                        return IsWindowVisible(frame) && sameRect(shown, whereItGoes(list[i].rect));
                    },
                    patience))
                fail("preview of placement " + std::to_string(i) + " (" + list[i].name + ") shows " +
                     (IsWindowVisible(frame) ? rectText(shown) : std::string("nothing")) + ", expected " +
                     rectText(whereItGoes(list[i].rect)));
        }
        send(program, WM_EXITMENULOOP, TRUE, 0);
        if (IsWindowVisible(frame))
            fail("the preview frame stayed on screen after the menu closed");
    }
}

void apply(const TarnwickRun& program, HWND target, const std::vector<Expected>& list, std::size_t i)
{
    send(program, WM_COMMAND, ID_APPLY_BASE + i, 0);
    awaitPlaced(target, list[i], "applying placement " + std::to_string(i));
}

OpenedWindow::OpenedWindow(const Expected& placement, const RECT& opened)
{
    // Wine tells a thread of the hooks of other processes when it takes a message from its queue:
    // the program may have set its hooks again since this thread last took one.
    PostMessageA(nullptr, WM_NULL, 0, 0);
    test::dispatchQueuedMessages();
    // With a sizing border: a window the user could not resize would keep its own size.
    handle_ = CreateWindowExA(0, openedClass(), placement.name.c_str(), WS_POPUP | WS_THICKFRAME, opened.left,
                              opened.top, opened.right - opened.left, opened.bottom - opened.top, nullptr,
                              nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!handle_)
        fail("cannot open a window titled \"" + placement.name + "\": error " +
             std::to_string(GetLastError()));
}

OpenedWindow::~OpenedWindow()
{
    if (handle_)
        DestroyWindow(handle_);
    test::dispatchQueuedMessages();
}

bool checkPutBackOnOpening(HWND window, const Expected& placement)
{
    return window && awaitPlaced(window, placement, "apply on open");
}

bool checkPutBackByKey(const TarnwickRun& program, HWND window, const Expected& placement, const RECT& moved)
{
    if (!window)
        return false;
    MoveWindow(window, moved.left, moved.top, moved.right - moved.left, moved.bottom - moved.top, TRUE);
    if (!bringToFront(window)) {
        fail("the window \"" + placement.name + "\" did not come to the foreground for the put-back key");
        return false;
    }
    // As the system posts the default put-back key, Windows+Alt+P.
    PostMessageA(program.window(), WM_HOTKEY, applyHotKey, MAKELPARAM(MOD_WIN | MOD_ALT, 'P'));
    return awaitPlaced(window, placement, "the put-back key");
}

void toggleApplyOnOpen(const TarnwickRun& program, bool on)
{
    send(program, WM_COMMAND, ID_APPLY_ON_OPEN, 0);
    const std::string line = applyOnOpenLine(program.settingsFile());
    if (line != (on ? "yes" : "no"))
        fail(std::string("after turning apply on open ") + (on ? "on" : "off") + " the file says \"" + line +
             "\"");
}

std::string applyOnOpenLine(const std::string& fileName)
{
    SettingsTable table;
    std::string value;
    if (loadSettings(table, fileName) && table.count(applyOnOpenKey) == 1)
        table.getText(applyOnOpenKey, 0, value);
    return value;
}

} // namespace tarnwick::soak

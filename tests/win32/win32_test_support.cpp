/*
 * Gives the tests their windows, a view of the messages on their thread, and a freshly reset
 * program. One hook feeds all live MessageWatch objects; the dialog and message box drivers are
 * such watches, which post an answer while their body is held in a modal loop. Test windows come
 * from a pool and go back to it. startedApp starts the program once per run, and each call then
 * resets the shared AppState, the settings table and the file, so tests call it before they touch
 * any of these.
 */
#include "win32_test_support.h"

#include "app/apply_on_open.h"
#include "app/main.h"
#include "app/monitors.h"
#include "app/placement_menus.h"
#include "app/undo.h"
#include "resources/resource.h"
#include "settings/settings_table.h"
#include "support/poll.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

// RECT is a global type, so this operator, its negation and PrintTo stand in the global namespace,
// where argument-dependent lookup from GoogleTest's templates finds them.
bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool operator!=(const RECT& a, const RECT& b)
{
    return !(a == b);
}

void PrintTo(const RECT& rect, std::ostream* out)
{
    *out << tarnwick::test::rectText(rect);
}

namespace tarnwick::test {

std::string rectText(const RECT& rect)
{
    return "(" + std::to_string(rect.left) + "," + std::to_string(rect.top) + ")-(" +
           std::to_string(rect.right) + "," + std::to_string(rect.bottom) + ")";
}

RECT windowRect(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

namespace {

const char* targetClassName()
{
    // The static initializer registers the class at the first call only; registering the same name
    // again would fail.
    static const char* name = [] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        windowClass.lpszClassName = "TarnwickTestTarget";
        RegisterClassA(&windowClass);
        return "TarnwickTestTarget";
    }();
    return name;
}

// One hook serves every watch; watches may nest.
std::vector<MessageWatch::Handler*> watches;
// Set by the first watch and cleared by the last, so it is meant to be valid just while watches
// has entries.
HHOOK watchHookHandle = nullptr;

LRESULT CALLBACK watchHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION) {
        const auto& message = *reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        // A handler may begin or end a watch, which changes the list during the loop. So the loop
        // runs over a copy, and the search in the live list skips a handler whose watch has ended
        // and freed it meanwhile.
        for (MessageWatch::Handler* handler : std::vector<MessageWatch::Handler*>(watches)) {
            if (std::find(watches.begin(), watches.end(), handler) != watches.end())
                (*handler)(message);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

// Wine without a window manager takes about two seconds to take down a mapped window, so test
// windows are kept for the whole run and handed out again.
std::vector<HWND>& freeTestWindows()
{
    static std::vector<HWND> windows;
    return windows;
}

TestWindow::TestWindow(const std::string& title, RECT rect)
{
    auto& spare = freeTestWindows();
    if (spare.empty()) {
        handle_ = CreateWindowExA(0, targetClassName(), title.c_str(), WS_POPUP | WS_THICKFRAME | WS_VISIBLE,
                                  rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                                  nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        if (!handle_)
            ADD_FAILURE() << "CreateWindowExA for the test window \"" << title << "\" failed with error "
                          << GetLastError();
    } else {
        // Title, rectangle and place in front are set anew. Anything else a test changed on the
        // window, such as its style, carries over to the next user.
        handle_ = spare.back();
        spare.pop_back();
        SetWindowTextA(handle_, title.c_str());
        SetWindowPos(handle_, HWND_TOP, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                     SWP_NOACTIVATE);
    }
    pumpMessages();
}

TestWindow::~TestWindow()
{
    // The window is not destroyed or hidden: until it is handed out again it stays on the desk
    // with its last title and rectangle.
    freeTestWindows().push_back(handle_);
    pumpMessages();
}

// Returns the last rectangle read, whether or not it matched within five seconds, so a failing
// comparison prints where the window really is.
RECT awaitWindowRect(HWND window, const RECT& expected)
{
    RECT rect{};
    waitFor(
        [&] {
            rect = windowRect(window);
            return rect == expected;
        },
        5000);
    return rect;
}

void awaitWindowThread(HWND window)
{
    // WM_NULL does nothing, but it is answered only when the window's thread gets round to its
    // messages. The time limit turns a hung thread into a test failure instead of an endless wait.
    DWORD_PTR ignored = 0;
    if (!SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored))
        ADD_FAILURE() << "the window's thread did not answer: error " << GetLastError();
}

RECT settledRect(HWND window)
{
    // This thread's messages go first, then the window's thread is heard from, and only then is
    // the rectangle read; read earlier, it could miss a move still under way.
    pumpMessages();
    awaitWindowThread(window);
    return windowRect(window);
}

// The handler lives on the heap, so its address identifies the watch in the list until the
// destructor takes it out.
MessageWatch::MessageWatch(Handler onMessage) : handler_(new Handler(std::move(onMessage)))
{
    watches.push_back(handler_);
    // With two watches nested, the inner one finds the hook in place, and its end leaves the hook
    // to the outer one.
    if (watches.size() > 1)
        return;
    watchHookHandle = SetWindowsHookExA(WH_CALLWNDPROCRET, watchHook, nullptr, GetCurrentThreadId());
    if (!watchHookHandle)
        ADD_FAILURE() << "SetWindowsHookExA(WH_CALLWNDPROCRET) failed with error " << GetLastError();
}

MessageWatch::~MessageWatch()
{
    watches.erase(std::find(watches.begin(), watches.end(), handler_));
    delete handler_;
    if (watches.empty()) {
        UnhookWindowsHookEx(watchHookHandle);
        watchHookHandle = nullptr;
    }
}

std::string driveNextDialog(DialogAction action, const char* name, const std::function<void()>& body)
{
    std::string caption;
    bool driven = false;
    MessageWatch watch([&](const CWPRETSTRUCT& message) {
        // Only a WM_INITDIALOG sets driven, and only the first gets past it, so a message box that
        // follows the dialog is left to other watches.
        if (message.message != WM_INITDIALOG || std::exchange(driven, true))
            return;
        HWND dialog = message.hwnd;
        char text[256] = {};
        GetWindowTextA(dialog, text, sizeof text);
        caption = text;
        // The dialog has already filled its fields when the watch runs, so this text replaces any
        // suggestion. A null name keeps what the dialog put there.
        if (name)
            SetDlgItemTextA(dialog, IDC_NAME, name);
        switch (action) {
        case DialogAction::ok:
            // Posted, not sent: the dialog is still being set up, and the click must wait for its
            // message loop.
            PostMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
            break;
        case DialogAction::cancelButton:
            PostMessageA(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
            break;
        case DialogAction::escape: {
            // A typed key goes to the control with the focus, so Escape is posted to the name
            // field where there is one, and otherwise to the dialog itself.
            HWND focus = GetDlgItem(dialog, IDC_NAME);
            PostMessageA(focus ? focus : dialog, WM_KEYDOWN, VK_ESCAPE, 0);
            break;
        }
        case DialogAction::closeBox:
            PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        }
    });
    // Blocks until the dialog is closed. If none opens, the caption stays empty.
    body();
    return caption;
}

std::vector<std::string> answerMessageBoxes(const std::function<int(std::size_t)>& answer,
                                            const std::function<void()>& body)
{
    // The text of a message box stands in its static control 0xFFFF.
    constexpr int messageText = 0xFFFF;
    std::vector<std::string> texts;
    MessageWatch watch([&](const CWPRETSTRUCT& message) {
        if (message.message != WM_INITDIALOG || !GetDlgItem(message.hwnd, messageText))
            return;
        char text[1024] = {};
        GetDlgItemTextA(message.hwnd, messageText, text, sizeof text);
        // Asked before the text is added, so the first box gets index 0, the second 1.
        int button = answer(texts.size());
        texts.push_back(text);
        PostMessageA(message.hwnd, WM_COMMAND, button, 0);
    });
    body();
    return texts;
}

void pumpMessages()
{
    dispatchQueuedMessages();
}

void clearSettings()
{
    SettingsTable& table = settingsTable();
    // The first entry is fetched anew each time, so no iterator is kept across an erase.
    while (!table.empty())
        table.eraseKey((*table.begin()).first);
}

void writeSettingsFile(const std::string& bytes)
{
    // Binary mode keeps the bytes as given, line ends included. The name is relative, so
    // startedApp must have switched to the temporary folder first.
    std::FILE* file = std::fopen("Tarnwick.cfg", "wb");
    if (!file) {
        ADD_FAILURE() << "cannot create Tarnwick.cfg: " << std::strerror(errno);
        return;
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
        ADD_FAILURE() << "cannot write Tarnwick.cfg: " << std::strerror(errno);
    if (std::fclose(file) != 0)
        ADD_FAILURE() << "cannot close Tarnwick.cfg: " << std::strerror(errno);
}

AppState& startedApp()
{
    // Runs once per process. The program starts after the change of directory, so its relative
    // file names fall in the temporary folder, and the TempDir object is kept until the process
    // ends.
    static TempDir* folder = [] {
        auto* dir = new TempDir;
        std::filesystem::current_path(dir->path());
        startUp(GetModuleHandleA(nullptr), appState());
        return dir;
    }();
    (void)folder;
    AppState& state = appState();
    // Taking the last one each time keeps the other indices unchanged: three placements go as 2,
    // 1, 0.
    while (!state.placements.empty())
        removePlacement(state, static_cast<int>(state.placements.size()) - 1);
    setCurrentMonitors(state, presentMonitors()); // a test may have set others
    state.target = nullptr;
    state.currentName.clear();
    state.currentNameExact = true;
    state.currentProgram.clear();
    state.ending = false;
    state.targetRect = {};
    state.legacyCopyDue = false;
    ShowWindow(state.window, SW_HIDE);
    setApplyOnOpen(state, false);
    state.applyOnOpen.placed = {};
    // Cleared after the placements are removed and before showUndoItem, which goes by this record.
    state.undo = {};
    showUndoItem(state); // out of the popup, as nothing is left to undo
    clearSettings();
    // Comes after the resets above, so anything they may have saved goes too.
    std::remove("Tarnwick.cfg");
    resetFailureBoundaryForTesting();
    pumpMessages();
    return state;
}

std::vector<std::string> storedNames(const AppState& state)
{
    std::vector<std::string> names;
    for (const Placement& placement : state.placements)
        names.push_back(placement.name);
    // Sorted, so expectations do not depend on the order in which placements were stored.
    std::sort(names.begin(), names.end());
    return names;
}

// Builds the expected line from the monitors present now, so a test that compares file contents
// does not depend on the machine's desk.
std::string presentMonitorsLine(const std::string& corners, const std::string& name)
{
    return "monitorsof: " + corners + " \"" + name + "\" " + monitorSetText(presentMonitors()) + "\r\n";
}

COLORREF screenPixel(int x, int y)
{
    // A null window gives the device context of the whole screen, so the pixel is what is shown
    // there, whichever window drew it.
    HDC screen = GetDC(nullptr);
    COLORREF colour = GetPixel(screen, x, y);
    ReleaseDC(nullptr, screen);
    return colour;
}

} // namespace tarnwick::test

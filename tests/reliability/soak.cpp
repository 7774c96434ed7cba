// Soak test of the running program: starts Tarnwick.exe in a fresh folder and works it for many
// cycles through its own window messages, as the tray icon and its menus would. Each cycle stores
// the target window's rectangle under a new name (answering the "Store as..." dialog as a user
// would), previews every placement, applies one and now and then removes one. The driver keeps
// its own copy of the list and checks the program against it all along:
//   - the store dialog's caption shows the rectangle being stored;
//   - a preview of placement i puts the frame window exactly on its rectangle, and a preview
//     past the end shows nothing;
//   - an apply moves the target window exactly onto the placement (into the work area when the
//     placement is on no monitor);
//   - the popup menu and its Remove submenu grow and shrink by one entry per placement;
//   - the program's windows, handles, USER and GDI objects and memory end where they started;
//   - after WM_CLOSE the program exits with 0 and its settings file loads back to the list.
// The program starts from a hand-edited file with unequal numbers of "name", "tl" and "br"
// entries and a key of the user's own, which must load as placements with (0,0) for the missing
// corners and survive every save.
//
//   soak [--cycles=N] [--seed=N] [--program=PATH]
#include "resources/resource.h"
#include "settings/settings_file.h"
#include "settings/settings_table.h"
#include "support/window_lookup.h"
#include "support/windows_path.h"

#include <windows.h>
#include <psapi.h>
#include <winternl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace tarnwick::test;

namespace {

constexpr UINT trayNotify = WM_USER + 1; // the tray icon's callback message
constexpr UINT applyBase = 50000;
constexpr UINT removeBase = 49000;
constexpr DWORD patience = 10000; // ms for anything the program must do

struct Expected {
    std::string name;
    RECT rect;
};

struct Program {
    PROCESS_INFORMATION process{};
    HWND window = nullptr;
};

int failures = 0;
int cycle = -1;

void fail(const std::string& what)
{
    ++failures;
    std::printf("soak: cycle %d: %s\n", cycle, what.c_str());
    std::fflush(stdout);
}

std::string rectText(const RECT& r)
{
    char text[96];
    std::snprintf(text, sizeof text, "(%ld,%ld)-(%ld,%ld)", static_cast<long>(r.left),
                  static_cast<long>(r.top), static_cast<long>(r.right), static_cast<long>(r.bottom));
    return text;
}

bool sameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Where the program puts a window for a placement on this test display of one monitor: where it
// is stored when that meets the screen, else into the work area, its size cut to fit.
RECT whereItGoes(const RECT& stored)
{
    RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}, common{};
    if (IntersectRect(&common, &screen, &stored))
        return stored;
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    long width = std::min(stored.right - stored.left, work.right - work.left);
    long height = std::min(stored.bottom - stored.top, work.bottom - work.top);
    long left = std::clamp<long>(stored.left, work.left, work.right - std::max(width, 0L));
    long top = std::clamp<long>(stored.top, work.top, work.bottom - std::max(height, 0L));
    return {left, top, left + width, top + height};
}

bool hasArea(const RECT& r)
{
    return r.right > r.left && r.bottom > r.top;
}

// Keeps the driver's own windows answering (the program moves the target window) while it waits.
void pump()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
}

template <typename Condition> bool waitFor(Condition condition, DWORD milliseconds = patience)
{
    DWORD start = GetTickCount();
    for (;;) {
        pump();
        if (condition())
            return true;
        if (GetTickCount() - start > milliseconds)
            return false;
        Sleep(2);
    }
}

std::string windowText(HWND window)
{
    return tarnwick::test::windowText(window, patience);
}

DWORD processOf(HWND window)
{
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    return id;
}

// Every visible top-level window of the program with that class.
std::vector<HWND> visibleWindows(const Program& program, const char* wantedClass)
{
    std::vector<HWND> found;
    for (HWND window : topLevelWindows())
        if (processOf(window) == program.process.dwProcessId && IsWindowVisible(window) &&
            className(window) == wantedClass)
            found.push_back(window);
    return found;
}

// Windows of the program, top-level and child, visible or not.
int windowCount(const Program& program)
{
    int count = 0;
    for (HWND window : topLevelWindows()) {
        if (processOf(window) != program.process.dwProcessId)
            continue;
        count += 1 + static_cast<int>(descendantWindows(window).size());
    }
    return count;
}

// Wine answers GetGuiResources with 0. Its GDI keeps the process's handle table where Windows
// kept one, in the block that the process environment's GdiSharedHandleTable points to; a live
// object has a non-zero type. -1 when the table cannot be read.
long gdiObjectsInTable(HANDLE process)
{
    struct HandleEntry {
        UINT64 object;
        ULONG owner;
        USHORT unique;
        UCHAR type;
        UCHAR flags;
        UINT64 user;
    };
    static_assert(sizeof(HandleEntry) == 24, "the 64-bit layout of a GDI handle table entry");
    using Query = NTSTATUS(WINAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
    auto query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationProcess")));
    PROCESS_BASIC_INFORMATION basic{};
    ULONG length = 0;
    if (!query || query(process, ProcessBasicInformation, &basic, sizeof basic, &length) != 0)
        return -1;
    constexpr std::size_t tableField = sizeof(void*) == 8 ? 0xF8 : 0x94; // PEB.GdiSharedHandleTable
    UINT_PTR table = 0;
    SIZE_T read = 0;
    if (!ReadProcessMemory(process, static_cast<char*>(static_cast<void*>(basic.PebBaseAddress)) + tableField,
                           &table, sizeof table, &read) ||
        table == 0)
        return -1;
    std::vector<HandleEntry> entries(0x10000);
    if (!ReadProcessMemory(process, reinterpret_cast<void*>(table), entries.data(),
                           entries.size() * sizeof(HandleEntry), &read))
        return -1;
    long live = 0;
    for (const HandleEntry& entry : entries)
        live += entry.type != 0;
    return live;
}

struct Resources {
    DWORD userObjects = 0;
    DWORD gdiObjects = 0;
    long gdiTable = -1;
    DWORD handles = 0;
    int windows = 0;
    SIZE_T privateBytes = 0;
};

Resources measure(const Program& program)
{
    Resources r;
    r.userObjects = GetGuiResources(program.process.hProcess, GR_USEROBJECTS);
    r.gdiObjects = GetGuiResources(program.process.hProcess, GR_GDIOBJECTS);
    if (sizeof(void*) == 8)
        r.gdiTable = gdiObjectsInTable(program.process.hProcess);
    GetProcessHandleCount(program.process.hProcess, &r.handles);
    r.windows = windowCount(program);
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof memory;
    if (GetProcessMemoryInfo(program.process.hProcess, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                             sizeof memory))
        r.privateBytes = memory.PrivateUsage;
    return r;
}

// The driver's target window: a plain popup, so that no frame or minimum size bends the
// rectangles the program gives it.
HWND createTarget()
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "TarnwickSoakTarget";
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    RegisterClassA(&windowClass);
    HWND target = CreateWindowExA(0, windowClass.lpszClassName, "Soak target", WS_POPUP | WS_VISIBLE, 50, 50,
                                  300, 200, nullptr, nullptr, windowClass.hInstance, nullptr);
    pump();
    return target;
}

bool startProgram(const std::string& exe, const std::string& folder, Program& program)
{
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    std::string commandLine = "\"" + exe + "\"";
    if (!CreateProcessA(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                        &startup, &program.process)) {
        std::printf("soak: cannot start %s (error %lu)\n", exe.c_str(), GetLastError());
        return false;
    }
    WaitForInputIdle(program.process.hProcess, patience);
    return waitFor([&] {
        HWND found = nullptr;
        while ((found = FindWindowExA(nullptr, found, "TARNWICK", nullptr)) != nullptr)
            if (processOf(found) == program.process.dwProcessId) {
                program.window = found;
                return true;
            }
        return false;
    });
}

void writeFile(const std::string& name, const std::string& bytes)
{
    HANDLE file =
        CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

// ---- the program's answers ----------------------------------------------------------------

// Sent rather than posted where the program does not open a modal loop: the call returns once
// the program has acted on it.
void send(const Program& program, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!SendMessageTimeoutA(program.window, message, wParam, lParam, SMTO_NORMAL, patience, nullptr))
        fail("the program did not answer message " + std::to_string(message));
}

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

void makeTarget(const Program& program, HWND target)
{
    SetForegroundWindow(target);
    if (!waitFor([&] { return GetForegroundWindow() == target; }))
        fail("the target window did not come to the foreground");
    RECT rect{};
    GetWindowRect(target, &rect);
    POINT pointer = pointOutside(rect);
    SetCursorPos(pointer.x, pointer.y);
    PostMessageA(program.window, trayNotify, 1, WM_MOUSEMOVE);
}

std::string storeCaption(const RECT& r)
{
    return "Store (" + std::to_string(r.left) + "," + std::to_string(r.top) + ") " +
           std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

// Stores the target's rectangle under `name`: Store from the menu, then the dialog as a user
// fills it in. The dialog has no owner and runs its own modal loop, so the command is posted.
bool store(const Program& program, const std::string& name, const RECT& expected)
{
    PostMessageA(program.window, WM_COMMAND, ID_STORE, 0);
    HWND dialog = nullptr;
    if (!waitFor([&] {
            auto dialogs = visibleWindows(program, "#32770");
            dialog = dialogs.empty() ? nullptr : dialogs.front();
            return dialog && GetDlgItem(dialog, IDC_NAME);
        })) {
        fail("the store dialog did not open");
        return false;
    }
    std::string caption = windowText(dialog);
    if (caption != storeCaption(expected))
        fail("the store dialog's caption is \"" + caption + "\", expected \"" + storeCaption(expected) +
             "\"");
    HWND edit = GetDlgItem(dialog, IDC_NAME);
    SendMessageTimeoutA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()), SMTO_ABORTIFHUNG,
                        patience, nullptr);
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    if (!waitFor([&] { return !IsWindow(dialog); })) {
        fail("the store dialog did not close on OK");
        return false;
    }
    return true;
}

void checkPreviews(const Program& program, const std::vector<Expected>& list)
{
    for (std::size_t i = 0; i <= list.size(); ++i) {
        send(program, WM_MENUSELECT, MAKEWPARAM(applyBase + i, MF_HILITE), 0);
        if (i == list.size()) {
            // Past the end: nothing to show.
            if (IsWindowVisible(program.window))
                fail("a preview past the last placement shows a frame");
        } else if (hasArea(list[i].rect)) {
            RECT shown{};
            if (!waitFor([&] {
                    GetWindowRect(program.window, &shown);
                    return IsWindowVisible(program.window) && sameRect(shown, whereItGoes(list[i].rect));
                }))
                fail("preview of placement " + std::to_string(i) + " (" + list[i].name + ") shows " +
                     (IsWindowVisible(program.window) ? rectText(shown) : std::string("nothing")) +
                     ", expected " + rectText(whereItGoes(list[i].rect)));
        }
        send(program, WM_EXITMENULOOP, TRUE, 0);
        if (IsWindowVisible(program.window))
            fail("the preview frame stayed on screen after the menu closed");
    }
}

void apply(const Program& program, HWND target, const std::vector<Expected>& list, std::size_t i)
{
    send(program, WM_COMMAND, applyBase + i, 0);
    RECT now{};
    if (!waitFor([&] {
            GetWindowRect(target, &now);
            return sameRect(now, whereItGoes(list[i].rect));
        }))
        fail("applying placement " + std::to_string(i) + " left the target at " + rectText(now) +
             ", expected " + rectText(whereItGoes(list[i].rect)));
}

// The popup's height and the Remove submenu's, read from the menu windows a user would see.
// Menus of another process cannot be read item by item under Wine, but every entry adds one
// item's height to both.
struct MenuHeights {
    int popup = -1;
    int submenu = -1;
};

void pressKey(HWND menu, WPARAM key)
{
    PostMessageA(menu, WM_KEYDOWN, key, 0);
    PostMessageA(menu, WM_KEYUP, key, 0xC0000000);
}

int heightOf(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    return r.bottom - r.top;
}

MenuHeights readMenus(const Program& program, std::size_t entries)
{
    MenuHeights heights;
    PostMessageA(program.window, trayNotify, 1, WM_RBUTTONDOWN);
    std::vector<HWND> menus;
    if (!waitFor([&] { return (menus = visibleWindows(program, "#32768")).size() == 1; })) {
        fail("the popup menu did not open");
        return heights;
    }
    HWND popup = menus.front();
    heights.popup = heightOf(popup);
    // Down past the apply entries and the separator to Remove, then open it.
    for (std::size_t i = 0; i < entries + 1; ++i)
        pressKey(popup, VK_DOWN);
    pressKey(popup, VK_RIGHT);
    if (entries > 0) {
        if (waitFor([&] { return (menus = visibleWindows(program, "#32768")).size() == 2; }, 3000)) {
            for (HWND menu : menus)
                if (menu != popup)
                    heights.submenu = heightOf(menu);
        } else {
            fail("the Remove submenu did not open with " + std::to_string(entries) + " placements");
        }
    }
    // Escape closes the innermost open menu.
    for (int i = 0; i < 4 && !(menus = visibleWindows(program, "#32768")).empty(); ++i) {
        std::size_t open = menus.size();
        HWND innermost = menus.size() == 1 || menus.front() != popup ? menus.front() : menus.back();
        pressKey(innermost, VK_ESCAPE);
        waitFor([&] { return visibleWindows(program, "#32768").size() < open; }, 2000);
    }
    if (!visibleWindows(program, "#32768").empty())
        fail("the popup menu did not close on Escape");
    return heights;
}

// Checks the heights against the first ones seen: each entry adds the same item height.
struct MenuModel {
    int basePopup = -1;    // popup height with no placements
    int item = -1;         // one entry's height
    int submenuFrame = -1; // submenu height less its entries
    int checks = 0;

    void check(const MenuHeights& h, std::size_t n)
    {
        if (h.popup < 0)
            return;
        ++checks;
        if (n == 0 && basePopup < 0)
            basePopup = h.popup;
        if (basePopup >= 0 && n > 0 && item < 0) {
            item = (h.popup - basePopup) / static_cast<int>(n);
            if (item <= 0 || (h.popup - basePopup) % static_cast<int>(n) != 0)
                fail("the popup grew by " + std::to_string(h.popup - basePopup) + " pixels for " +
                     std::to_string(n) + " entries");
        }
        if (item > 0 && h.submenu >= 0 && submenuFrame < 0)
            submenuFrame = h.submenu - static_cast<int>(n) * item;
        if (basePopup >= 0 && item > 0 && h.popup != basePopup + static_cast<int>(n) * item)
            fail("the popup is " + std::to_string(h.popup) + " pixels high with " + std::to_string(n) +
                 " placements, expected " + std::to_string(basePopup + static_cast<int>(n) * item));
        if (submenuFrame >= 0 && n > 0 && h.submenu != submenuFrame + static_cast<int>(n) * item)
            fail("the Remove submenu is " + std::to_string(h.submenu) + " pixels high with " +
                 std::to_string(n) + " placements, expected " +
                 std::to_string(submenuFrame + static_cast<int>(n) * item));
    }
};

void report(const std::string& fault, long long times, const std::string& outcome)
{
    std::printf("reliability: wine|%s|%lld|%s\n", fault.c_str(), times, outcome.c_str());
    std::fflush(stdout);
}

std::string resourceText(const Resources& r)
{
    char text[200];
    std::snprintf(text, sizeof text, "GetGuiResources USER %lu and GDI %lu, GDI handle table %ld, windows %d",
                  r.userObjects, r.gdiObjects, r.gdiTable, r.windows);
    std::string result = text;
    // Wine does not report these for another process; leave out what it answered with 0.
    if (r.handles != 0)
        result += ", handles " + std::to_string(r.handles);
    if (r.privateBytes != 0)
        result += ", private " + std::to_string(r.privateBytes / 1024) + " KiB";
    return result;
}

// The file the program starts from: three names, two top-left corners, one bottom-right corner,
// and a key the program does not know.
const char* const handEditedFile = "br: (500,400)\r\n"
                                   "name: First\r\n"
                                   "name: Second\r\n"
                                   "name: Third\r\n"
                                   "tl: (-300,-200)\r\n"
                                   "tl: (-400,-100)\r\n"
                                   "zz user key: kept as it was\r\n";

std::vector<Expected> handEditedPlacements()
{
    return {{"First", RECT{-300, -200, 500, 400}},
            {"Second", RECT{-400, -100, 0, 0}},
            {"Third", RECT{0, 0, 0, 0}}};
}

void checkSavedFile(const std::string& fileName, const std::vector<Expected>& list)
{
    tarnwick::SettingsTable table;
    if (!tarnwick::loadSettings(table, fileName)) {
        fail("the settings file is missing after exit");
        return;
    }
    if (table.count("name") != list.size() || table.count("tl") != list.size() ||
        table.count("br") != list.size())
        fail("the file holds " + std::to_string(table.count("name")) + " names, " +
             std::to_string(table.count("tl")) + " tl and " + std::to_string(table.count("br")) +
             " br; expected " + std::to_string(list.size()) + " of each");
    for (std::size_t i = 0;
         i < list.size() && i < table.count("name") && i < table.count("tl") && i < table.count("br"); ++i) {
        std::string name;
        tarnwick::Point tl{-1, -1}, br{-1, -1};
        auto at = static_cast<std::int32_t>(i);
        table.getText("name", at, name);
        table.getPoint("tl", at, tl);
        table.getPoint("br", at, br);
        RECT read{tl.x, tl.y, br.x, br.y};
        if (name != list[i].name || !sameRect(read, list[i].rect))
            fail("placement " + std::to_string(i) + " loads back as " + name + " " + rectText(read) +
                 ", expected " + list[i].name + " " + rectText(list[i].rect));
    }
    std::string kept;
    if (table.count("zz user key") != 1 || table.getText("zz user key", 0, kept) != "kept as it was")
        fail("the user's own key did not survive the saves");
}

// Under Wine on a bare virtual display there is no window manager, and every show or hide of a
// window that Wine leaves to one waits for an answer that never comes: about a second for each
// preview. For the soak the program's windows are left unmanaged (Wine's per-program setting),
// and the setting is put back as it was afterwards.
class UnmanagedUnderWine {
public:
    UnmanagedUnderWine()
    {
        if (!GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version"))
            return;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\AppDefaults\\Tarnwick.exe\\X11 Driver", 0,
                            nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key_,
                            nullptr) != ERROR_SUCCESS) {
            key_ = nullptr;
            return;
        }
        DWORD size = sizeof previous_;
        hadValue_ = RegQueryValueExA(key_, "Managed", nullptr, nullptr, reinterpret_cast<BYTE*>(previous_),
                                     &size) == ERROR_SUCCESS;
        RegSetValueExA(key_, "Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>("N"), 2);
    }
    ~UnmanagedUnderWine()
    {
        if (!key_)
            return;
        if (hadValue_)
            RegSetValueExA(key_, "Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>(previous_),
                           static_cast<DWORD>(std::strlen(previous_) + 1));
        else
            RegDeleteValueA(key_, "Managed");
        RegCloseKey(key_);
    }
    UnmanagedUnderWine(const UnmanagedUnderWine&) = delete;
    UnmanagedUnderWine& operator=(const UnmanagedUnderWine&) = delete;

private:
    HKEY key_ = nullptr;
    bool hadValue_ = false;
    char previous_[16] = "";
};

// Time spent in each kind of step, to show where a slow run goes.
struct Timings {
    DWORD store = 0, preview = 0, apply = 0, remove = 0, menus = 0;
};

template <typename Step> void timed(DWORD& total, Step step)
{
    DWORD start = GetTickCount();
    step();
    total += GetTickCount() - start;
}

} // namespace

int main(int argc, char** argv)
{
    int cycles = 50;
    unsigned seed = 7;
    std::string program = TARNWICK_PROGRAM;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--cycles=", 9) == 0)
            cycles = std::atoi(argv[i] + 9);
        else if (std::strncmp(argv[i], "--seed=", 7) == 0)
            seed = static_cast<unsigned>(std::strtoul(argv[i] + 7, nullptr, 10));
        else if (std::strncmp(argv[i], "--program=", 10) == 0)
            program = argv[i] + 10;
        else {
            std::printf("usage: soak [--cycles=N] [--seed=N] [--program=PATH]\n");
            return 2;
        }
    }
    program = windowsPath(program);

    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    std::string folder = std::string(temp) + "tarnwick-soak-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string settingsFile = folder + "\\Tarnwick.cfg";
    writeFile(settingsFile, handEditedFile);

    UnmanagedUnderWine unmanaged;
    HWND target = createTarget();
    Program tarnwick;
    if (!startProgram(program, folder, tarnwick)) {
        std::printf("soak: the program did not start or its window did not appear\n");
        return 1;
    }

    std::vector<Expected> list = handEditedPlacements();
    MenuModel menus;
    cycle = 0;
    checkPreviews(tarnwick, list);
    menus.check(readMenus(tarnwick, list.size()), list.size());
    // Start from an empty list so the menus' base height is known, then measure the resources.
    while (!list.empty()) {
        send(tarnwick, WM_COMMAND, removeBase, 0);
        list.erase(list.begin());
    }
    checkPreviews(tarnwick, list);
    menus.check(readMenus(tarnwick, 0), 0);
    const Resources atStart = measure(tarnwick);
    // The first cycles fill the caches of the system's GDI (fonts, brushes of the dialog and
    // menus); the counts that must not move are taken after them.
    const int warmUp = std::min(25, cycles / 2);
    Resources before = atStart;

    std::mt19937 random(seed);
    Timings timings;
    std::string gdiSeries = std::to_string(atStart.gdiTable);
    long stores = 0, previews = 0, applies = 0, removes = 0;
    std::size_t longest = 0;
    for (cycle = 1; cycle <= cycles && failures < 20; ++cycle) {
        int width = 200 + static_cast<int>(random() % 600), height = 150 + static_cast<int>(random() % 500);
        int left = static_cast<int>(random() % 1000) - 300, top = static_cast<int>(random() % 800) - 200;
        MoveWindow(target, left, top, width, height, TRUE);
        pump();
        RECT rect{};
        GetWindowRect(target, &rect);
        makeTarget(tarnwick, target);

        std::string name = "Soak " + std::to_string(cycle);
        if (cycle % 7 == 0)
            name += " caf\xe9: (1,2)"; // a high byte and the file's own punctuation
        timed(timings.store, [&] {
            if (store(tarnwick, name, rect)) {
                list.push_back({name, rect});
                ++stores;
            }
        });
        longest = std::max(longest, list.size());

        timed(timings.preview, [&] { checkPreviews(tarnwick, list); });
        previews += static_cast<long>(list.size() + 1);

        if (!list.empty()) {
            std::size_t pick = random() % list.size();
            timed(timings.apply, [&] { apply(tarnwick, target, list, pick); });
            ++applies;
        }

        // Remove now and then, more often as the list grows, so it wanders between 0 and about 8.
        timed(timings.remove, [&] {
            while (!list.empty() && random() % 10 < list.size()) {
                std::size_t gone = random() % list.size();
                send(tarnwick, WM_COMMAND, removeBase + gone, 0);
                list.erase(list.begin() + static_cast<long>(gone));
                ++removes;
            }
        });
        timed(timings.menus, [&] { menus.check(readMenus(tarnwick, list.size()), list.size()); });
        if (cycle == warmUp)
            before = measure(tarnwick);
        if (cycle % std::max(1, cycles / 10) == 0) {
            long gdi = measure(tarnwick).gdiTable;
            gdiSeries += " " + std::to_string(gdi);
            std::printf("soak: cycle %d of %d, %lu placements, GDI handle table %ld, %d mismatches\n", cycle,
                        cycles, static_cast<unsigned long>(list.size()), gdi, failures);
            std::fflush(stdout);
        }
    }
    cycle = cycles;

    // Back to the starting state before measuring again: no placements, no menu or preview open.
    for (std::size_t i = list.size(); i > 0; --i)
        send(tarnwick, WM_COMMAND, removeBase + i - 1, 0);
    std::vector<Expected> finalList = list;
    list.clear();
    checkPreviews(tarnwick, list);
    menus.check(readMenus(tarnwick, 0), 0);
    Sleep(200);
    const Resources after = measure(tarnwick);

    // Keep what the cycles left in the file: store the final list again.
    for (const Expected& placement : finalList) {
        MoveWindow(target, placement.rect.left, placement.rect.top,
                   placement.rect.right - placement.rect.left, placement.rect.bottom - placement.rect.top,
                   TRUE);
        pump();
        makeTarget(tarnwick, target);
        if (store(tarnwick, placement.name, placement.rect))
            list.push_back(placement);
    }
    checkPreviews(tarnwick, list);

    PostMessageA(tarnwick.window, WM_CLOSE, 0, 0);
    DWORD exitCode = 259;
    if (WaitForSingleObject(tarnwick.process.hProcess, patience) != WAIT_OBJECT_0)
        fail("the program did not exit after WM_CLOSE");
    GetExitCodeProcess(tarnwick.process.hProcess, &exitCode);
    if (exitCode != 0)
        fail("the program exited with " + std::to_string(exitCode) + " after WM_CLOSE");
    checkSavedFile(settingsFile, list);

    // Wine's GDI keeps filling caches for a while after the warm-up, at moments no cycle decides:
    // its cache of window DCs grows by a DC, its region and its bitmap at a time (seen: anything
    // from 89 to 109 after the warm-up, and 109 at the end, where it stays for 2,000 cycles). A
    // long soak must end exactly where it started, while a short run allows cached objects up
    // to half the cycles it measured, so a leak of one object per cycle fails.
    const int measuredCycles = cycles - warmUp;
    const long cacheAllowance = cycles >= 1000 ? 0 : measuredCycles / 2;
    if (after.gdiTable > before.gdiTable + cacheAllowance)
        fail("the GDI handle table went from " + std::to_string(before.gdiTable) + " to " +
             std::to_string(after.gdiTable) + " live objects (allowance " + std::to_string(cacheAllowance) +
             ")");
    if (before.userObjects != after.userObjects || before.gdiObjects != after.gdiObjects)
        fail("USER/GDI objects went from " + resourceText(before) + " to " + resourceText(after));
    if (before.windows != after.windows)
        fail("the program's windows went from " + std::to_string(before.windows) + " to " +
             std::to_string(after.windows));
    if (after.handles > before.handles + 8)
        fail("the program's handles grew from " + std::to_string(before.handles) + " to " +
             std::to_string(after.handles));

    std::string counts = std::to_string(stores) + " stores through the dialog, " + std::to_string(previews) +
                         " previews, " + std::to_string(applies) + " applies, " + std::to_string(removes) +
                         " removes (list up to " + std::to_string(longest) + "), " +
                         std::to_string(menus.checks) + " menu checks";
    std::string resources = "at start-up: " + resourceText(atStart) + "; after " + std::to_string(warmUp) +
                            " warm-up cycles: " + resourceText(before) +
                            "; at the end: " + resourceText(after);
    if (before.userObjects == 0 && before.gdiObjects == 0)
        resources += " (GetGuiResources answers 0 under Wine: the GDI handle table and the windows stand in)";
    report("soak of store, preview, apply and remove through the program's window messages", cycles,
           failures == 0
               ? "no mismatch; " + counts + "; " + resources + "; exit code 0, file loads back to the list"
               : "FAILED: " + std::to_string(failures) + " mismatches; " + counts + "; " + resources);
    report("hand-edited file with 3 name, 2 tl and 1 br entries and an unknown key, at start-up", 1,
           failures == 0 ? "3 placements loaded, missing corners (0,0); unknown key kept through the saves"
                         : "see the soak's mismatches");

    DeleteFileA(settingsFile.c_str());
    DeleteFileA((settingsFile + ".tmp").c_str());
    RemoveDirectoryA(folder.c_str());
    DestroyWindow(target);
    std::printf("soak: GDI handle table every %d cycles: %s\n", std::max(1, cycles / 10), gdiSeries.c_str());
    std::printf("soak: ms spent storing %lu, previewing %lu, applying %lu, removing %lu, reading menus %lu\n",
                timings.store, timings.preview, timings.apply, timings.remove, timings.menus);
    std::printf("soak: %s\n", failures == 0 ? "passed" : "FAILED");
    return failures == 0 ? 0 : 1;
}

#include "app/desktop.h"

#include "settings/utf8_text.h"
#include "stores/placement_index.h"

#include <cstring>
#include <utility>

namespace tarnwick {

namespace {

// Room for more of a title than the limit takes, so that a title over the limit is known to be.
constexpr int titleRoom = static_cast<int>(titleByteLimit) + 2;

bool isProcessUtf8()
{
    return GetACP() == CP_UTF8;
}

// A surrogate without its other half: what UTF-16 text may hold but no code page can.
bool hasLoneSurrogate(const wchar_t* wide, int length)
{
    for (int i = 0; i < length; ++i) {
        if (IS_HIGH_SURROGATE(wide[i]) && i + 1 < length && IS_LOW_SURROGATE(wide[i + 1]))
            ++i;
        else if (IS_HIGH_SURROGATE(wide[i]) || IS_LOW_SURROGATE(wide[i]))
            return true;
    }
    return false;
}

// UTF-8 holds every character: the title is converted once and cut at the limit. The system says
// nothing of what it could not hold in UTF-8 (it refuses the question), and the one thing it
// cannot hold is a lone surrogate, which it turns into U+FFFD.
WindowTitle utf8Title(const wchar_t* wide, int length)
{
    WindowTitle title;
    char text[titleRoom * 3];
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, length, text, sizeof text, nullptr, nullptr);
    if (bytes <= 0)
        return title;
    title.text.assign(utf8Prefix(std::string_view(text, static_cast<std::size_t>(bytes)), titleByteLimit));
    title.exact = !hasLoneSurrogate(wide, length);
    return title;
}

// In a legacy code page a character takes one or two bytes: the title loses its last characters
// until it fits, never half a surrogate pair. Without WC_NO_BEST_FIT_CHARS a character the code page
// lacks may become a look-alike ("C" for "\u0106") that is not reported as lost: such a title
// would pass as exact and take the placement of another window's title.
WindowTitle codePageTitle(const wchar_t* wide, int length)
{
    constexpr int titleBytes = static_cast<int>(titleByteLimit);
    WindowTitle title;
    for (; length > 0; --length) {
        if (IS_SURROGATE_PAIR(wide[length - 1], wide[length]))
            continue;
        char text[titleRoom * 2];
        BOOL lossy = FALSE;
        const int bytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, length, text, sizeof text,
                                              nullptr, &lossy);
        if (bytes > 0 && bytes <= titleBytes) {
            title.text.assign(text, static_cast<std::size_t>(bytes));
            title.exact = lossy == FALSE;
            break;
        }
    }
    return title;
}

} // namespace

WindowTitle readWindowTitle(HWND window)
{
    wchar_t wide[titleRoom + 1] = {};
    int length = window ? GetWindowTextW(window, wide, titleRoom + 1) : 0;
    // A full buffer may have split a surrogate pair at its end; that last unit lies past the limit
    // either way.
    if (length == titleRoom)
        wide[--length] = L'\0';
    return isProcessUtf8() ? utf8Title(wide, length) : codePageTitle(wide, length);
}

std::string windowTitle(HWND window)
{
    return readWindowTitle(window).text;
}

RECT restoredWindowRect(HWND window)
{
    RECT rect{};
    if (!IsIconic(window) && !IsZoomed(window)) {
        GetWindowRect(window, &rect);
        return rect;
    }
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(window, &placement);
    rect = placement.rcNormalPosition;
    // Given in work-area coordinates, except for tool windows.
    if (!(GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW)) {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
        OffsetRect(&rect, monitor.rcWork.left - monitor.rcMonitor.left,
                   monitor.rcWork.top - monitor.rcMonitor.top);
    }
    return rect;
}

WideText widen(std::string_view text)
{
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    WideText wide(static_cast<std::size_t>(MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0)),
                  u'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), size, reinterpret_cast<wchar_t*>(wide.data()),
                        static_cast<int>(wide.size()));
    return wide;
}

std::string narrow(const wchar_t* text, int length)
{
    if (length <= 0)
        return {};
    std::string narrowed(
        static_cast<std::size_t>(WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr)),
        '\0');
    WideCharToMultiByte(CP_ACP, 0, text, length, narrowed.data(), static_cast<int>(narrowed.size()), nullptr,
                        nullptr);
    return narrowed;
}

bool exactText(const wchar_t* text, int length, std::string& narrowed)
{
    const UINT codePage = isProcessUtf8() ? CP_UTF8 : CP_ACP;
    // UTF-8 holds every character but a lone surrogate; the system refuses to say what it lost there.
    if (length <= 0 || (codePage == CP_UTF8 && hasLoneSurrogate(text, length)))
        return false;
    const DWORD flags = codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL lossy = FALSE;
    BOOL* lost = codePage == CP_UTF8 ? nullptr : &lossy;
    const int bytes = WideCharToMultiByte(codePage, flags, text, length, nullptr, 0, nullptr, lost);
    if (bytes <= 0 || lossy)
        return false;
    std::string converted(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(codePage, flags, text, length, converted.data(), bytes, nullptr, nullptr);
    narrowed = std::move(converted);
    return true;
}

std::string_view wholeCharacters(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit)
        return text;
    if (isProcessUtf8())
        return utf8Prefix(text, limit);
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t next = end + (IsDBCSLeadByte(static_cast<BYTE>(text[end])) ? 2 : 1);
        if (next > limit)
            break;
        end = next;
    }
    return text.substr(0, end);
}

std::string systemErrorText(DWORD code)
{
    char* text = nullptr;
    DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_FROM_SYSTEM, nullptr,
        code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<char*>(&text), 0, nullptr);
    std::string result;
    if (length > 0 && text)
        result.assign(text, length);
    if (text)
        LocalFree(text);
    return result;
}

std::string fullPath(const std::string& fileName)
{
    // A path of MAX_PATH characters takes up to three bytes for each in UTF-8.
    char path[MAX_PATH * 3];
    DWORD length = GetFullPathNameA(fileName.c_str(), sizeof path, path, nullptr);
    if (length == 0 || length >= sizeof path)
        return fileName;
    return std::string(path, length);
}

std::string failureReason(DWORD code)
{
    std::string text = systemErrorText(code);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    if (text.empty())
        text = "System error " + std::to_string(code) + ".";
    return text;
}

int showFileWarning(const std::string& what, const std::string& fileName, DWORD code,
                    const std::string& choices, UINT buttons)
{
    std::string text =
        what + "\r\n" + fullPath(fileName) + "\r\n\r\n" + failureReason(code) + "\r\n\r\n" + choices;
    // A tray program is not in front: the box must come there by itself.
    return MessageBoxA(nullptr, text.c_str(), "Tarnwick", buttons | MB_ICONWARNING | MB_SETFOREGROUND);
}

void showErrorBox(const std::string& text)
{
    MessageBoxA(nullptr, text.c_str(), "Error", MB_OK | MB_ICONINFORMATION);
}

std::string literalMenuText(std::string_view text)
{
    std::string literal;
    literal.reserve(text.size());
    for (char c : text) {
        if (c == '&')
            literal += "&&";
        else
            literal += c == '\t' ? ' ' : c;
    }
    return literal;
}

void setMenuItemText(HMENU menu, UINT command, const std::string& text)
{
    MENUITEMINFOA item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_TYPE;
    item.fType = MFT_STRING;
    item.dwTypeData = const_cast<char*>(text.c_str());
    SetMenuItemInfoA(menu, command, FALSE, &item);
}

void enableMenuItem(HMENU menu, UINT command, bool enabled)
{
    EnableMenuItem(menu, command, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

} // namespace tarnwick

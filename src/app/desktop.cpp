#include "app/desktop.h"

#include "stores/placement_index.h"

#include <cstring>

namespace tarnwick {

WindowTitle readWindowTitle(HWND window)
{
    constexpr int titleBytes = static_cast<int>(titleByteLimit);
    wchar_t wide[titleBytes + 1] = {};
    int length = window ? GetWindowTextW(window, wide, titleBytes + 1) : 0;
    WindowTitle title;
    // UTF-8 holds every character, and the system refuses to say what it could not hold there.
    const bool utf8 = GetACP() == CP_UTF8;
    // Without WC_NO_BEST_FIT_CHARS a character the code page lacks may become a look-alike ("C"
    // for "\u0106") that is not reported as lost: such a title would pass as exact and take the
    // placement of another window's title.
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    // Whole characters only: a title that takes more than 127 bytes in the code page loses its
    // last characters until it fits.
    for (; length > 0; --length) {
        char text[titleBytes * 2];
        BOOL lossy = FALSE;
        const int bytes = WideCharToMultiByte(CP_ACP, flags, wide, length, text, sizeof text, nullptr,
                                              utf8 ? nullptr : &lossy);
        if (bytes > 0 && bytes <= titleBytes) {
            title.text.assign(text, static_cast<std::size_t>(bytes));
            title.exact = lossy == FALSE;
            break;
        }
    }
    return title;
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
    char path[MAX_PATH];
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

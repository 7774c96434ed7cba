// The Win32 services the program uses, in their 8-bit (A) forms, and the few helpers of our own that
// make the call sites read plainly. Everything else calls the platform directly.
#pragma once

#include <windows.h>
// after windows.h, which it builds on
#include <shellapi.h>

#include <string>
#include <string_view>

namespace tarnwick {

// The tray icon record travels in its first, smallest form; the menu item record in full.
#ifndef _WIN64
static_assert(NOTIFYICONDATAA_V1_SIZE == 88, "the first form of the tray icon record is 88 bytes");
static_assert(sizeof(MENUITEMINFOA) == 48, "the menu item record is 48 bytes");
#endif

// A window's title in the process's code page, at most 127 bytes of it, cut before a character
// that would cross that limit. The program runs in UTF-8 where Windows allows it (version 1903 on),
// and every title reads there as it is. Elsewhere the code page is the system's legacy ANSI one:
// `exact` is false when it cannot hold some character of the title, which reads as "?", so that two
// titles in another script would read the same. In UTF-8 only a broken title (a lone UTF-16
// surrogate) is not exact.
struct WindowTitle {
    std::string text;
    bool exact = true;
};

// Reads the title as the system holds it (UTF-16) and puts it into the process's code page. Like
// GetWindowTextA, it sends no message to another program's window, so a hung one cannot hold us
// up. Empty when unreadable.
WindowTitle readWindowTitle(HWND window);

// The text of readWindowTitle.
std::string windowTitle(HWND window);

// The window's rectangle in screen coordinates; for a minimized or maximized window, the rectangle
// it takes again when it is restored.
RECT restoredWindowRect(HWND window);

// UTF-16 text for the W calls. A std::u16string rather than a std::wstring: the library's
// prebuilt std::wstring comes whole into the program (24 KiB), a u16string only with the
// members used. wchar_t is the same 16 bits on Windows.
using WideText = std::u16string;
static_assert(sizeof(char16_t) == sizeof(wchar_t), "the W calls take UTF-16");

// The text as the W calls take it.
inline const wchar_t* wideChars(const WideText& text)
{
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

// 8-bit text (the process's code page) as UTF-16, for the few texts that must hold a character
// the code page may lack.
WideText widen(std::string_view text);

// UTF-16 text in the process's code page.
std::string narrow(const wchar_t* text, int length);

// `text` in the process's code page, whole: false, with `narrowed` left alone, when the code page
// cannot hold a character of it exactly (no look-alike stands in for one).
bool exactText(const wchar_t* text, int length, std::string& narrowed);

// The longest start of `text` of at most `limit` bytes that splits no character: by UTF-8's rule
// when the process runs in UTF-8, else by the legacy code page's lead bytes (one byte is one
// character in the Western ones). Every text the program cuts to a size is cut here.
std::string_view wholeCharacters(std::string_view text, std::size_t limit);

// The system's own text for an error code, or an empty string when it has none.
std::string systemErrorText(DWORD code);

// The full path of a file named relative to the current folder.
std::string fullPath(const std::string& fileName);

// Why a call failed, in the system's words: its text for `code`, or "System error N." when it has
// none.
std::string failureReason(DWORD code);

// The modal "Tarnwick" warning box about a file: what went wrong, the file's full path, the
// system's reason for `code`, then what the user may do. Returns the button chosen.
int showFileWarning(const std::string& what, const std::string& fileName, DWORD code,
                    const std::string& choices, UINT buttons);

// The modal "Error" box with the information icon and an OK button, with no owner.
void showErrorBox(const std::string& text);

// `text` as a menu item shows it, character for character: each "&" doubled (alone it would
// underline the next character) and each tab a space (it would start a right-aligned column).
std::string literalMenuText(std::string_view text);

// Sets the text of the menu item with command `command`.
void setMenuItemText(HMENU menu, UINT command, const std::string& text);

// Enables or grays the menu item with command `command`.
void enableMenuItem(HMENU menu, UINT command, bool enabled);

} // namespace tarnwick

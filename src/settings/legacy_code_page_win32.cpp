// The legacy code page on Windows.
#include "settings/legacy_code_page.h"

#include <windows.h>

#include <vector>

namespace tarnwick {

namespace {

class WindowsCodePage final : public LegacyCodePage {
public:
    explicit WindowsCodePage(UINT codePage) : codePage_(codePage) {}

    std::string toUtf8(std::string_view text) const override
    {
        if (text.empty())
            return {};
        const int size = static_cast<int>(text.size());
        // A vector rather than a std::wstring, whose prebuilt copy would come whole into the
        // program.
        std::vector<wchar_t> wide(
            static_cast<std::size_t>(MultiByteToWideChar(codePage_, 0, text.data(), size, nullptr, 0)));
        if (wide.empty())
            return std::string(text);
        MultiByteToWideChar(codePage_, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
        const int wideSize = static_cast<int>(wide.size());
        std::string utf8(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideSize,
                                                                      nullptr, 0, nullptr, nullptr)),
                         '\0');
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideSize, utf8.data(), static_cast<int>(utf8.size()),
                            nullptr, nullptr);
        return utf8;
    }

private:
    UINT codePage_;
};

// The system locale's ANSI code page, as Windows documents it: GetACP() gives the process's own,
// which the manifest has made UTF-8. The locale is asked for by its name: Wine refuses
// LOCALE_NAME_SYSTEM_DEFAULT.
UINT systemAnsiCodePage()
{
    WCHAR locale[LOCALE_NAME_MAX_LENGTH] = {};
    DWORD codePage = 0;
    if (GetSystemDefaultLocaleName(locale, LOCALE_NAME_MAX_LENGTH) == 0 ||
        GetLocaleInfoEx(locale, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                        reinterpret_cast<LPWSTR>(&codePage), sizeof codePage / sizeof(WCHAR)) == 0)
        return 0;
    return codePage;
}

} // namespace

const LegacyCodePage* legacyCodePageToConvert()
{
    if (GetACP() != CP_UTF8)
        return nullptr;
    const UINT legacy = systemAnsiCodePage();
    // 0 is CP_ACP: a locale without an ANSI code page of its own (a Unicode-only one) has nothing
    // to convert from.
    if (legacy == 0 || legacy == CP_UTF8 || !IsValidCodePage(legacy))
        return nullptr;
    static const WindowsCodePage page(legacy);
    return &page;
}

} // namespace tarnwick

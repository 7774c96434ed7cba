// Settings files written before the program ran in UTF-8. Until Windows 10 version 1903 a
// program's 8-bit text was in the PC's legacy ANSI code page (Windows-1252 on a Western PC), and
// so are the names in a file saved then. A process that runs in UTF-8 reads such a line by
// converting it from that code page.
#pragma once

#include <string>
#include <string_view>

namespace tarnwick {

// Turns text of one legacy code page into UTF-8.
class LegacyCodePage {
public:
    virtual std::string toUtf8(std::string_view text) const = 0;

protected:
    ~LegacyCodePage() = default;
};

// The PC's legacy ANSI code page, when this process runs in UTF-8 and that page is another one;
// null when the process's own code page is the one the file was written in (Windows before
// version 1903, a PC set to UTF-8 system-wide, other systems): the bytes are then taken as they
// stand.
const LegacyCodePage* legacyCodePageToConvert();

} // namespace tarnwick

/*
 * Fills a fresh folder, starts the program there, and finds and closes its window.
 */
#include "support/tarnwick_run.h"

namespace tarnwick::test {

TarnwickRun::TarnwickRun(const std::string& exe, const std::optional<std::string>& settings)
    : process_(exe, {}, prepareFolder(settings))
{
}

// Runs while process_ is being initialised, so folder_ must stay declared before it.
std::string TarnwickRun::prepareFolder(const std::optional<std::string>& settings) const
{
    if (settings)
        writeBytes(settingsFile(), *settings);
    return folder_.path().string();
}

HWND TarnwickRun::awaitWindow(DWORD milliseconds, Pump pump)
{
    window_ = process_.findWindow("TARNWICK", nullptr, milliseconds, pump);
    return window_;
}

DWORD TarnwickRun::close(DWORD milliseconds)
{
    // Without a window, one look and no waiting.
    if (!window_ && !awaitWindow(0))
        return process_.exitCode(0);
    PostMessageA(window_, WM_CLOSE, 0, 0);
    return process_.exitCode(milliseconds);
}

} // namespace tarnwick::test

// Windows of another process: the end-to-end suite's target program, opened as a case asks.
#include "support/escaped_title.h"
#include "support/poll.h"
#include "win32_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnwick::test {

namespace {

const char* openingWord(Opening opening)
{
    switch (opening) {
    case Opening::background:
        return "background";
    case Opening::tool:
        return "tool";
    case Opening::maximized:
        return "maximized";
    case Opening::minimized:
        return "minimized";
    case Opening::dialog:
        return "dialog";
    case Opening::messageBox:
        return "messagebox";
    case Opening::fixed:
        return "fixed";
    case Opening::rename:
        return "rename";
    case Opening::busy:
        return "busy";
    case Opening::hidden:
        return "hidden";
    case Opening::owned:
        return "owned";
    case Opening::jumpBack:
        return "jumpback";
    case Opening::lateTitle:
        return "latetitle";
    case Opening::showLater:
        return "showlater";
    case Opening::dpiResize:
        return "dpiresize";
    case Opening::minimumSize:
        return "minsize";
    default:
        return "front";
    }
}

bool isOpenAsAsked(HWND window, Opening opening)
{
    switch (opening) {
    case Opening::front:
        return IsWindowVisible(window) && GetForegroundWindow() == window;
    case Opening::maximized:
        return IsWindowVisible(window) && IsZoomed(window);
    case Opening::minimized:
        return IsWindowVisible(window) && IsIconic(window);
    case Opening::hidden:
    case Opening::showLater:
        return true;
    case Opening::owned:
        return IsWindowVisible(window) && GetWindow(window, GW_OWNER);
    default:
        return IsWindowVisible(window) != FALSE;
    }
}

// target_window's arguments: open TITLE LEFT TOP WIDTH HEIGHT HOW.
std::string targetArguments(const std::string& title, const RECT& rect, Opening opening)
{
    return "open \"" + title + "\" " + std::to_string(rect.left) + " " + std::to_string(rect.top) + " " +
           std::to_string(rect.right - rect.left) + " " + std::to_string(rect.bottom - rect.top) + " " +
           openingWord(opening);
}

} // namespace

ForeignWindow::ForeignWindow(const std::string& title, RECT rect, Opening opening, const std::string& program)
    : process_(program.empty() ? TARNWICK_TARGET_WINDOW_EXE : program, targetArguments(title, rect, opening))
{
    if (!process_.started()) {
        ADD_FAILURE() << "cannot start the foreign window's program: error " << process_.startError();
        return;
    }
    // By its title as the system holds it, which the ANSI code page may not; one that takes its
    // title later is found while it is still untitled.
    const std::wstring wide = opening == Opening::lateTitle ? std::wstring()
                              : opening == Opening::rename  ? std::wstring(L"Untitled")
                                                            : wideTitle(title);
    handle_ = process_.findWindow(nullptr, nullptr, 20000, Pump::none, [&](HWND window) {
        wchar_t text[256] = {};
        GetWindowTextW(window, text, 256);
        return wide == text && isOpenAsAsked(window, opening);
    });
    if (!handle_) {
        ADD_FAILURE() << "the foreign window \"" << title << "\" did not open as asked ("
                      << openingWord(opening) << ")";
        return;
    }
    if (opening == Opening::maximized || opening == Opening::minimized) {
        // Shown maximized or minimized while it is being created, the window is found before its
        // program has finished creating it: Wine's CreateWindowEx then takes the state off and puts
        // it on again, so for a moment the window has the maximized rectangle without being
        // maximized. It is open as asked once its program reads messages again.
        const bool settled = waitFor(
            [&] {
                awaitWindowThread(handle_);
                return isOpenAsAsked(handle_, opening);
            },
            10000, Pump::none);
        if (!settled)
            ADD_FAILURE() << "the foreign window \"" << title << "\" did not stay " << openingWord(opening);
    }
    if (opening == Opening::front) {
        // Wine hands the activation on asynchronously: a window of the test closed just before
        // may still take it back. The window is in front once it has stayed there for a moment.
        int stable = 0;
        const bool settled = waitFor(
            [&] {
                if (GetForegroundWindow() == handle_)
                    return ++stable >= 10;
                stable = 0;
                SetForegroundWindow(handle_);
                return false;
            },
            5000, Pump::none);
        if (!settled)
            ADD_FAILURE() << "the foreign window \"" << title << "\" did not stay in front";
    }
}

ForeignWindow::~ForeignWindow()
{
    if (!process_.started())
        return;
    if (handle_)
        PostMessageA(handle_, WM_CLOSE, 0, 0);
    // Ended by its owner when it has not closed by then.
    process_.exitCode(10000);
    pumpMessages();
}

} // namespace tarnwick::test

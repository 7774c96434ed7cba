// The built program in UTF-8: a settings file of the legacy code page (Windows-1252 here) read
// converted and kept as it was, and a name in another script given on the command line. This test
// program carries the program's manifest, so its own windows' titles and the command lines it
// starts go through the system in UTF-8, as a user's do.
#include "startup_support.h"
#include "support/poll.h"
#include "support/tarnwick_run.h"

#include <windows.h>
// after windows.h, which it builds on
#include <gtest/gtest.h>

#include <string>

namespace {

using tarnwick::test::patience;
using tarnwick::test::Pump;
using tarnwick::test::readBytes;
using tarnwick::test::StartedProcess;
using tarnwick::test::TarnwickRun;
using tarnwick::test::waitFor;

// A window of this test, titled in UTF-8, destroyed at the end of its scope.
class TitledWindow {
public:
    TitledWindow(const std::string& title, const RECT& rect)
    {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "TarnwickUtf8Target";
        RegisterClassA(&windowClass);
        handle_ =
            CreateWindowExA(0, windowClass.lpszClassName, title.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                            rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, nullptr,
                            nullptr, windowClass.hInstance, nullptr);
    }
    ~TitledWindow() { DestroyWindow(handle_); }
    TitledWindow(const TitledWindow&) = delete;
    TitledWindow& operator=(const TitledWindow&) = delete;
    HWND handle() const { return handle_; }

private:
    HWND handle_ = nullptr;
};

bool isAt(HWND window, const RECT& rect)
{
    RECT now{};
    GetWindowRect(window, &now);
    return EqualRect(&now, &rect) != FALSE;
}

// A file saved by an older Tarnwick on a Western PC: "Caf\xE9" in Windows-1252 is no UTF-8, nor is
// the unknown line's "na\xEFve \x80" (the euro sign). The name still fits the window "Café -
// Editor"; the first save writes the file in UTF-8, with the unknown line's text unchanged, and
// keeps the old bytes beside it.
TEST(LegacyFile, AFileOfWindows1252IsReadConvertedAndKeptAsItWas)
{
    ASSERT_EQ(static_cast<UINT>(CP_UTF8), GetACP()) << "set-up: this test program runs in UTF-8";
    const std::string old =
        "br: (410,320)\r\nname: Caf\xE9 - Editor\r\ntl: (10,20)\r\nzz: na\xEFve \x80 line\r\n";
    TarnwickRun program(TARNWICK_EXE, old);
    ASSERT_TRUE(program.process().started());
    ASSERT_NE(nullptr, program.awaitWindow());

    const RECT placed{10, 20, 410, 320};
    TitledWindow window("Caf\xC3\xA9 - Editor", {300, 300, 600, 500});
    ASSERT_NE(nullptr, window.handle()) << "CreateWindowExA failed with " << GetLastError();
    StartedProcess applyAll(TARNWICK_EXE, "/applyall", program.folder().path().string());
    ASSERT_TRUE(applyAll.started());
    EXPECT_EQ(0u, applyAll.exitCode(patience)) << "/applyall found the window's placement";
    EXPECT_TRUE(waitFor([&] { return isAt(window.handle(), placed); }, patience, Pump::messages))
        << "the window went into the placement read from the old file";

    EXPECT_EQ(0u, program.close()) << "exit code after WM_CLOSE";
    EXPECT_EQ("br: (410,320)\r\nname: Caf\xC3\xA9 - Editor\r\ntl: (10,20)\r\nzz: na\xC3\xAFve "
              "\xE2\x82\xAC line\r\n",
              readBytes(program.settingsFile()))
        << "saved in UTF-8";
    EXPECT_EQ(old, readBytes(program.folder().file("Tarnwick.cfg.ansi"))) << "the old file, byte for byte";
}

// "/store NAME" with a Cyrillic name and an emoji: the command line reaches the program as UTF-8
// and the name is stored as it was typed.
TEST(LegacyFile, ANameInAnotherScriptFromTheCommandLineIsStoredAsTyped)
{
    TarnwickRun program(TARNWICK_EXE, "zz: user line\r\n");
    ASSERT_TRUE(program.process().started());
    ASSERT_NE(nullptr, program.awaitWindow());
    TitledWindow window("\xD0\x9C\xD0\xB8\xD1\x80 - Editor", {30, 40, 330, 240});
    ASSERT_NE(nullptr, window.handle()) << "CreateWindowExA failed with " << GetLastError();
    SetForegroundWindow(window.handle());
    ASSERT_TRUE(waitFor([&] { return GetForegroundWindow() == window.handle(); }, patience, Pump::messages));

    const std::string name = "\xD0\x94\xD0\xBE\xD0\xBC \xF0\x9F\x8F\xA0";
    StartedProcess store(TARNWICK_EXE, "/store \"" + name + "\"", program.folder().path().string());
    ASSERT_TRUE(store.started());
    EXPECT_EQ(0u, store.exitCode(patience)) << "/store";
    EXPECT_EQ(0u, program.close());
    const std::string file = readBytes(program.settingsFile());
    EXPECT_NE(std::string::npos, file.find("\r\nname: " + name + "\r\nprogramof: (30,40) (330,240) \"" +
                                           name + "\" startup_tests.exe\r\ntl: (30,40)\r\n"))
        << file;
    EXPECT_FALSE(tarnwick::test::fileExists(program.folder().file("Tarnwick.cfg.ansi")))
        << "a file in UTF-8 is not kept as an old one";
}

} // namespace

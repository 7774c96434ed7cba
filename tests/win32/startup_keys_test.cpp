// The keys the started program takes: from its settings file, its defaults, and the one box that
// names every key it could not take.
#include "startup_support.h"
#include "support/poll.h"
#include "support/tarnwick_run.h"

#include <windows.h>
// after windows.h, which it builds on
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using tarnwick::test::iconInTray;
using tarnwick::test::messageBoxText;
using tarnwick::test::patience;
using tarnwick::test::Pump;
using tarnwick::test::readBytes;
using tarnwick::test::TarnwickRun;
using tarnwick::test::waitFor;

std::size_t countOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Whether another process holds the key: this process cannot register it then.
bool keyHeldByAnother(UINT modifiers, UINT key)
{
    const int probeId = 0xB000;
    if (RegisterHotKey(nullptr, probeId, modifiers | MOD_NOREPEAT, key)) {
        UnregisterHotKey(nullptr, probeId);
        return false;
    }
    return true;
}

// Waits until the program has taken its keys. Probing a key takes it for a moment, and a probe
// at the instant the program registers that key would make the program's registration fail, so
// nothing is probed before start-up is over: the keys are registered right after the tray icon
// is shown, and before the message loop first waits.
void awaitStartUpDone(TarnwickRun& program)
{
    HWND window = program.awaitWindow();
    ASSERT_NE(nullptr, window) << "the program's window";
    ASSERT_TRUE(waitFor([&] { return iconInTray(window); }, patience, Pump::none)) << "the tray icon";
    ASSERT_EQ(0u, WaitForInputIdle(program.process().handle(), patience)) << "the program waits for input";
    DWORD_PTR answer = 0;
    ASSERT_NE(0, SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_BLOCK, patience, &answer))
        << "the program answers";
}

TEST(Keys, AKeyThatCannotBeUsedIsNamedInOneBoxAndTheOtherKeyStillWorks)
{
    struct Case {
        const char* what;
        std::optional<std::string> file; // none: no settings file
        char heldKey;                    // this process holds Win+Alt and this key first (0: none)
        const char* named;               // the line the box names
        const char* why;                 // and its reason
        const char* advice;              // and what to do
    };
    const Case cases[] = {
        {"the menu key is another program's, before there is a settings file", std::nullopt, 'W',
         "menukey (no line, so Windows+Alt+W)", "another program may use it",
         "There is no settings file yet. To change a key, make the file"},
        {"the Apply-all key is another program's", "zz: kept\r\n", 'A',
         "applyallkey (no line, so Windows+Alt+A)", "another program may use it",
         "(menukey, applykey or applyallkey)"},
        {"the menu key's text is no key", "menukey: Win+Banana\r\n", 0, "menukey: Win+Banana",
         "This is not a key.", "set it to none"},
        {"the Apply-all key's text is no key", "applyallkey: Windows+Alt\r\n", 0, "applyallkey: Windows+Alt",
         "This is not a key.", "(menukey, applykey or applyallkey)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int heldId = 0xB001;
        if (c.heldKey) {
            ASSERT_TRUE(RegisterHotKey(nullptr, heldId, MOD_WIN | MOD_ALT | MOD_NOREPEAT, c.heldKey))
                << "RegisterHotKey failed with " << GetLastError();
        }
        TarnwickRun program(TARNWICK_EXE, c.file);
        ASSERT_TRUE(program.process().started());
        HWND box = program.process().findWindow("#32770", "Tarnwick");
        ASSERT_NE(nullptr, box) << "no box about the key";
        std::string text = messageBoxText(box);
        EXPECT_NE(std::string::npos, text.find(c.named)) << text;
        EXPECT_NE(std::string::npos, text.find(c.why)) << text;
        EXPECT_NE(std::string::npos, text.find(c.advice)) << text;
        EXPECT_EQ(1u, countOf(text, "\r\nThis is not a key.") + countOf(text, "another program may use it"))
            << "only the key that failed: " << text;
        EXPECT_TRUE(keyHeldByAnother(MOD_WIN | MOD_ALT, 'P')) << "the put-back key is Tarnwick's";
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        ASSERT_NE(nullptr, program.awaitWindow());
        EXPECT_EQ(0u, program.close()) << "exit code after WM_CLOSE";
        if (c.heldKey)
            UnregisterHotKey(nullptr, heldId);
        EXPECT_FALSE(keyHeldByAnother(MOD_WIN | MOD_ALT, 'P')) << "given back at exit";
        if (c.file) {
            EXPECT_EQ(*c.file, readBytes(program.settingsFile())) << "the key line stays";
        }
    }
}

TEST(Keys, KeysComeFromTheSettingsFileAndNoneTurnsOneOff)
{
    const std::string file = "applyallkey: none\r\napplykey: ctrl+shift+f9\r\nmenukey: none\r\n";
    TarnwickRun program(TARNWICK_EXE, file);
    ASSERT_TRUE(program.process().started());
    ASSERT_NO_FATAL_FAILURE(awaitStartUpDone(program));
    EXPECT_TRUE(keyHeldByAnother(MOD_CONTROL | MOD_SHIFT, VK_F9)) << "the put-back key from the file";
    EXPECT_FALSE(keyHeldByAnother(MOD_WIN | MOD_ALT, 'W')) << "the menu key is off";
    EXPECT_FALSE(keyHeldByAnother(MOD_WIN | MOD_ALT, 'P')) << "the default put-back key is not taken";
    EXPECT_FALSE(keyHeldByAnother(MOD_WIN | MOD_ALT, 'A')) << "the Apply-all key is off";
    EXPECT_EQ(0u, program.close()) << "exit code after WM_CLOSE";
    EXPECT_EQ(file, readBytes(program.settingsFile()));

    // Without lines, the three defaults are Tarnwick's; an applyallkey line gives another.
    TarnwickRun defaults(TARNWICK_EXE, "applyallkey: Windows+Ctrl+F8\r\n");
    ASSERT_NO_FATAL_FAILURE(awaitStartUpDone(defaults));
    EXPECT_TRUE(keyHeldByAnother(MOD_WIN | MOD_CONTROL, VK_F8)) << "the Apply-all key from the file";
    EXPECT_TRUE(keyHeldByAnother(MOD_WIN | MOD_ALT, 'W')) << "the default menu key";
    EXPECT_TRUE(keyHeldByAnother(MOD_WIN | MOD_ALT, 'P')) << "the default put-back key";
    EXPECT_FALSE(keyHeldByAnother(MOD_WIN | MOD_ALT, 'A')) << "not the default Apply-all key";
    EXPECT_EQ(0u, defaults.close());
}

} // namespace

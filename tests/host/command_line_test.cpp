// The command line that drives the running copy: how it is read, and the record that carries a
// command to that copy, byte for byte.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using tarnwick::Command;
using tarnwick::ParsedCommandLine;
using tarnwick::RemoteCommand;

// A name of exactly the limit, the longest that is accepted. The rows that add one "x" to it are
// one byte over and must be refused, so the two together pin the limit from both sides.
const std::string longestName(tarnwick::commandNameLimit, 'n');

// A row gives the whole line, without a program name in front, and what parsing must make of it.
// Where the outcome is not a command, the row's kind and name are fillers that are not compared.
TEST(CommandLine, ReadsEachCommandWithItsName)
{
    struct Case {
        std::string line;
        ParsedCommandLine::Outcome outcome;
        RemoteCommand kind;
        std::string name;
    };
    const auto plain = ParsedCommandLine::plainStart, help = ParsedCommandLine::showHelp,
               wrong = ParsedCommandLine::wrongLine, command = ParsedCommandLine::carryOut;
    // Besides being a command of its own, applyAll fills the kind column of the rows that carry
    // none.
    const auto all = RemoteCommand::applyAll, apply = RemoteCommand::apply, store = RemoteCommand::store,
               storeAll = RemoteCommand::storeAll, undo = RemoteCommand::undo;
    const Case cases[] = {
        {"", plain, all, ""},
        {" \t ", plain, all, ""},
        {"/applyall", command, all, ""},
        {"  -APPLYALL\t", command, all, ""},
        {"/ApplyAll", command, all, ""},
        {"/storeall", command, storeAll, ""},
        {"-StoreAll", command, storeAll, ""},
        {"/undo", command, undo, ""},
        {"-UNDO", command, undo, ""},
        {"/apply Editor", command, apply, "Editor"},
        {"-APPLY Editor", command, apply, "Editor"},
        {"/store \"Desk left\"", command, store, "Desk left"},
        {"/store Desk\" left\"", command, store, "Desk left"},                       // quotes inside a word
        {"/apply \"Say \"\"hi\"\" - Notes\"", command, apply, "Say \"hi\" - Notes"}, // "" is a quote
        {"/apply \"  padded \t\"", command, apply, "padded"},    // taken as Store takes a name
        {"/apply \"* - Viewer\"", command, apply, "* - Viewer"}, // a pattern's own name
        {"/apply \"C:\\dir\\ - Explorer\"", command, apply, "C:\\dir\\ - Explorer"}, // backslashes stay
        {"/store \"Say \\\"hi\\\" now\"", command, store, "Say \"hi\" now"}, // \" as scripts pass a quote
        {"/store Say\\\"hi\\\"", command, store, "Say\"hi\""},               // outside quotes too
        {"/apply -x", command, apply, "-x"},                                 // any second word is the name
        {"/apply \"" + longestName + "\"", command, apply, longestName},
        {"/?", help, all, ""},
        {"-?", help, all, ""},
        {"/? more", wrong, all, ""},
        {"/apply", wrong, all, ""},                      // the name is missing
        {"/apply \"a\\\\\" b", wrong, all, ""},          // \\" is a backslash and the closing quote
        {"/store \"\"", wrong, all, ""},                 // an empty name
        {"/store \"  \"", wrong, all, ""},               // blanks only
        {"/apply " + longestName + "x", wrong, all, ""}, // too long
        {"/apply Desk left", wrong, all, ""},            // an extra word
        {"/applyall now", wrong, all, ""},
        {"/storeall Editor", wrong, all, ""},
        {"/undo Mail", wrong, all, ""},
        {"applyall", wrong, all, ""}, // no "/" or "-"
        {"/", wrong, all, ""},
        {"/aply Editor", wrong, all, ""},
        {"/apply:Editor", wrong, all, ""},
        {"\"/applyall\"", command, all, ""}, // a quoted command word
    };
    for (const Case& c : cases) {
        const ParsedCommandLine parsed = tarnwick::parseCommandLine(c.line);
        EXPECT_EQ(c.outcome, parsed.outcome) << "line [" << c.line << "]";
        // Kind and name are compared only where a command was both expected and read. On a
        // mismatch of outcomes the check above has already failed, and comparing the rest would
        // only add noise about fields that mean nothing for that outcome.
        if (parsed.outcome == command && c.outcome == command) {
            EXPECT_EQ(c.kind, parsed.command.kind) << "line [" << c.line << "]";
            EXPECT_EQ(c.name, parsed.command.name) << "line [" << c.line << "]";
        }
    }
}

// The C runtime's rules for a program's argv: the words a Windows program written in C would get
// for the same command line, which is how scripts and other programs quote what they pass.
TEST(CommandLine, SplitsWordsAsTheWindowsCRuntimeDoes)
{
    using Words = std::vector<std::string>;
    // The words are held as a vector and compared whole, so an empty word that is lost or a word
    // too many fails as surely as a wrong letter.
    const struct {
        const char* line;
        Words words;
    } cases[] = {
        {"a b\tc", {"a", "b", "c"}},
        {"\"a b\" c", {"a b", "c"}},
        {"a\"b c\"d", {"ab cd"}}, // quoted text inside a word
        {"\"\"", {""}},           // an empty word
        {"\"\" x", {"", "x"}},
        {"\"a \"\"b\"\" c\"", {"a \"b\" c"}},      // "" inside quotes is one quote
        {"\\\"a", {"\"a"}},                        // \" is a quote
        {"\"a \\\"b\\\" c\"", {"a \"b\" c"}},      // ...inside quotes too
        {"a\\\\\"b c\"", {"a\\b c"}},              // \\" is one backslash, then the quote opens
        {"a\\\\\\\"b", {"a\\\"b"}},                // \\\" is a backslash and a quote
        {"a\\\\\\\\\"b c\"", {"a\\\\b c"}},        // \\\\" two backslashes, then the quote
        {"C:\\dir\\ x\\", {"C:\\dir\\", "x\\"}},   // backslashes without a quote stay
        {"\"C:\\dir\\\\\" x", {"C:\\dir\\", "x"}}, // a folder in quotes, its last \ doubled
        {"\"open", {"open"}},                      // an unclosed quote ends with the line
        {"\"a b\\\"", {"a b\""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.words, tarnwick::commandLineWords(c.line)) << "line [" << c.line << "]";
}

// The fault is checked together with the text made from it. A missing name is reported both where
// no second word follows and where the quoted word holds nothing but blanks. Blanks are trimmed
// before the length is judged: the row with padding is too long for its 128 bytes of name, not for
// the blanks around them.
TEST(CommandLine, AWrongLineSaysWhatIsWrongWithIt)
{
    using tarnwick::LineFault;
    const struct {
        std::string line;
        LineFault fault;
        const char* said;
    } cases[] = {
        {"/apply", LineFault::nameMissing, "The name is missing"},
        {"-STORE", LineFault::nameMissing, "The name is missing"},
        {"/store \"\"", LineFault::nameMissing, "The name is missing"},
        {"/store \" \t \"", LineFault::nameMissing, "The name is missing"},
        {"/store " + longestName + "x", LineFault::nameTooLong,
         "The name is too long: a name is at most 127 bytes"},
        {"/apply \"  " + longestName + "x  \"", LineFault::nameTooLong, "The name is too long"},
        {"/aply Editor", LineFault::unknown, "Tarnwick does not know this command line"},
        {"/apply Desk left", LineFault::unknown, "Tarnwick does not know this command line"},
        {"/applyall now", LineFault::unknown, "Tarnwick does not know this command line"},
    };
    for (const auto& c : cases) {
        const ParsedCommandLine parsed = tarnwick::parseCommandLine(c.line);
        // Stops the test here if the line is taken as right, since the fault checked next has a
        // meaning only for a wrong line.
        ASSERT_EQ(ParsedCommandLine::wrongLine, parsed.outcome) << "line [" << c.line << "]";
        EXPECT_EQ(c.fault, parsed.fault) << "line [" << c.line << "]";
        const std::string text = tarnwick::commandLineHelp(c.line, parsed.fault);
        // Position 0 means the text opens with the reason. Only the beginning is compared, so one
        // row can leave out the limit that another spells out.
        EXPECT_EQ(0u, text.find(c.said)) << text;
        // The help may cut a long line, so no more than its first 200 bytes are looked for. The
        // longest row here is about 140 bytes, so each of these lines must appear in full.
        EXPECT_NE(std::string::npos, text.find(c.line.substr(0, 200))) << "the line is named:\n" << text;
    }
}

TEST(CommandLine, TheHelpListsEveryCommandAndExitCodeAndNamesAWrongLine)
{
    // Called without a line this gives the bare list, which the checks below also use as the
    // measure for the texts that name a wrong line.
    const std::string help = tarnwick::commandLineHelp();
    for (const char* part :
         {"/applyall - ", "/apply NAME - ", "/store NAME - ", "/storeall - ", "/undo - ", "/? - ", "0 - done",
          "1 - nothing to do", "2 - ", "3 - no Tarnwick is running", "4 - ", "5 - busy",
          "6 - done but not saved", "7 - done in part", "8 - Tarnwick does not respond"})
        EXPECT_NE(std::string::npos, help.find(part)) << "the list lacks [" << part << "]:\n" << help;
    EXPECT_EQ(std::string::npos, help.find("does not know")) << "no wrong line to name";

    // With a line but no fault given, the text opens as for an unknown command. The line stands
    // between CR LF breaks, with an empty line before the list.
    const std::string wrong = tarnwick::commandLineHelp("/aply Editor");
    EXPECT_EQ(0u, wrong.find("Tarnwick does not know this command line:\r\n/aply Editor\r\n\r\n")) << wrong;
    EXPECT_NE(std::string::npos, wrong.find(help)) << "the list follows";

    // The line of 5000 bytes must not be shown whole: heading, line breaks and the quoted piece
    // together may add fewer than 300 bytes to the list.
    const std::string huge = tarnwick::commandLineHelp(std::string(5000, 'x'));
    EXPECT_LT(huge.size(), help.size() + 300) << "a long line is cut";
}

// Takes ints so that a table can mix numbers and characters. Each value is narrowed to a byte by
// the vector's range constructor, so keep them within 0 to 255: 256 would silently become 0.
std::vector<unsigned char> bytesOf(std::initializer_list<int> values)
{
    return std::vector<unsigned char>(values.begin(), values.end());
}

// Decodes with the right tag unless a test passes another, so that the refusals in the tables come
// from the bytes and not from the tag.
std::optional<Command> decode(const std::vector<unsigned char>& bytes,
                              std::uintptr_t tag = tarnwick::commandRecordTag)
{
    return tarnwick::decodeCommandRecord(tag, bytes.data(), bytes.size());
}

TEST(CommandRecord, IsVersionCommandAndNameLittleEndianThenTheName)
{
    // Three numbers of four bytes, lowest byte first, then the name without a terminating zero.
    // For "Abc" that is version 1, command 2, length 3 and three letters, 15 bytes in all; a
    // command without a name is the 12 bytes of numbers alone.
    EXPECT_EQ(bytesOf({1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 'A', 'b', 'c'}),
              tarnwick::encodeCommandRecord({RemoteCommand::apply, "Abc"}));
    EXPECT_EQ(bytesOf({1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}),
              tarnwick::encodeCommandRecord({RemoteCommand::applyAll, ""}));

    // All five commands go there and back. The longest name shows that the limit itself still
    // passes, and the byte 0xE9, which is not UTF-8 here, shows that a name travels as raw bytes
    // without conversion.
    for (const Command& command :
         {Command{RemoteCommand::applyAll, ""}, Command{RemoteCommand::storeAll, ""},
          Command{RemoteCommand::undo, ""}, Command{RemoteCommand::apply, "Editor"},
          Command{RemoteCommand::store, longestName}, Command{RemoteCommand::store, "Say \"hi\" * \xE9"}}) {
        const auto bytes = tarnwick::encodeCommandRecord(command);
        const auto back = decode(bytes);
        // Must be an ASSERT, because the lines below read through the optional, which an empty one
        // does not allow.
        ASSERT_TRUE(back) << "command " << static_cast<int>(command.kind) << " [" << command.name << "]";
        EXPECT_EQ(command.kind, back->kind);
        EXPECT_EQ(command.name, back->name);
        // Every truncation, and one byte more, is not a command.
        for (std::size_t size = 0; size < bytes.size(); ++size)
            EXPECT_FALSE(tarnwick::decodeCommandRecord(tarnwick::commandRecordTag, bytes.data(), size))
                << "cut to " << size << " of " << bytes.size() << " bytes";
        // The record has to end exactly where the stated length says, so bytes left over are
        // refused just as missing ones are.
        auto longer = bytes;
        longer.push_back('x');
        EXPECT_FALSE(decode(longer)) << "one byte more than the name's length";
        EXPECT_FALSE(decode(bytes, tarnwick::commandRecordTag + 1)) << "another tag";
        EXPECT_FALSE(decode(bytes, 0)) << "no tag";
    }
}

// The records keep to the layout, and a row breaks one rule at a time, so that a refusal can be
// put down to the rule it names.
TEST(CommandRecord, AnythingButACommandOfThisVersionIsRefused)
{
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    // The high-byte rows catch numbers read in the wrong byte order. For the huge length, 12 +
    // 0xFFFFFFFF wraps to 11 in 32 bits, which is less than the 13 bytes given, so a bounds check
    // that merely added the two could be passed. The last rows hold names with a zero byte, a
    // blank end or a line break.
    const Case cases[] = {
        {"version 0", bytesOf({0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0})},
        {"version 2", bytesOf({2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0})},
        {"version 1 in the high byte", bytesOf({0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0})},
        {"command 0", bytesOf({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"command 6", bytesOf({1, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0})},
        {"undo with a name", bytesOf({1, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0, 'x'})},
        {"command 1 << 24", bytesOf({1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0})},
        {"apply without a name", bytesOf({1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0})},
        {"apply all with a name", bytesOf({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 'x'})},
        {"a length beyond the bytes", bytesOf({1, 0, 0, 0, 2, 0, 0, 0, 9, 0, 0, 0, 'x'})},
        {"a huge length", bytesOf({1, 0, 0, 0, 2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 'x'})},
        {"a name with a zero byte", bytesOf({1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 'a', 0, 'b'})},
        {"a name with a blank end", bytesOf({1, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 'a', ' '})},
        {"a name with a line break", bytesOf({1, 0, 0, 0, 3, 0, 0, 0, 3, 0, 0, 0, 'a', '\n', 'b'})},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(decode(c.bytes)) << c.what;

    // Byte 8 is the lowest of the length's four, and 127 + 1 = 128 still fits in it, so the other
    // three stay 0. One more letter makes the bytes agree with the new length, which leaves the
    // name limit as the only reason to refuse.
    std::vector<unsigned char> tooLong = tarnwick::encodeCommandRecord({RemoteCommand::store, longestName});
    tooLong[8] = static_cast<unsigned char>(tarnwick::commandNameLimit + 1);
    tooLong.push_back('n');
    EXPECT_FALSE(decode(tooLong)) << "a name of 128 bytes";
    // The size claims a full header while the pointer is null, so the pointer has to be checked
    // before any byte is read.
    EXPECT_FALSE(tarnwick::decodeCommandRecord(tarnwick::commandRecordTag, nullptr, 12)) << "no data";
}

// An answer is a code in a form of its own rather than the bare number, so that a reply from
// elsewhere is not mistaken for a result. These are the codes that must survive the way there and
// back.
TEST(CommandRecord, AnswersCarryTheirCodeAndNothingElseReadsAsOne)
{
    using tarnwick::CommandExit;
    for (CommandExit code : {tarnwick::commandDone, tarnwick::commandNothingToDo, tarnwick::commandBusy,
                             tarnwick::commandNotSaved, tarnwick::commandInPart}) {
        const auto answer = tarnwick::commandAnswer(code);
        EXPECT_NE(0, answer) << "0 is what a window that does not know the message answers";
        EXPECT_EQ(std::optional<CommandExit>(code), tarnwick::answeredExit(answer));
    }
    // Bare 1 and 5 are refused although the help lists them as exit codes. No copy running and a
    // copy that does not respond are findings of the sending side, so they are refused even when
    // wrapped as answers. The two extremes must be refused too, without overflow in whatever
    // arithmetic takes the code out.
    for (std::intptr_t answer :
         {std::intptr_t{0}, std::intptr_t{1}, std::intptr_t{5}, std::intptr_t{-1},
          tarnwick::commandAnswer(tarnwick::commandNoTarnwick),
          tarnwick::commandAnswer(tarnwick::commandNotAnswering),
          tarnwick::commandAnswer(tarnwick::commandInPart) + 1, INTPTR_MIN, INTPTR_MAX})
        EXPECT_FALSE(tarnwick::answeredExit(answer)) << "answer " << answer;
}

} // namespace

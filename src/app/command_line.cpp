/*
 * Splits a command line into words, checks them as a command, packs the command into bytes and
 * unpacks it again, and turns exit codes into answers and back. The sender goes through
 * parseCommandLine, encodeCommandRecord and answeredExit; the receiver goes through
 * decodeCommandRecord and commandAnswer. Both ends test a name with isCarriedName and takesName,
 * so a command that parses also decodes. Nothing is kept between calls.
 */
#include "app/command_line.h"

#include "settings/utf8_text.h"
#include "stores/placement_index.h"

#include <algorithm>

namespace tarnwick {

namespace {

// Line breaks do not separate words: they stay in the word and reach placementName.
bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// A quote at `at` that no backslash escapes: it opens or closes quoted text, and inside quotes ""
// is one quote in the word. Returns where the word goes on.
std::size_t takeQuote(std::string_view line, std::size_t at, std::string& word, bool& quoted)
{
    // The pair leaves `quoted` on, so the text after it is still quoted: "a""b c" is the one word
    // a"b c. Outside quotes the same two characters open and close an empty stretch.
    if (quoted && at + 1 < line.size() && line[at + 1] == '"') {
        word += '"';
        return at + 2;
    }
    quoted = !quoted;
    return at + 1;
}

// The run of backslashes at `at`: plain backslashes, unless a quote follows them (see
// commandLineWords). Returns where the word goes on.
std::size_t takeBackslashes(std::string_view line, std::size_t at, std::string& word, bool& quoted)
{
    std::size_t count = 0;
    while (at < line.size() && line[at] == '\\') {
        ++count;
        ++at;
    }
    if (at == line.size() || line[at] != '"') {
        word.append(count, '\\');
        return at;
    }
    // Three backslashes and a quote give one backslash and a plain quote; two give one backslash,
    // and the quote is still to be read.
    word.append(count / 2, '\\');
    if (count % 2 == 1) {
        word += '"'; // escaped: a quote in the word
        return at + 1;
    }
    // Goes through takeQuote so that "" right after the backslashes still counts as one quote
    // inside quoted text.
    return takeQuote(line, at, word, quoted);
}

} // namespace

std::vector<std::string> commandLineWords(std::string_view line)
{
    std::vector<std::string> words;
    std::size_t at = 0;
    for (;;) {
        while (at < line.size() && isBlank(line[at]))
            ++at;
        if (at == line.size())
            return words;
        std::string word;
        bool quoted = false;
        // A quote that is never closed takes the rest of the line, blanks included. Each branch
        // moves `at` on by at least one character, which ends the loop.
        while (at < line.size() && (quoted || !isBlank(line[at]))) {
            if (line[at] == '\\')
                at = takeBackslashes(line, at, word, quoted);
            else if (line[at] == '"')
                at = takeQuote(line, at, word, quoted);
            else
                word += line[at++];
        }
        // Added even when empty: /apply "" is two words, so parseCommandLine judges the name
        // rather than the number of words.
        words.push_back(std::move(word));
    }
}

namespace {

// Changes A to Z only, whatever the locale; the bytes of other UTF-8 characters stay as they are.
char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The command word's name in lower case, without its "/" or "-"; empty when it has neither.
std::string commandName(const std::string& word)
{
    // A lone "/" gives an empty name too, which matches no command and so ends as a wrong line.
    if (word.size() < 2 || (word[0] != '/' && word[0] != '-'))
        return {};
    std::string name = word.substr(1);
    std::transform(name.begin(), name.end(), name.begin(), lowerAscii);
    return name;
}

struct CommandWord {
    const char* name;
    RemoteCommand kind;
};

// The names must be in lower case, as commandName lowers the word before it is compared. Whole
// names are compared, so the order of "applyall" and "apply" does not matter.
constexpr CommandWord commandWords[] = {
    {"applyall", RemoteCommand::applyAll}, {"apply", RemoteCommand::apply}, {"store", RemoteCommand::store},
    {"storeall", RemoteCommand::storeAll}, {"undo", RemoteCommand::undo},
};

// Parsing and decoding both go by this: a new command that takes a name must be added here, or its
// name is refused at both ends.
bool takesName(RemoteCommand kind)
{
    return kind == RemoteCommand::apply || kind == RemoteCommand::store;
}

// Relies on the values running without a gap from applyAll (1) to undo (5): 0 and 6 are refused. A
// command added after undo needs a new upper end here.
bool isKnown(std::uint32_t kind)
{
    return kind >= static_cast<std::uint32_t>(RemoteCommand::applyAll) &&
           kind <= static_cast<std::uint32_t>(RemoteCommand::undo);
}

// A name as a command carries it: a placement name already, of 1 to 127 bytes, without a zero
// byte (the settings file's lines could not hold one).
bool isCarriedName(std::string_view name)
{
    return !name.empty() && name.size() <= commandNameLimit && placementName(name) == name &&
           name.find('\0') == std::string_view::npos;
}

// Lowest byte first by shifting, whatever the machine's byte order: 300 becomes 2C 01 00 00.
void putWord(std::vector<unsigned char>& bytes, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<unsigned char>(value >> shift));
}

// The caller makes sure that four bytes are there. Each is widened before its shift, as a high
// byte shifted by 24 in a signed int would reach the sign bit.
std::uint32_t wordAt(const unsigned char* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// Answers are this value and the exit code: a window procedure that does not know the message
// answers 0, and so does a copy of Tarnwick without commands.
constexpr std::intptr_t answerBase = 0x54570000;

} // namespace

ParsedCommandLine parseCommandLine(std::string_view line)
{
    const std::vector<std::string> words = commandLineWords(line);
    ParsedCommandLine parsed;
    if (words.empty())
        return parsed;
    // Set early, so that every return before the last lines reports a wrong line; the fault stays
    // unknown unless a check below names it.
    parsed.outcome = ParsedCommandLine::wrongLine;
    const std::string name = commandName(words[0]);
    if (name == "?") {
        if (words.size() == 1)
            parsed.outcome = ParsedCommandLine::showHelp;
        return parsed;
    }
    const auto word = std::find_if(std::begin(commandWords), std::end(commandWords),
                                   [&](const CommandWord& w) { return name == w.name; });
    if (word == std::end(commandWords))
        return parsed;
    const bool named = takesName(word->kind);
    // Comes before the general count, which would report a missing name only as unknown.
    if (named && words.size() == 1) {
        parsed.fault = LineFault::nameMissing;
        return parsed;
    }
    // /store Desk left has three words and is refused; the name needs quotes.
    if (words.size() != (named ? 2u : 1u))
        return parsed;
    Command command{word->kind, {}};
    if (named) {
        command.name = placementName(words[1]);
        if (command.name.empty())
            parsed.fault = LineFault::nameMissing;
        else if (command.name.size() > commandNameLimit)
            parsed.fault = LineFault::nameTooLong;
        // Also refuses a name with a zero byte, for which the fault stays unknown.
        if (!isCarriedName(command.name))
            return parsed;
    }
    parsed.outcome = ParsedCommandLine::carryOut;
    parsed.command = std::move(command);
    return parsed;
}

namespace {

// What the box says above the list about a command line it cannot carry out.
std::string lineFaultText(std::string_view wrongLine, LineFault fault)
{
    constexpr std::size_t shown = 200;
    // Cut before a character the limit would split, as the program's text is UTF-8.
    const std::string line =
        std::string(utf8Prefix(wrongLine, shown)) + (wrongLine.size() > shown ? "..." : "") + "\r\n\r\n";
    switch (fault) {
    case LineFault::nameMissing:
        return "The name is missing: /apply and /store need the name of a placement after them.\r\n" + line;
    case LineFault::nameTooLong:
        return "The name is too long: a name is at most " + std::to_string(commandNameLimit) +
               " bytes (as many letters of a Western language, fewer where letters take two bytes).\r\n" +
               line;
    case LineFault::unknown:
        break;
    }
    return "Tarnwick does not know this command line:\r\n" + line;
}

} // namespace

std::string commandLineHelp(std::string_view wrongLine, LineFault fault)
{
    // An empty `wrongLine` means that the list was asked for, and `fault` is then ignored.
    const std::string text = wrongLine.empty() ? std::string() : lineFaultText(wrongLine, fault);
    // Without tabs: a message box's tab stops do not line up a proportional font's columns.
    return text + "Tarnwick.exe with a command has the running Tarnwick carry it out:\r\n"
                  "\r\n"
                  "/applyall - every window into its placement\r\n"
                  "/apply NAME - the window in front into NAME\r\n"
                  "/store NAME - the window in front stored as NAME\r\n"
                  "/storeall - every window stored under its title\r\n"
                  "/undo - the last Apply all, Store all, Store or Remove taken back\r\n"
                  "/? - this list\r\n"
                  "\r\n"
                  "A stored NAME is replaced without a question. Put a NAME with blanks in quotes: "
                  "/apply \"Desk left\"; a quote in a NAME is \\\". A command may start with - too, in any "
                  "case.\r\n"
                  "\r\n"
                  "Exit codes:\r\n"
                  "0 - done (for /applyall: every window with a placement is in it)\r\n"
                  "1 - nothing to do (no such placement, no window in front, no window with a placement)\r\n"
                  "2 - already running (a start without a command)\r\n"
                  "3 - no Tarnwick is running: nothing is done\r\n"
                  "4 - the command line is wrong: this list is shown\r\n"
                  "5 - busy: Tarnwick's menu or a box of it is open; nothing is done\r\n"
                  "6 - done but not saved: Tarnwick.cfg could not be written (Tarnwick says why)\r\n"
                  "7 - done in part: Store all left windows out, as 1,000 placements are stored\r\n"
                  "8 - Tarnwick does not respond: the command may not be carried out";
}

// Checks nothing itself. Apply with the name Desk gives 16 bytes: the words 1, 2 and 4, then the
// four letters.
std::vector<unsigned char> encodeCommandRecord(const Command& command)
{
    std::vector<unsigned char> bytes;
    bytes.reserve(commandRecordHeader + command.name.size());
    putWord(bytes, commandRecordVersion);
    putWord(bytes, static_cast<std::uint32_t>(command.kind));
    putWord(bytes, static_cast<std::uint32_t>(command.name.size()));
    bytes.insert(bytes.end(), command.name.begin(), command.name.end());
    return bytes;
}

std::optional<Command> decodeCommandRecord(std::uintptr_t tag, const void* data, std::size_t size)
{
    // Must come before any read: it makes sure of the 12 header bytes and keeps the subtractions
    // below from wrapping. The largest record is 139 bytes.
    if (tag != commandRecordTag || !data || size < commandRecordHeader ||
        size > commandRecordHeader + commandNameLimit)
        return std::nullopt;
    const auto* bytes = static_cast<const unsigned char*>(data);
    const std::uint32_t kind = wordAt(bytes + 4);
    if (wordAt(bytes) != commandRecordVersion || !isKnown(kind) ||
        wordAt(bytes + 8) != size - commandRecordHeader)
        return std::nullopt;
    // Copied by length, so that a zero byte inside the name is kept for isCarriedName to find.
    Command command{
        static_cast<RemoteCommand>(kind),
        std::string(reinterpret_cast<const char*>(bytes + commandRecordHeader), size - commandRecordHeader)};
    if (takesName(command.kind) ? !isCarriedName(command.name) : !command.name.empty())
        return std::nullopt;
    return command;
}

// Busy, for example, is answered as 0x54570005, which is still positive where intptr_t has 32
// bits.
std::intptr_t commandAnswer(CommandExit code)
{
    return answerBase + code;
}

std::optional<CommandExit> answeredExit(std::intptr_t answer)
{
    // Only the codes a receiver answers with; the others are refused even on the right base. A new
    // answer must be listed here, or sendCommand reports that no Tarnwick is running.
    for (CommandExit code : {commandDone, commandNothingToDo, commandBusy, commandNotSaved, commandInPart}) {
        if (answer == commandAnswer(code))
            return code;
    }
    return std::nullopt;
}

} // namespace tarnwick

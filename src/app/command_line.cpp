#include "app/command_line.h"

#include "stores/placement_index.h"

#include <algorithm>

namespace tarnwick {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Splits the command line into words: blanks separate them outside quotes; a quote opens or closes
// quoted text and is not part of the word, and "" inside quotes is one quote. A word of nothing
// but quotes ("") is an empty word.
std::vector<std::string> splitWords(std::string_view line)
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
        for (; at < line.size() && (quoted || !isBlank(line[at])); ++at) {
            if (line[at] != '"') {
                word += line[at];
            } else if (quoted && at + 1 < line.size() && line[at + 1] == '"') {
                word += '"';
                ++at;
            } else {
                quoted = !quoted;
            }
        }
        words.push_back(std::move(word));
    }
}

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The command word's name in lower case, without its "/" or "-"; empty when it has neither.
std::string commandName(const std::string& word)
{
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

constexpr CommandWord commandWords[] = {
    {"applyall", RemoteCommand::applyAll}, {"apply", RemoteCommand::apply}, {"store", RemoteCommand::store},
    {"storeall", RemoteCommand::storeAll}, {"undo", RemoteCommand::undo},
};

bool takesName(RemoteCommand kind)
{
    return kind == RemoteCommand::apply || kind == RemoteCommand::store;
}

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

void putWord(std::vector<unsigned char>& bytes, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<unsigned char>(value >> shift));
}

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
    const std::vector<std::string> words = splitWords(line);
    ParsedCommandLine parsed;
    if (words.empty())
        return parsed;
    parsed.outcome = ParsedCommandLine::wrongLine;
    const std::string name = commandName(words[0]);
    if (name == "?") {
        if (words.size() == 1)
            parsed.outcome = ParsedCommandLine::showHelp;
        return parsed;
    }
    const auto word = std::find_if(std::begin(commandWords), std::end(commandWords),
                                   [&](const CommandWord& w) { return name == w.name; });
    if (word == std::end(commandWords) || words.size() != (takesName(word->kind) ? 2u : 1u))
        return parsed;
    Command command{word->kind, {}};
    if (takesName(command.kind)) {
        command.name = placementName(words[1]);
        if (!isCarriedName(command.name))
            return parsed;
    }
    parsed.outcome = ParsedCommandLine::carryOut;
    parsed.command = std::move(command);
    return parsed;
}

std::string commandLineHelp(std::string_view wrongLine)
{
    std::string text;
    if (!wrongLine.empty()) {
        constexpr std::size_t shown = 200;
        text = "Tarnwick does not know this command line:\r\n" + std::string(wrongLine.substr(0, shown)) +
               (wrongLine.size() > shown ? "..." : "") + "\r\n\r\n";
    }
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
                  "/apply \"Desk left\". A command may start with - too, in any case.\r\n"
                  "\r\n"
                  "Exit codes:\r\n"
                  "0 - done\r\n"
                  "1 - nothing to do (no such placement or window)\r\n"
                  "2 - already running (a start without a command)\r\n"
                  "3 - no Tarnwick is running: nothing is done\r\n"
                  "4 - the command line is wrong: this list is shown\r\n"
                  "5 - busy: Tarnwick's menu or a box of it is open";
}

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
    if (tag != commandRecordTag || !data || size < commandRecordHeader ||
        size > commandRecordHeader + commandNameLimit)
        return std::nullopt;
    const auto* bytes = static_cast<const unsigned char*>(data);
    const std::uint32_t kind = wordAt(bytes + 4);
    if (wordAt(bytes) != commandRecordVersion || !isKnown(kind) ||
        wordAt(bytes + 8) != size - commandRecordHeader)
        return std::nullopt;
    Command command{
        static_cast<RemoteCommand>(kind),
        std::string(reinterpret_cast<const char*>(bytes + commandRecordHeader), size - commandRecordHeader)};
    if (takesName(command.kind) ? !isCarriedName(command.name) : !command.name.empty())
        return std::nullopt;
    return command;
}

std::intptr_t commandAnswer(CommandExit code)
{
    return answerBase + code;
}

std::optional<CommandExit> answeredExit(std::intptr_t answer)
{
    for (CommandExit code : {commandDone, commandNothingToDo, commandBusy}) {
        if (answer == commandAnswer(code))
            return code;
    }
    return std::nullopt;
}

} // namespace tarnwick

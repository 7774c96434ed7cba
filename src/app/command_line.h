// Tarnwick.exe started with a command ("/applyall", "/apply NAME", "/store NAME", "/storeall",
// "/undo", "/?") drives the copy that runs already: the command line is read here, travels to that copy as
// a small versioned record in WM_COPYDATA, and comes back as the answer that becomes the exit
// code. Portable, so that the host tests read and write the same bytes as the program does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

// Exit codes of a run with a command. A plain start keeps its own (ExitCode in exit_codes.h); 2 means
// the same in both.
enum CommandExit : int {
    commandDone = 0,
    commandNothingToDo = 1,    // no placement of that name, no window in front, nothing moved or stored
    commandAlreadyRunning = 2, // a plain start while a copy runs
    commandNoTarnwick = 3,     // no copy to carry the command out
    commandWrong = 4,          // the command line is not a command; the list of commands is shown
    commandBusy = 5,           // the running copy's popup or one of its boxes is open
    commandNotSaved = 6,       // carried out, but Tarnwick.cfg could not be written
    commandInPart = 7,         // Store all left windows out for want of room
    commandNotAnswering = 8,   // the running copy does not respond
};

enum class RemoteCommand : std::uint32_t {
    applyAll = 1,
    apply = 2,
    store = 3,
    storeAll = 4,
    undo = 5,
};

struct Command {
    RemoteCommand kind = RemoteCommand::applyAll;
    std::string name; // for apply and store: a placement name, 1 to commandNameLimit bytes
};

// A name is at most as long as the part of a title that is compared.
inline constexpr std::size_t commandNameLimit = 127;

// What is wrong with a command line that is not a command.
enum class LineFault {
    unknown,     // not a command, or a word too many
    nameMissing, // /apply or /store without a name, or with one of blanks only
    nameTooLong, // a name of more than commandNameLimit bytes
};

// What the command line asks for.
struct ParsedCommandLine {
    enum Outcome { plainStart, showHelp, wrongLine, carryOut } outcome = plainStart;
    Command command;                      // when `outcome` is carryOut
    LineFault fault = LineFault::unknown; // when `outcome` is wrongLine
};

// The words of a command line as the C runtime of Windows splits it into a program's argv (the
// rules of the runtimes since Visual C++ 2008, which Microsoft documents): blanks separate words outside
// double quotes; a quote opens or closes quoted text and is not part of the word; inside quotes "" is one
// quote; backslashes are themselves unless a quote follows them, when each pair of them is one backslash and
// an odd one left over makes the quote a plain character: \" is a quote in the word, \\" a backslash and a
// quote that opens or closes.
std::vector<std::string> commandLineWords(std::string_view line);

// Reads the command line after the program's name, as WinMain gets it, split by
// commandLineWords. The command is the first word, "/" or "-" and its name in any case; a name is
// the one word after it, taken as Store takes a name (no blanks at its ends, line breaks as
// spaces). An empty line is a plain start.
ParsedCommandLine parseCommandLine(std::string_view line);

// The text of the "/?" box; `wrongLine`, when not empty, is the command line that was not
// understood, named above the list with what is wrong with it.
std::string commandLineHelp(std::string_view wrongLine = {}, LineFault fault = LineFault::unknown);

// WM_COPYDATA's dwData for a command record: anything else is not a command.
inline constexpr std::uintptr_t commandRecordTag = 0x434B5754; // "TWKC"
inline constexpr std::uint32_t commandRecordVersion = 1;
// version, command and the name's length, each 32 bits, little-endian; then the name's bytes.
inline constexpr std::size_t commandRecordHeader = 12;

// The record of `command`, byte for byte.
std::vector<unsigned char> encodeCommandRecord(const Command& command);

// The command in a record received with `tag`, or nothing when the record is not exactly a
// command of this version: the tag, the size, the version, a known command, a name that fits
// the command (none for applyAll and storeAll) and reads as a placement name, and nothing after
// it. Reads no byte past `size`.
std::optional<Command> decodeCommandRecord(std::uintptr_t tag, const void* data, std::size_t size);

// The running copy's answer to a command: a value no window procedure gives by chance (not 0, as
// the default handling and a copy without commands answer), carrying one of done, nothing to do,
// busy, not saved and done in part.
std::intptr_t commandAnswer(CommandExit code);

// The exit code an answer carries, or nothing when the value is no answer to a command.
std::optional<CommandExit> answeredExit(std::intptr_t answer);

} // namespace tarnwick

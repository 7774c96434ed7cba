#include "app/command_sender.h"

#include "app/owners.h"
#include "app/single_instance.h"

#include <cstdint>
#include <vector>

namespace tarnwick {

namespace {

PSID sidOf(std::vector<unsigned char>& user)
{
    return reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
}

DWORD sessionOf(DWORD process)
{
    DWORD session = 0;
    return ProcessIdToSessionId(process, &session) ? session : static_cast<DWORD>(-1);
}

// Any program of the session can press Tarnwick's keys already; a command goes no further than
// that: only to a copy of the same user in the same session, never to another user's.
bool isOwnUsersCopy(HWND window)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    const DWORD ourSession = sessionOf(GetCurrentProcessId());
    if (!process || ourSession == static_cast<DWORD>(-1) || sessionOf(process) != ourSession)
        return false;
    const OwnedHandle theirs(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process));
    if (!theirs)
        return false;
    std::vector<unsigned char> them = processUser(theirs.get());
    std::vector<unsigned char> us = processUser(GetCurrentProcess());
    return !them.empty() && !us.empty() && EqualSid(sidOf(them), sidOf(us));
}

void showCommandList(std::string_view wrongLine)
{
    MessageBoxA(nullptr, commandLineHelp(wrongLine).c_str(), "Tarnwick",
                MB_OK | MB_SETFOREGROUND | (wrongLine.empty() ? MB_ICONINFORMATION : MB_ICONWARNING));
}

std::string_view withoutBlankEnds(std::string_view line)
{
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return line.substr(first, line.find_last_not_of(" \t") - first + 1);
}

} // namespace

HWND findRunningCopy(const char* windowClass)
{
    for (HWND window = FindWindowExA(nullptr, nullptr, windowClass, nullptr); window;
         window = FindWindowExA(nullptr, window, windowClass, nullptr)) {
        if (isOwnUsersCopy(window))
            return window;
    }
    return nullptr;
}

int sendCommand(HWND window, const Command& command)
{
    std::vector<unsigned char> record = encodeCommandRecord(command);
    COPYDATASTRUCT data{commandRecordTag, static_cast<DWORD>(record.size()), record.data()};
    // The user started this run, so it may bring a window to the front; an apply in the running
    // copy does so, as its popup's entry does.
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    AllowSetForegroundWindow(process);
    DWORD_PTR answer = 0;
    SetLastError(0);
    if (!SendMessageTimeoutA(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG,
                             commandAnswerMilliseconds, &answer))
        return GetLastError() == ERROR_TIMEOUT ? commandBusy : commandNoTarnwick;
    return answeredExit(static_cast<std::intptr_t>(answer)).value_or(commandNoTarnwick);
}

int runCommandLine(const ParsedCommandLine& parsed, std::string_view line, const char* windowClass)
{
    if (parsed.outcome == ParsedCommandLine::showHelp) {
        showCommandList({});
        return commandDone;
    }
    if (parsed.outcome != ParsedCommandLine::carryOut) {
        showCommandList(withoutBlankEnds(line));
        return commandWrong;
    }
    HWND running = findRunningCopy(windowClass);
    return running ? sendCommand(running, parsed.command) : commandNoTarnwick;
}

} // namespace tarnwick

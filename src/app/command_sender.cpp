#include "app/command_sender.h"

#include "app/owners.h"
#include "app/single_instance.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tarnwick {

namespace {

void showCommandList(std::string_view wrongLine, LineFault fault = LineFault::unknown)
{
    MessageBoxA(nullptr, commandLineHelp(wrongLine, fault).c_str(), "Tarnwick",
                MB_OK | MB_SETFOREGROUND | (wrongLine.empty() ? MB_ICONINFORMATION : MB_ICONWARNING));
}

std::string_view withoutBlankEnds(std::string_view line)
{
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return line.substr(first, line.find_last_not_of(" \t") - first + 1);
}

// A command on its way to the running copy, and what came back.
struct Delivery {
    HWND window = nullptr;
    std::vector<unsigned char> record; // encodeCommandRecord
    COPYDATASTRUCT data{};
    bool sent = false;
    DWORD error = 0;
    DWORD_PTR answer = 0;
};

// How often the sender looks whether the running copy still responds while it waits.
constexpr DWORD hungCheckMilliseconds = 100;

DWORD WINAPI deliver(void* parameter)
{
    Delivery& delivery = *static_cast<Delivery*>(parameter);
    SetLastError(0);
    // A copy that does not respond already is not waited for at all; one that stops responding
    // while it works is given up by the watching thread.
    delivery.sent =
        SendMessageTimeoutA(delivery.window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&delivery.data),
                            SMTO_ABORTIFHUNG | SMTO_NOTIMEOUTIFNOTHUNG, INFINITE, &delivery.answer) != 0;
    delivery.error = delivery.sent ? 0 : GetLastError();
    return 0;
}

} // namespace

int sendCommand(HWND window, const Command& command)
{
    // The user started this run, so it may bring a window to the front; an apply in the running
    // copy does so, as its popup's entry does.
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    AllowSetForegroundWindow(process);
    // Sent from a thread of its own while this one watches the running copy: Wine keeps no
    // SMTO_NOTIMEOUTIFNOTHUNG, and the thread may be left blocked when the run ends.
    auto delivery = std::make_unique<Delivery>();
    delivery->window = window;
    delivery->record = encodeCommandRecord(command);
    delivery->data = COPYDATASTRUCT{commandRecordTag, static_cast<DWORD>(delivery->record.size()),
                                    delivery->record.data()};
    const OwnedHandle sender(CreateThread(nullptr, 0, deliver, delivery.get(), 0, nullptr));
    if (!sender) {
        deliver(delivery.get());
    } else {
        while (WaitForSingleObject(sender.get(), hungCheckMilliseconds) == WAIT_TIMEOUT) {
            if (IsHungAppWindow(window)) {
                // The record stays with the blocked thread, which the end of the run ends.
                delivery.release();
                return commandNotAnswering;
            }
        }
    }
    if (!delivery->sent)
        return delivery->error == ERROR_TIMEOUT ? commandNotAnswering : commandNoTarnwick;
    return answeredExit(static_cast<std::intptr_t>(delivery->answer)).value_or(commandNoTarnwick);
}

int runCommandLine(const ParsedCommandLine& parsed, std::string_view line, const char* windowClass)
{
    if (parsed.outcome == ParsedCommandLine::showHelp) {
        showCommandList({});
        return commandDone;
    }
    if (parsed.outcome != ParsedCommandLine::carryOut) {
        showCommandList(withoutBlankEnds(line), parsed.fault);
        return commandWrong;
    }
    HWND running = findRunningCopy(windowClass);
    return running ? sendCommand(running, parsed.command) : commandNoTarnwick;
}

} // namespace tarnwick

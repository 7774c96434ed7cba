#include "app/window_program.h"

#include "app/desktop.h"
#include "app/owners.h"
#include "stores/program_name.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tarnwick {

namespace {

// A process read once, with a handle held on it: while the handle is open, its id cannot be given
// to a new process, so a program found by id is always that process's.
struct KnownProcess {
    OwnedHandle handle;
    std::string program;
};

// Every process whose windows have been looked at, by id. Those that have ended are let go when
// the list has doubled since the last sweep, so it stays as long as the processes running.
struct KnownProcesses {
    std::unordered_map<DWORD, KnownProcess> byId;
    std::size_t sweepAt = 64;
};

KnownProcesses& knownProcesses()
{
    static KnownProcesses known;
    return known;
}

bool hasEnded(HANDLE process)
{
    DWORD code = 0;
    return !GetExitCodeProcess(process, &code) || code != STILL_ACTIVE;
}

void sweepEnded(KnownProcesses& known)
{
    for (auto entry = known.byId.begin(); entry != known.byId.end();) {
        if (hasEnded(entry->second.handle.get()))
            entry = known.byId.erase(entry);
        else
            ++entry;
    }
    known.sweepAt = std::max<std::size_t>(64, 2 * known.byId.size());
}

// The program of the process: the file name of its image, in the process's code page; empty when
// unreadable or when the code page cannot hold it exactly.
std::string readProgram(HANDLE process)
{
    std::vector<wchar_t> path(MAX_PATH);
    DWORD length = static_cast<DWORD>(path.size());
    // A long path (\\?\ or a deep folder) needs more room, up to the system's limit.
    while (!QueryFullProcessImageNameW(process, 0, path.data(), &length)) {
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || path.size() >= 32768)
            return {};
        path.resize(path.size() * 2);
        length = static_cast<DWORD>(path.size());
    }
    const wchar_t* end = path.data() + length;
    const wchar_t* file = end;
    while (file != path.data() && file[-1] != L'\\' && file[-1] != L'/')
        --file;
    std::string program;
    if (file == end || !exactText(file, static_cast<int>(end - file), program) || isHostProgram(program))
        return {};
    return program;
}

} // namespace

bool isHostProgram(const std::string& program)
{
    static const char* const hosts[] = {"ApplicationFrameHost.exe"};
    return std::any_of(std::begin(hosts), std::end(hosts),
                       [&](const char* host) { return sameProgram(program, host); });
}

std::string programOfProcess(DWORD process)
{
    KnownProcesses& known = knownProcesses();
    if (auto found = known.byId.find(process); found != known.byId.end())
        return found->second.program;
    OwnedHandle handle(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process));
    if (!handle)
        return {};
    std::string program = readProgram(handle.get());
    if (known.byId.size() >= known.sweepAt)
        sweepEnded(known);
    known.byId.emplace(process, KnownProcess{std::move(handle), program});
    return program;
}

std::string programOfWindow(HWND window)
{
    DWORD process = 0;
    return GetWindowThreadProcessId(window, &process) ? programOfProcess(process) : std::string();
}

} // namespace tarnwick

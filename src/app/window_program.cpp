#include "app/window_program.h"

#include "app/desktop.h"
#include "app/owners.h"
#include "stores/program_name.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>
#include <utility>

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

// The file name of the process's image, as the system holds it (UTF-16); empty when unreadable.
std::wstring imageFileName(HANDLE process)
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = static_cast<DWORD>(path.size());
        if (QueryFullProcessImageNameW(process, 0, path.data(), &length)) {
            path.resize(length);
            const std::size_t slash = path.find_last_of(L"\\/");
            return slash == std::wstring::npos ? path : path.substr(slash + 1);
        }
        // A long path (\\?\ or a deep folder) needs more room, up to the system's limit.
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || path.size() >= 32768)
            return {};
        path.resize(path.size() * 2);
    }
}

std::string readProgram(HANDLE process)
{
    const std::wstring file = imageFileName(process);
    std::string program;
    if (file.empty() || !exactText(file.c_str(), static_cast<int>(file.size()), program) ||
        isHostProgram(program))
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

#include "app/single_instance.h"

#include <sddl.h>

namespace tarnwick {

namespace {

PSID sidOf(std::vector<unsigned char>& user)
{
    return reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
}

// Any program of the session can press Tarnwick's keys already; a command goes no further than
// that, and only a copy of the same user keeps another from starting: never another user's.
bool isOwnUsersCopy(HWND window)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    const std::optional<DWORD> ourSession = sessionOfProcess(GetCurrentProcessId());
    if (!process || !ourSession || sessionOfProcess(process) != ourSession)
        return false;
    const OwnedHandle theirs(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process));
    if (!theirs)
        return false;
    std::vector<unsigned char> them = processUser(theirs.get());
    std::vector<unsigned char> us = processUser(GetCurrentProcess());
    return !them.empty() && !us.empty() && EqualSid(sidOf(them), sidOf(us));
}

// The private namespace of this user's copies: its boundary holds the user's SID, and the system
// creates or opens it only for a process whose token holds that SID. Null where the system has
// none (Wine has no boundary descriptors) or refused; `refused` says that it exists and this
// process may not open it, which only a copy of this user started with other rights can cause.
OwnedNamespace userNamespace(PSID user, bool& refused)
{
    static const wchar_t alias[] = L"Tarnwick";
    refused = false;
    HANDLE boundary = CreateBoundaryDescriptorW(alias, 0);
    if (!boundary)
        return {};
    // AddSIDToBoundaryDescriptor may move the descriptor: it is owned once that is done.
    const bool bounded = AddSIDToBoundaryDescriptor(&boundary, user) != FALSE;
    const OwnedBoundary owned(boundary);
    if (!bounded)
        return {};
    HANDLE space = CreatePrivateNamespaceW(nullptr, boundary, alias);
    if (!space && GetLastError() == ERROR_ALREADY_EXISTS) {
        space = OpenPrivateNamespaceW(boundary, alias);
        refused = !space && GetLastError() == ERROR_ACCESS_DENIED;
    }
    return OwnedNamespace(space);
}

// Takes the mutex `name`; true when a copy of this user holds it already.
bool takeMutex(InstanceClaim& claim, const std::string& name, bool onlyThisUser)
{
    SetLastError(0);
    HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
    // GetLastError is read only when it tells something: a success may leave anything there.
    const DWORD error = GetLastError();
    claim.mutex.reset(mutex);
    if (mutex)
        return error == ERROR_ALREADY_EXISTS;
    // Refused in the user's own namespace: a copy of this user with other rights made it.
    return onlyThisUser && error == ERROR_ACCESS_DENIED;
}

// Holds an older version's name, so that an older copy started after this one ends at once.
void holdOlderName(InstanceClaim& claim, const std::string& name)
{
    HANDLE mailslot = CreateMailslotA(name.c_str(), 1, 100, nullptr);
    if (mailslot != INVALID_HANDLE_VALUE)
        claim.olderNames.emplace_back(mailslot);
}

} // namespace

std::optional<DWORD> sessionOfProcess(DWORD processId)
{
    DWORD session = 0;
    if (!ProcessIdToSessionId(processId, &session))
        return std::nullopt;
    return session;
}

std::vector<unsigned char> processUser(HANDLE process)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token))
        return {};
    const OwnedHandle owned(token);
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> user(size);
    if (size < sizeof(TOKEN_USER) || !GetTokenInformation(token, TokenUser, user.data(), size, &size))
        return {};
    return user;
}

std::string currentUserSid()
{
    std::vector<unsigned char> user = processUser(GetCurrentProcess());
    char* text = nullptr;
    if (user.empty() || !ConvertSidToStringSidA(sidOf(user), &text))
        return {};
    std::string sid(text);
    LocalFree(text);
    return sid;
}

HWND findRunningCopy(const char* windowClass)
{
    for (HWND window = FindWindowExA(nullptr, nullptr, windowClass, nullptr); window;
         window = FindWindowExA(nullptr, window, windowClass, nullptr)) {
        if (isOwnUsersCopy(window))
            return window;
    }
    return nullptr;
}

std::string instanceMailslotName(const std::string& userSid, DWORD sessionId)
{
    return "\\\\.\\mailslot\\pvo_tarnwick-" + userSid + "-session-" + std::to_string(sessionId);
}

std::string sessionMailslotName(DWORD sessionId)
{
    return "\\\\.\\mailslot\\pvo_tarnwick-session-" + std::to_string(sessionId);
}

InstanceClaim claimSingleInstance(const char* windowClass)
{
    InstanceClaim claim;
    std::vector<unsigned char> user = processUser(GetCurrentProcess());
    const std::string sid = currentUserSid();
    const std::optional<DWORD> session = sessionOfProcess(GetCurrentProcessId());
    bool refused = false;
    if (!user.empty() && session)
        claim.space = userNamespace(sidOf(user), refused);
    // The namespace is the whole machine's, so its mutex names the session; without it, a mutex
    // of this session's own namespace stands in, named with the user's SID.
    if (claim.space)
        claim.alreadyRunning =
            takeMutex(claim, "Tarnwick\\instance-session-" + std::to_string(*session), true);
    else
        claim.alreadyRunning = refused || takeMutex(claim, "Local\\Tarnwick-instance-" + sid, false);
    // An older version holds only its mailslot, which proves nothing: its window does.
    claim.alreadyRunning = claim.alreadyRunning || findRunningCopy(windowClass) != nullptr;
    if (claim.alreadyRunning || !session)
        return claim;
    if (!sid.empty())
        holdOlderName(claim, instanceMailslotName(sid, *session));
    holdOlderName(claim, sessionMailslotName(*session));
    return claim;
}

} // namespace tarnwick

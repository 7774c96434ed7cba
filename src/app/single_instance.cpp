#include "app/single_instance.h"

#include <sddl.h>

namespace tarnwick {

namespace {

// The logon session this process runs in; 0, the services' session, when it cannot be read.
DWORD currentSessionId()
{
    DWORD session = 0;
    if (!ProcessIdToSessionId(GetCurrentProcessId(), &session))
        return 0;
    return session;
}

} // namespace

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
    if (user.empty() || !ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &text))
        return {};
    std::string sid(text);
    LocalFree(text);
    return sid;
}

std::string instanceMailslotName(const std::string& userSid, DWORD sessionId)
{
    return "\\\\.\\mailslot\\pvo_tarnwick-" + userSid + "-session-" + std::to_string(sessionId);
}

InstanceClaim claimSingleInstance()
{
    SetLastError(0);
    HANDLE created =
        CreateMailslotA(instanceMailslotName(currentUserSid(), currentSessionId()).c_str(), 1, 100, nullptr);
    InstanceClaim claim;
    // GetLastError is read only when the call failed: a success may leave anything there.
    if (created == INVALID_HANDLE_VALUE)
        claim.alreadyRunning = GetLastError() == ERROR_ALREADY_EXISTS;
    else
        claim.mailslot.reset(created);
    return claim;
}

} // namespace tarnwick

#include "app/single_instance.h"

#include <sddl.h>

#include <memory>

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

std::string currentUserSid()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    const OwnedHandle owned(token);
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    if (size == 0)
        return {};
    std::unique_ptr<BYTE[]> buffer(new BYTE[size]);
    char* text = nullptr;
    if (!GetTokenInformation(token, TokenUser, buffer.get(), size, &size) ||
        !ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(buffer.get())->User.Sid, &text))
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

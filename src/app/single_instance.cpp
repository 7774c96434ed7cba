#include "app/single_instance.h"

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

std::string instanceMailslotName(DWORD sessionId)
{
    return "\\\\.\\mailslot\\pvo_tarnwick-session-" + std::to_string(sessionId);
}

InstanceClaim claimSingleInstance()
{
    SetLastError(0);
    HANDLE created = CreateMailslotA(instanceMailslotName(currentSessionId()).c_str(), 1, 100, nullptr);
    InstanceClaim claim;
    // GetLastError is read only when the call failed: a success may leave anything there.
    if (created == INVALID_HANDLE_VALUE)
        claim.alreadyRunning = GetLastError() == ERROR_ALREADY_EXISTS;
    else
        claim.mailslot.reset(created);
    return claim;
}

} // namespace tarnwick

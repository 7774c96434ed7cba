// One copy of Tarnwick per user and logon session. A copy holds a mutex in a private namespace
// whose boundary is the user's SID for its whole run: the system lets only a process of that user
// create or open the namespace, so another user cannot take the name first and keep this user's
// copy from starting. An older version holds a name of its own, which anyone could hold as well,
// so it is found by its hidden window instead; and a copy holds the older versions' names too, so
// that one started later ends at once as it always did.
#pragma once

#include "app/owners.h"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace tarnwick {

// The logon session the process `processId` runs in; none when it cannot be read.
std::optional<DWORD> sessionOfProcess(DWORD processId);

// The TOKEN_USER record of `process`: the user it runs as. Empty when it cannot be read.
std::vector<unsigned char> processUser(HANDLE process);

// The user this process runs as, as a SID string ("S-1-5-21-..."); empty when it cannot be read.
std::string currentUserSid();

// The hidden window (of class `windowClass`) of a running copy, of this version or an older one,
// of this user in this logon session, or null. Copies of other users, such as one started with
// "Run as", are passed over.
HWND findRunningCopy(const char* windowClass);

// The single-instance names the older versions take, mailslots of the whole machine: 1.3's holds
// the user's SID and the session's id, 1.2's the session's id only.
std::string instanceMailslotName(const std::string& userSid, DWORD sessionId);
std::string sessionMailslotName(DWORD sessionId);

// Held for the whole run; each null when it could not be made. The mutex goes before the
// namespace it stands in.
struct InstanceClaim {
    bool alreadyRunning = false; // another copy of this user runs in this session
    OwnedNamespace space;
    OwnedHandle mutex;
    std::vector<OwnedHandle> olderNames; // the older versions' mailslots
};

// Takes this user's single-instance mutex in this session; finds an older copy by its window of
// class `windowClass`; and, when none runs, holds the older versions' names. A name that cannot be
// made lets this copy run without it: only a copy of this user is ever taken as running. Where the
// system has no private namespaces, the mutex is one of the session's, named with the user's SID.
InstanceClaim claimSingleInstance(const char* windowClass);

} // namespace tarnwick

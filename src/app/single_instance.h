// One copy of Tarnwick per user and logon session: the first holds a mailslot of that name for its
// whole run, and a second copy that finds the name taken ends at once.
#pragma once

#include "app/owners.h"

#include <windows.h>

#include <string>
#include <vector>

namespace tarnwick {

// The TOKEN_USER record of `process`: the user it runs as. Empty when it cannot be read.
std::vector<unsigned char> processUser(HANDLE process);

// The user this process runs as, as a SID string ("S-1-5-21-..."); empty when it cannot be read.
std::string currentUserSid();

// The single-instance name of a user in a logon session: "\\.\mailslot\pvo_tarnwick-", the
// user's SID, "-session-" and the session's id. Mailslot names are machine-wide, unlike those of
// events and mutexes: without the session a copy in one session would stop every other session's
// copy, and without the user another user could take the name first and keep this user's copy
// from starting.
std::string instanceMailslotName(const std::string& userSid, DWORD sessionId);

struct InstanceClaim {
    bool alreadyRunning = false; // another copy of this user in this session holds the name
    OwnedHandle mailslot;        // held for the whole run; null when the name could not be made
};

// Takes this user's single-instance name in this session. Another failure than a taken name lets this copy
// run without holding it.
InstanceClaim claimSingleInstance();

} // namespace tarnwick

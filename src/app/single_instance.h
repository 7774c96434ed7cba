// One copy of Tarnwick per logon session: the first holds a mailslot of the session's name for
// its whole run, and a second copy that finds the name taken ends at once.
#pragma once

#include "app/owners.h"

#include <windows.h>

#include <string>

namespace tarnwick {

// The single-instance name of a logon session: "\\.\mailslot\pvo_tarnwick-session-" and the
// session's id. Mailslot names are machine-wide, unlike those of events and mutexes, so without
// the id a copy in one user's session would stop every other user's copy from running.
std::string instanceMailslotName(DWORD sessionId);

struct InstanceClaim {
    bool alreadyRunning = false; // another copy in this session holds the name
    OwnedHandle mailslot;        // held for the whole run; null when the name could not be made
};

// Takes this session's single-instance name. Another failure than a taken name lets this copy
// run without holding it.
InstanceClaim claimSingleInstance();

} // namespace tarnwick

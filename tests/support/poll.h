// Bounded waits for the Windows test programs: a condition looked at again in small steps until
// it holds or the time is up. What another process does to our windows, or what it answers, comes
// at a moment no test chooses; a fixed sleep is either too short on a busy machine or wasted on
// an idle one.
#pragma once

#include <windows.h>

namespace tarnwick::test {

// What a wait does between two looks at its condition. Moves that another process makes to a
// window of this thread, and the events of this thread's hooks, arrive only while its messages are
// dispatched; a test that must see them still queued afterwards waits with sleeping only.
enum class Pump { messages, none };

// Dispatches the messages already queued for this thread (no WM_QUIT expected).
inline void dispatchQueuedMessages()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// Looks at `holds` until it returns true, for up to `milliseconds`; true when it did. The first
// look comes at once, before any message is dispatched; the steps between looks start at a
// millisecond, so a condition that comes true soon costs little, and grow to 32 ms, so a long wait
// does not keep a shared machine busy.
template <typename Condition> bool waitFor(Condition&& holds, DWORD milliseconds, Pump pump = Pump::messages)
{
    const ULONGLONG deadline = GetTickCount64() + milliseconds;
    for (DWORD step = 1;; step = step < 32 ? step * 2 : step) {
        if (holds())
            return true;
        if (GetTickCount64() >= deadline)
            return false;
        Sleep(step);
        if (pump == Pump::messages)
            dispatchQueuedMessages();
    }
}

} // namespace tarnwick::test

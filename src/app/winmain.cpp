// The program's entry.
#include "app/main.h"

// Exit codes: 0 after Exit or WM_CLOSE; 1 after a failure was reported in the "Error" box;
// 2 when another copy is already running; 3 when the message loop failed (GetMessageA gave -1).
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    return tarnwick::runTarnwick(instance);
}

// The program's entry; exit_codes.h lists what it returns.
#include "app/main.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    tarnwick::loadLibrariesFromSystemFolderOnly();
    return tarnwick::runTarnwick(instance);
}

// The program's entry; main.h lists its exit codes.
#include "app/main.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    tarnwick::loadLibrariesFromSystemFolderOnly();
    return tarnwick::runTarnwick(instance);
}

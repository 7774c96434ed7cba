// The program's entry; exit_codes.h and command_line.h list its exit codes.
#include "app/main.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int)
{
    tarnwick::loadLibrariesFromSystemFolderOnly();
    return tarnwick::runTarnwick(instance, commandLine);
}

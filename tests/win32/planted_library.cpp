// A library that the DLL search test keeps beside its program and nowhere else, as a web page can
// leave one in a Downloads folder. Loading it is all it is for.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}

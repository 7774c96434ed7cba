// The program of a window, as a placement names it: the file name of its process's image
// ("notepad.exe").
#pragma once

#include <windows.h>

#include <string>

namespace tarnwick {

// The program of process `process`, in the process's code page; empty when it has none of its own
// (a host that shows other programs' windows, such as the one of Store apps), when it cannot be
// read, or when the code page cannot hold its name exactly: then the title alone decides. Each
// process is read once while it runs.
std::string programOfProcess(DWORD process);

std::string programOfWindow(HWND window);

// Whether `program` shows other programs' windows as its own.
bool isHostProgram(const std::string& program);

} // namespace tarnwick

// What the program holds, measured from the driver's process: GDI and USER objects, windows,
// handles and memory, so that a leak shows as a count that grows over the cycles.
#pragma once

#include "soak_support.h"

#include <windows.h>

#include <string>

namespace tarnwick::soak {

// Whether the driver runs under Wine (its ntdll exports wine_get_version).
bool underWine();

struct Resources {
    // The program's GDI objects, and where the count comes from; -1 when it could not be read.
    long gdiObjects = -1;
    const char* gdiSource = "";
    // The program's USER objects; -1 under Wine, which does not count them (its windows, counted
    // below, stand in).
    long userObjects = -1;
    int windows = 0; // top-level and child, visible or not
    DWORD handles = 0;
    SIZE_T privateBytes = 0;
};

Resources measure(const TarnwickRun& program);

std::string resourceText(const Resources& r);

} // namespace tarnwick::soak

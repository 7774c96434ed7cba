#include "soak_resources.h"

#include "support/window_lookup.h"

#include <psapi.h>
#include <winternl.h>

#include <vector>

namespace tarnwick::soak {

namespace {

// Under Wine, the live entries of the process's GDI handle table. Wine answers GetGuiResources
// with 0; its GDI keeps the process's handle table where Windows kept one, in the block that the
// process environment's GdiSharedHandleTable points to, and a live object has a non-zero type.
// -1 when the table cannot be read.
long gdiObjectsInWineTable(HANDLE process)
{
    struct HandleEntry {
        UINT64 object;
        ULONG owner;
        USHORT unique;
        UCHAR type;
        UCHAR flags;
        UINT64 user;
    };
    static_assert(sizeof(HandleEntry) == 24, "the 64-bit layout of a GDI handle table entry");
    if (sizeof(void*) != 8)
        return -1;
    using Query = NTSTATUS(WINAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
    auto query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationProcess")));
    PROCESS_BASIC_INFORMATION basic{};
    ULONG length = 0;
    if (!query || query(process, ProcessBasicInformation, &basic, sizeof basic, &length) != 0)
        return -1;
    constexpr std::size_t tableField = 0xF8; // PEB.GdiSharedHandleTable, 64-bit
    UINT_PTR table = 0;
    SIZE_T read = 0;
    if (!ReadProcessMemory(process, static_cast<char*>(static_cast<void*>(basic.PebBaseAddress)) + tableField,
                           &table, sizeof table, &read) ||
        table == 0)
        return -1;
    std::vector<HandleEntry> entries(0x10000);
    if (!ReadProcessMemory(process, reinterpret_cast<void*>(table), entries.data(),
                           entries.size() * sizeof(HandleEntry), &read))
        return -1;
    long live = 0;
    for (const HandleEntry& entry : entries)
        live += entry.type != 0;
    return live;
}

// Windows of the program, top-level and child, visible or not.
int windowCount(const TarnwickRun& program)
{
    int count = 0;
    for (HWND window : test::topLevelWindows()) {
        if (processOf(window) != program.process().id())
            continue;
        count += 1 + static_cast<int>(test::descendantWindows(window).size());
    }
    return count;
}

} // namespace

bool underWine()
{
    static const bool wine = GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
}

Resources measure(const TarnwickRun& program)
{
    HANDLE process = program.process().handle();
    Resources r;
    // On Windows the GDI handle table is shared by the whole session, so its live entries are
    // every program's objects and say nothing of this one; GetGuiResources counts the process's
    // own. Under Wine it answers 0, and the table holds the process's objects alone.
    if (underWine()) {
        r.gdiObjects = gdiObjectsInWineTable(process);
        r.gdiSource = "Wine's GDI handle table";
    } else {
        r.gdiObjects = static_cast<long>(GetGuiResources(process, GR_GDIOBJECTS));
        r.gdiSource = "GetGuiResources";
        r.userObjects = static_cast<long>(GetGuiResources(process, GR_USEROBJECTS));
    }
    r.windows = windowCount(program);
    GetProcessHandleCount(process, &r.handles);
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof memory;
    if (GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory))
        r.privateBytes = memory.PrivateUsage;
    return r;
}

std::string resourceText(const Resources& r)
{
    std::string text = "GDI objects " + std::to_string(r.gdiObjects) + " (" + r.gdiSource + ")";
    if (r.userObjects >= 0)
        text += ", USER objects " + std::to_string(r.userObjects);
    text += ", windows " + std::to_string(r.windows);
    // Wine does not report these for another process; leave out what it answered with 0.
    if (r.handles != 0)
        text += ", handles " + std::to_string(r.handles);
    if (r.privateBytes != 0)
        text += ", private " + std::to_string(r.privateBytes / 1024) + " KiB";
    return text;
}

} // namespace tarnwick::soak

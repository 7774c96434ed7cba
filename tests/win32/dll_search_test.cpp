// Where DLLs loaded by name come from once the program has restricted the search, as it does
// first thing. A process of its own: the search order holds for the whole process.
#include "app/main.h"
#include "support/temp_dir.h"

#include <windows.h>
// after windows.h, which it builds on
#include <gtest/gtest.h>

#include <string>

namespace {

using tarnwick::test::fileExists;
using tarnwick::test::TempDir;

// Built beside this test program, and found nowhere else.
const char plantedLibrary[] = "tarnwick_planted.dll";

std::string folderOf(const std::string& path)
{
    return path.substr(0, path.find_last_of('\\'));
}

std::string modulePath(HMODULE module)
{
    char path[MAX_PATH] = "";
    GetModuleFileNameA(module, path, sizeof path);
    return path;
}

TEST(DllSearch, ALibraryBesideTheProgramLoadsByNameOnlyUntilTheSearchIsRestricted)
{
    char system[MAX_PATH] = "";
    ASSERT_NE(0u, GetSystemDirectoryA(system, sizeof system))
        << "GetSystemDirectoryA failed with " << GetLastError();
    ASSERT_FALSE(fileExists(std::string(system) + "\\" + plantedLibrary)) << "it must not be in " << system;
    // The current folder is searched too, until the restriction: keep it elsewhere, so that the
    // first load can only come from the program's folder.
    TempDir elsewhere;
    ASSERT_TRUE(SetCurrentDirectoryA(elsewhere.path().string().c_str())) << GetLastError();

    HMODULE before = LoadLibraryA(plantedLibrary);
    ASSERT_NE(nullptr, before) << "LoadLibraryA before the restriction failed with " << GetLastError();
    EXPECT_STRCASEEQ(folderOf(modulePath(nullptr)).c_str(), folderOf(modulePath(before)).c_str())
        << "loaded from beside the program";
    FreeLibrary(before);
    // Still loaded, a load by name would find it in the process whatever the search order.
    ASSERT_EQ(nullptr, GetModuleHandleA(plantedLibrary)) << "the library is unloaded again";

    ASSERT_TRUE(tarnwick::loadLibrariesFromSystemFolderOnly())
        << "SetDefaultDllDirectories failed with " << GetLastError();
    SetLastError(0);
    HMODULE after = LoadLibraryA(plantedLibrary);
    EXPECT_EQ(nullptr, after) << "loaded after the restriction, from " << modulePath(after);
    EXPECT_EQ(static_cast<DWORD>(ERROR_MOD_NOT_FOUND), GetLastError());

    // The system's own libraries still load by name, as Windows loads them on demand.
    HMODULE version = LoadLibraryA("version.dll");
    EXPECT_NE(nullptr, version) << "LoadLibraryA(version.dll) failed with " << GetLastError();
    if (version) {
        EXPECT_STRCASEEQ(system, folderOf(modulePath(version)).c_str()) << "loaded from the system folder";
    }
    SetCurrentDirectoryA(system); // so that the temporary folder can go
}

} // namespace

/*
 * Sets Wine's per-program Managed value to N while an UnmanagedUnderWine object lives, and its
 * destructor puts back what was there. rerunUnmanaged holds one such object for the driver and one
 * for Tarnwick.exe, starts its own command line again and waits for the end. An environment
 * variable set before that start keeps the second run from starting a third.
 */
#include "soak_unmanaged.h"

#include "soak_resources.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace tarnwick::soak {

namespace {

// Set in the second run, which the first starts.
constexpr const char* rerunVariable = "TARNWICK_SOAK_UNMANAGED";

// The file name of this program, as Wine's per-program settings name it.
std::string ownFileName()
{
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, sizeof path);
    const char* name = std::strrchr(path, '\\');
    return name ? name + 1 : path;
}

} // namespace

UnmanagedUnderWine::UnmanagedUnderWine(const char* exeName)
{
    // Elsewhere key_ stays null, which also turns the destructor into a no-op.
    if (!underWine())
        return;
    const std::string keyName = std::string("Software\\Wine\\AppDefaults\\") + exeName + "\\X11 Driver";
    if (RegCreateKeyExA(HKEY_CURRENT_USER, keyName.c_str(), 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                        nullptr, &key_, nullptr) != ERROR_SUCCESS) {
        key_ = nullptr;
        return;
    }
    DWORD size = sizeof previous_;
    hadValue_ = RegQueryValueExA(key_, "Managed", nullptr, nullptr, reinterpret_cast<BYTE*>(previous_),
                                 &size) == ERROR_SUCCESS;
    // The size of 2 counts the N and its terminating null, which REG_SZ data includes.
    RegSetValueExA(key_, "Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>("N"), 2);
}

UnmanagedUnderWine::~UnmanagedUnderWine()
{
    if (!key_)
        return;
    // A value found earlier is written back with its terminator, so "Y" takes 2 bytes; one that
    // was absent is deleted, so that Wine's default applies again.
    if (hadValue_)
        RegSetValueExA(key_, "Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>(previous_),
                       static_cast<DWORD>(std::strlen(previous_) + 1));
    else
        RegDeleteValueA(key_, "Managed");
    RegCloseKey(key_);
}

bool rerunUnmanaged(int& exitCode)
{
    if (!underWine() || std::getenv(rerunVariable))
        return false;
    // Both settings must be in place before CreateProcessA and last past the wait; the destructors
    // undo them on either return below.
    const UnmanagedUnderWine driver(ownFileName().c_str()), program("Tarnwick.exe");
    SetEnvironmentVariableA(rerunVariable, "1");
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    std::string commandLine = GetCommandLineA();
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process)) {
        std::fprintf(stderr, "soak: cannot run again unmanaged (error %lu)\n", GetLastError());
        exitCode = 1;
        return true;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    // Stays 1, a failure, if the exit code cannot be read.
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    exitCode = static_cast<int>(code);
    return true;
}

} // namespace tarnwick::soak

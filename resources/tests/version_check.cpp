// Checks that the built program says the version that project() sets, everywhere a user or
// Windows reads one: the fixed and the text version information and the manifest.
//
//   version_check PROGRAM VERSION
//       PROGRAM is the built Tarnwick.exe; VERSION is project()'s version, such as "1.1.0".
// Every failed check prints what was expected and what came back; the exit code is 1 when any
// failed.

#include "checks.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using tarnwick::checks::checks;
using tarnwick::checks::failures;

// The version in the four parts of Windows' version information; missing parts are 0.
std::vector<unsigned> fourParts(const std::string& version)
{
    std::vector<unsigned> parts;
    // The version "1.1.0" gives 1, 1 and 0 here, and the resize below adds the fourth 0. Parts
    // past the fourth are dropped, and an empty version still passes once, giving 0.
    for (std::size_t at = 0; at <= version.size() && parts.size() < 4;) {
        std::size_t dot = version.find('.', at);
        // Without a further dot, `dot - at` is far larger than the text left, and substr cuts it
        // off at the end. strtoul stops at the first character that is no digit, so "0-rc" counts
        // as 0.
        parts.push_back(
            static_cast<unsigned>(std::strtoul(version.substr(at, dot - at).c_str(), nullptr, 10)));
        if (dot == std::string::npos)
            break;
        at = dot + 1;
    }
    parts.resize(4, 0);
    return parts;
}

std::string joined(const std::vector<unsigned>& parts)
{
    std::string text;
    for (unsigned part : parts)
        text += (text.empty() ? "" : ".") + std::to_string(part);
    return text;
}

void testVersionInformation(const char* program, const std::string& version)
{
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(program, &ignored);
    ok(size != 0, "GetFileVersionInfoSizeA(%s): expected a size, got 0 (error %lu)\n", program,
       GetLastError());
    if (size == 0)
        return;
    std::vector<BYTE> block(size);
    ok(GetFileVersionInfoA(program, 0, size, block.data()), "GetFileVersionInfoA failed (error %lu)\n",
       GetLastError());

    const std::string expected = joined(fourParts(version));
    // VerQueryValueA hands back pointers into `block`, so nothing is freed here and `block` must
    // outlive every use of them.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length) && fixed) {
        const std::string file = joined({HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
                                         HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS)});
        const std::string product =
            joined({HIWORD(fixed->dwProductVersionMS), LOWORD(fixed->dwProductVersionMS),
                    HIWORD(fixed->dwProductVersionLS), LOWORD(fixed->dwProductVersionLS)});
        ok(file == expected, "FILEVERSION: expected %s, got %s\n", expected.c_str(), file.c_str());
        ok(product == expected, "PRODUCTVERSION: expected %s, got %s\n", expected.c_str(), product.c_str());
    } else {
        ok(false, "VerQueryValueA(\"\\\"): expected the fixed version information, found none\n");
    }

    // The strings are filed under their language and code page, so this pair must be read before
    // they can be looked up. Only the first pair is checked.
    WORD* translation = nullptr;
    if (!VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                        &length) ||
        !translation || length < 2 * sizeof(WORD)) {
        ok(false, "VerQueryValueA(Translation): expected a language and code page, found none\n");
        return;
    }
    char table[16];
    // Eight hexadecimal digits with leading zeros, as the table's name is spelled: 0x0409 and
    // 0x04b0 give "040904b0".
    std::snprintf(table, sizeof table, "%04x%04x", translation[0], translation[1]);
    for (const char* name : {"FileVersion", "ProductVersion"}) {
        const std::string query = std::string("\\StringFileInfo\\") + table + "\\" + name;
        char* text = nullptr;
        bool got =
            VerQueryValueA(block.data(), query.c_str(), reinterpret_cast<void**>(&text), &length) && text;
        ok(got && version == text, "%s: expected \"%s\", got \"%s\"\n", name, version.c_str(),
           got ? text : "(none)");
    }
}

void testManifest(const char* program, const std::string& version)
{
    // Mapped as data, the program is not run and its imports are not loaded; only its resources
    // are read.
    HMODULE module =
        LoadLibraryExA(program, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ok(module != nullptr, "LoadLibraryExA(%s) as data failed (error %lu)\n", program, GetLastError());
    if (!module)
        return;
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24)); // RT_MANIFEST
    ok(found != nullptr, "manifest: expected resource 1 of type 24, found none\n");
    if (found) {
        // The resource need not end in a zero, so its size sets the length of the copy.
        const char* bytes = static_cast<const char*>(LockResource(LoadResource(module, found)));
        const std::string manifest(bytes ? bytes : "", bytes ? SizeofResource(module, found) : 0);
        // The search is for exact text: the attributes must stand in this order with one space
        // between them, and the version must have all four parts.
        const std::string identity = "name=\"tarnwick\" version=\"" + joined(fourParts(version)) + "\"";
        ok(manifest.find(identity) != std::string::npos, "manifest: expected %s, not found in:\n%s\n",
           identity.c_str(), manifest.c_str());
    }
    FreeLibrary(module);
}

} // namespace

int main(int argc, char** argv)
{
    // Exit code 2 keeps a wrong call apart from a failed check, which gives 1.
    if (argc != 3) {
        std::printf("usage: version_check PROGRAM VERSION\n");
        return 2;
    }
    testVersionInformation(argv[1], argv[2]);
    testManifest(argv[1], argv[2]);
    std::printf("version_check: %d tests executed, %d failures\n", checks, failures);
    return failures == 0 ? 0 : 1;
}

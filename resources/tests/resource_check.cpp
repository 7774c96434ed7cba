// Checks the resources the program carries, through the same Win32 calls that load them.
// Linked with the program's resources; every failed check prints what was expected and what
// came back, and the exit code is the number of failures.

#include "checks.h"
#include "dialog_check.h"
#include "resource.h"
#include "tarnwick_version.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace tarnwick::checks {

// The bytes of a resource of this program, or an empty vector if it is absent.
std::vector<BYTE> resourceBytes(LPCSTR type, LPCSTR name)
{
    // A null module means the running executable, which the resources are linked into.
    HRSRC info = FindResourceExA(nullptr, type, name, englishUk);
    if (!info)
        return {};
    HGLOBAL handle = LoadResource(nullptr, info);
    const BYTE* data = static_cast<const BYTE*>(LockResource(handle));
    DWORD size = SizeofResource(nullptr, info);
    if (!data)
        return {};
    // A copy, so callers can search and index it freely; the loaded resource itself stays with the
    // module and needs no release.
    return std::vector<BYTE>(data, data + size);
}

} // namespace tarnwick::checks

namespace {

using tarnwick::checks::englishUk;
using tarnwick::checks::resourceBytes;

using tarnwick::checks::checks;
using tarnwick::checks::failures;

// 24 is the number of RT_MANIFEST. The manifest is looked up with it both for its language and for
// its text.
const LPCSTR manifestType = MAKEINTRESOURCEA(24);

// ---------------------------------------------------------------------------------------------
// Every resource is there, in English (United Kingdom).

void testLanguages()
{
    // `what` serves the failure message alone; type and id make the lookup.
    struct Entry {
        LPCSTR type;
        int id;
        const char* what;
    };
    const Entry entries[] = {
        {RT_GROUP_ICON, IDI_APP, "icon group"},  {RT_MENU, IDR_POPUP, "popup menu"},
        {RT_DIALOG, IDD_STORE, "store dialog"},  {RT_DIALOG, IDD_ABOUT, "About box"},
        {RT_BITMAP, IDB_ABOUT, "About picture"}, {manifestType, 1, "manifest"},
        {RT_VERSION, 1, "version information"},
    };
    for (const Entry& e : entries) {
        // englishUk is sublanguage 2 shifted left by 10 bits, plus primary language 9: 0x0809, the
        // value a failure prints.
        HRSRC found = FindResourceExA(nullptr, e.type, MAKEINTRESOURCEA(e.id), englishUk);
        ok(found != nullptr,
           "%s %d: expected a resource in language 0x%04x, FindResourceExA gave %p (error %lu)\n", e.what,
           e.id, englishUk, static_cast<void*>(found), GetLastError());
    }
}

// ---------------------------------------------------------------------------------------------
// Icon group IDI_APP: a 32x32 and a 16x16 image of 16 colours, both loadable.

#pragma pack(push, 2)
struct GroupIconEntry {
    // Image dimensions in pixels, one byte each; the icon format writes 256 as 0.
    BYTE width, height, colourCount, reserved;
    WORD planes, bitCount;
    DWORD bytesInRes;
    // Number of the RT_ICON resource with the image itself. An .ico file has a 4-byte file offset
    // in this place, so its entries are 16 bytes, not 14.
    WORD id;
};
#pragma pack(pop)
// With default packing the DWORD would pad the struct to 16 bytes, and the second entry copied in
// testIconGroup() would be read two bytes too late.
static_assert(sizeof(GroupIconEntry) == 14, "a group icon entry is 14 bytes");

// First reads the group directory as stored, then loads the icon at both sizes. Both parts are
// needed: LoadImageA scales the nearest image when the requested size is absent, so a successful
// load does not show that the size is stored.
void testIconGroup()
{
    std::vector<BYTE> group = resourceBytes(RT_GROUP_ICON, MAKEINTRESOURCEA(IDI_APP));
    ok(group.size() == 6 + 2 * sizeof(GroupIconEntry), "icon group: expected %u bytes, got %u\n",
       unsigned(6 + 2 * sizeof(GroupIconEntry)), unsigned(group.size()));
    // The directory is three words and two entries, 6 + 2 * 14 = 34 bytes. The copies below read
    // up to that offset, so a shorter resource ends the test here.
    if (group.size() < 6 + 2 * sizeof(GroupIconEntry))
        return;
    WORD header[3];
    std::memcpy(header, group.data(), sizeof header);
    ok(header[0] == 0 && header[1] == 1 && header[2] == 2,
       "icon group header: expected reserved 0, type 1, count 2, got %u, %u, %u\n", header[0], header[1],
       header[2]);

    // In the order of the group's entries: the 32x32 entry is read at offset 6, the 16x16 one at
    // offset 20.
    const int sizes[] = {32, 16};
    for (int i = 0; i < 2; ++i) {
        GroupIconEntry e;
        std::memcpy(&e, group.data() + 6 + i * sizeof e, sizeof e);
        ok(e.width == sizes[i] && e.height == sizes[i], "icon image %d: expected %dx%d, got %ux%u\n", i,
           sizes[i], sizes[i], e.width, e.height);
        ok(e.colourCount == 16 && e.bitCount == 4 && e.planes == 1,
           "icon image %d: expected 16 colours, 4 bits, 1 plane, got %u colours, %u bits, %u planes\n", i,
           e.colourCount, e.bitCount, e.planes);
    }

    for (int size : sizes) {
        HANDLE icon =
            LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_APP), IMAGE_ICON, size, size, 0);
        ok(icon != nullptr, "LoadImageA of icon %d at %dx%d: expected a handle, got NULL (error %lu)\n",
           IDI_APP, size, size, GetLastError());
        if (!icon)
            continue;
        ICONINFO info = {};
        BOOL got = GetIconInfo(static_cast<HICON>(icon), &info);
        ok(got, "GetIconInfo of the %dx%d icon failed (error %lu)\n", size, size, GetLastError());
        if (got) {
            BITMAP colour = {};
            // An icon with colours has separate colour and mask bitmaps, so hbmColor has the
            // icon's true height. The mask of a monochrome icon would be twice as high.
            GetObjectA(info.hbmColor, sizeof colour, &colour);
            ok(colour.bmWidth == size && colour.bmHeight == size, "%dx%d icon: colour bitmap is %ldx%ld\n",
               size, size, colour.bmWidth, colour.bmHeight);
            // GetIconInfo() creates both bitmaps for the caller, who has to delete them;
            // destroying the icon does not.
            DeleteObject(info.hbmColor);
            DeleteObject(info.hbmMask);
        }
        // Loaded without LR_SHARED, so the icon belongs to this function.
        DestroyIcon(static_cast<HICON>(icon));
    }
}

// ---------------------------------------------------------------------------------------------
// Popup menu IDR_POPUP: one popup "File" with the seven items in order.

void testPopupMenu()
{
    // A menu resource loads as a menu bar, so the popup the program shows is its first submenu,
    // not the handle returned here.
    HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_POPUP));
    ok(menu != nullptr, "LoadMenuA(%d): expected a menu, got NULL (error %lu)\n", IDR_POPUP, GetLastError());
    if (!menu)
        return;
    int top = GetMenuItemCount(menu);
    ok(top == 1, "menu bar: expected 1 item, got %d\n", top);
    char caption[32] = "";
    GetMenuStringA(menu, 0, caption, sizeof caption, MF_BYPOSITION);
    ok(std::strcmp(caption, "File") == 0, "menu bar item: expected \"File\", got \"%s\"\n", caption);
    HMENU popup = GetSubMenu(menu, 0);
    ok(popup != nullptr, "GetSubMenu(menu, 0): expected the popup, got NULL\n");
    if (!popup) {
        // Destroying the bar destroys its submenus too, so `popup` is not released separately on
        // either way out.
        DestroyMenu(menu);
        return;
    }

    // `id` and `text` are compared for string items alone; for separators they are placeholders.
    struct Item {
        bool separator;
        UINT id;
        const char* text;
        bool grayed;
    };
    // Seven commands and two separators, compared by position. Remove is the one item expected to
    // start out grayed.
    const Item expected[] = {
        {true, 0, "", false},
        {false, ID_REMOVE, "Remove", true},
        {false, ID_ABOUT, "About", false},
        {false, ID_STORE, "Store", false},
        {false, ID_STORE_ALL, "Store all", false},
        {false, ID_APPLY_ALL, "Apply all", false},
        {false, ID_APPLY_ON_OPEN, "Apply on open", false},
        {true, 0, "", false},
        {false, ID_EXIT, "Exit", false},
    };
    const int expectedCount = static_cast<int>(sizeof expected / sizeof expected[0]);
    // GetMenuItemCount() gives -1 on failure; the comparison then fails and the loop does not run.
    int count = GetMenuItemCount(popup);
    ok(count == expectedCount, "popup: expected %d items, got %d\n", expectedCount, count);
    for (int i = 0; i < count && i < expectedCount; ++i) {
        const Item& want = expected[i];
        char text[64] = "";
        // Built anew for each item, because the call overwrites `cch` with the text's length.
        // Reusing the struct would leave too small a buffer size for the next item.
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        // MIIM_STRING fetches the text through dwTypeData and MIIM_FTYPE the type; a bit left out
        // here leaves its member of the struct unfilled.
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE | MIIM_STRING | MIIM_SUBMENU;
        info.dwTypeData = text;
        info.cch = sizeof text;
        // TRUE makes `i` a position. With FALSE it would be taken as a command id.
        BOOL got = GetMenuItemInfoA(popup, i, TRUE, &info);
        ok(got, "item %d: GetMenuItemInfoA failed (error %lu)\n", i, GetLastError());
        if (!got)
            continue;
        bool separator = (info.fType & MFT_SEPARATOR) != 0;
        ok(separator == want.separator, "item %d: expected %s, got fType 0x%x\n", i,
           want.separator ? "a separator" : "a string item", info.fType);
        if (!want.separator) {
            ok(info.wID == want.id, "item %d: expected command %u, got %u\n", i, want.id, info.wID);
            ok(std::strcmp(text, want.text) == 0, "item %d: expected \"%s\", got \"%s\"\n", i, want.text,
               text);
        }
        // The system shows separators disabled whatever their flags; only string items are compared.
        bool grayed = (info.fState & MFS_GRAYED) != 0;
        // MFS_GRAYED covers two bits, grayed and disabled, and either one counts as grayed here.
        ok(want.separator || grayed == want.grayed, "item %d: expected %s, got fState 0x%x\n", i,
           want.grayed ? "grayed" : "enabled", info.fState);
        ok(info.hSubMenu == nullptr, "item %d: expected no submenu, got %p\n", i,
           static_cast<void*>(info.hSubMenu));
    }
    DestroyMenu(menu);
}

// ---------------------------------------------------------------------------------------------
// Manifest: this build's processor, the common controls 6 dependency, per-monitor DPI awareness,
// UTF-8 as the process's code page.

#ifdef _WIN64
#define BUILD_ARCHITECTURE "amd64"
#else
// Goes into the expected manifest text twice, for the program's own identity and for the common
// controls dependency.
#define BUILD_ARCHITECTURE "x86"
#endif

// Compares plain text without parsing the XML, so attribute order, quotes and spacing in the
// manifest have to match these strings exactly, even where a change would mean the same to the
// loader.
void testManifest()
{
    std::vector<BYTE> bytes = resourceBytes(manifestType, MAKEINTRESOURCEA(1));
    std::string manifest(bytes.begin(), bytes.end());
    ok(!manifest.empty(), "manifest: expected resource 1 of type 24, found none\n");
    // Adjacent literals join into one string, so the eight-odd lines here form fewer parts; the
    // commas separate them.
    const char* const expectedParts[] = {
        "<assemblyIdentity type=\"win32\" name=\"tarnwick\" version=\"" TARNWICK_VERSION_FOUR_PARTS "\" "
        "processorArchitecture=\"" BUILD_ARCHITECTURE "\"/>",
        "<description>Tarnwick</description>",
        "<assemblyIdentity type=\"win32\" name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\" "
        "processorArchitecture=\"" BUILD_ARCHITECTURE
        "\" publicKeyToken=\"6595b64144ccf1df\" language=\"*\"/>",
        "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm</dpiAware>",
        "<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2, "
        "PerMonitor</dpiAwareness>",
        "<activeCodePage "
        "xmlns=\"http://schemas.microsoft.com/SMI/2019/WindowsSettings\">UTF-8</activeCodePage>",
        // The element the loader reads these from; by any other name they are ignored.
        "<windowsSettings>",
    };
    for (const char* part : expectedParts)
        ok(manifest.find(part) != std::string::npos, "manifest: expected %s, not found in:\n%s\n", part,
           manifest.c_str());
    // Searching resumes one character after the last match, so the loop moves on and ends at npos.
    // The count catches a second dependency, which the searches above would not notice.
    size_t dependencies = 0;
    for (size_t at = manifest.find("<dependency>"); at != std::string::npos;
         at = manifest.find("<dependency>", at + 1))
        ++dependencies;
    ok(dependencies == 1, "manifest: expected one dependency, got %u\n", unsigned(dependencies));
}

// The loader acted on the manifest: common controls 6 are bound, and the process's code page is
// UTF-8 (Windows 10 version 1903 on, and Wine). (The DPI awareness it declares is not observable
// under Wine, which makes every process per-monitor aware; the text check above covers it.)
void testManifestInEffect()
{
    ok(GetACP() == CP_UTF8, "code page: expected %u (UTF-8), got %u\n", unsigned(CP_UTF8),
       unsigned(GetACP()));
    // A bare file name lets the process's activation context, built from the manifest, choose
    // which comctl32.dll is loaded.
    HMODULE controls = LoadLibraryA("comctl32.dll");
    ok(controls != nullptr, "LoadLibraryA(comctl32.dll) failed (error %lu)\n", GetLastError());
    if (controls) {
        // Bound through the manifest, the library comes from the side-by-side assembly's folder.
        // (Wine's version 6 still reports 5.81 from DllGetVersion, so the folder is what tells.)
        char file[MAX_PATH] = "";
        GetModuleFileNameA(controls, file, sizeof file);
        // The path's case may differ between systems, so it is lowered before the search. The
        // pattern stops after "_6.", which accepts whatever build of version 6 is installed.
        std::string lower = file;
        for (char& c : lower)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        ok(lower.find("microsoft.windows.common-controls_6595b64144ccf1df_6.") != std::string::npos,
           "comctl32: expected the common controls 6 assembly, loaded from %s\n", file);
    }
}

// ---------------------------------------------------------------------------------------------
// Version information.

void testVersionInformation()
{
    // The version functions read from a file, not from the loaded module, so the test looks up the
    // path of its own executable.
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, sizeof path);
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(path, &ignored);
    ok(size != 0, "GetFileVersionInfoSizeA: expected a size, got 0 (error %lu)\n", GetLastError());
    if (!size)
        return;
    // Owns the version data. The pointers that VerQueryValueA() returns below point into this
    // block, so it has to stay alive and unchanged until the last comparison.
    std::vector<BYTE> block(size);
    BOOL got = GetFileVersionInfoA(path, 0, size, block.data());
    ok(got, "GetFileVersionInfoA failed (error %lu)\n", GetLastError());
    if (!got)
        return;

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The query "\" selects the root block, which is the fixed, language-independent part.
    got = VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length);
    ok(got && fixed && length == sizeof *fixed, "VerQueryValueA(\"\\\"): expected the fixed information\n");
    if (got && fixed) {
        ok(fixed->dwSignature == 0xFEEF04BD, "fixed information: expected signature 0xfeef04bd, got 0x%lx\n",
           fixed->dwSignature);
        // project()'s version, in its four parts.
        const DWORD versionMS = MAKELONG(TARNWICK_VERSION_MINOR, TARNWICK_VERSION_MAJOR);
        const DWORD versionLS = MAKELONG(TARNWICK_VERSION_TWEAK, TARNWICK_VERSION_PATCH);
        ok(fixed->dwFileVersionMS == versionMS && fixed->dwFileVersionLS == versionLS,
           "file version: expected %d.%d.%d.%d, got %u.%u.%u.%u\n", TARNWICK_VERSION_MAJOR,
           TARNWICK_VERSION_MINOR, TARNWICK_VERSION_PATCH, TARNWICK_VERSION_TWEAK,
           HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS), HIWORD(fixed->dwFileVersionLS),
           LOWORD(fixed->dwFileVersionLS));
        ok(fixed->dwProductVersionMS == versionMS && fixed->dwProductVersionLS == versionLS,
           "product version: expected %d.%d.%d.%d, got %u.%u.%u.%u\n", TARNWICK_VERSION_MAJOR,
           TARNWICK_VERSION_MINOR, TARNWICK_VERSION_PATCH, TARNWICK_VERSION_TWEAK,
           HIWORD(fixed->dwProductVersionMS), LOWORD(fixed->dwProductVersionMS),
           HIWORD(fixed->dwProductVersionLS), LOWORD(fixed->dwProductVersionLS));
        ok(fixed->dwFileType == VFT_APP, "file type: expected VFT_APP, got %lu\n", fixed->dwFileType);
    }

    WORD* translation = nullptr;
    // The pair names the language and code page of the string table: 0x0809 and 1200, which is
    // 0x04B0. Together they form the key 080904b0 used in the queries below.
    got = VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                         &length);
    // Both words are printed through a length test, since the arguments are evaluated whatever the
    // outcome and a failed query leaves nothing to read.
    ok(got && translation && length == 2 * sizeof(WORD) && translation[0] == 0x0809 && translation[1] == 1200,
       "translation: expected one pair 0x0809, 1200, got %u bytes: 0x%04x, %u\n", length,
       translation && length >= 4 ? translation[0] : 0, translation && length >= 4 ? translation[1] : 0);

    struct Value {
        const char* name;
        const char* text;
    };
    const Value values[] = {
        {"FileVersion", TARNWICK_VERSION_TEXT}, {"ProductVersion", TARNWICK_VERSION_TEXT},
        {"FileDescription", "Tarnwick"},        {"ProductName", "Tarnwick"},
        {"InternalName", "Tarnwick"},           {"OriginalFilename", "Tarnwick.exe"},
        {"CompanyName", "Tarnwick developers"}, {"LegalCopyright", "Copyright (C) 2026 Tarnwick developers"},
    };
    for (const Value& v : values) {
        // The table key is part of the path, so strings stored under another language or code page
        // are reported as "(none)".
        std::string query = std::string("\\StringFileInfo\\080904b0\\") + v.name;
        char* text = nullptr;
        got = VerQueryValueA(block.data(), query.c_str(), reinterpret_cast<void**>(&text), &length);
        ok(got && text && std::strcmp(text, v.text) == 0, "%s: expected \"%s\", got \"%s\"\n", v.name, v.text,
           got && text ? text : "(none)");
    }
}

} // namespace

// The groups run one after another and share the two counters. One that ends early over a missing
// resource does not keep the next from running.
int main()
{
    testLanguages();
    testIconGroup();
    testPopupMenu();
    tarnwick::checks::testDialogs();
    tarnwick::checks::testAboutBitmap();
    testManifest();
    testManifestInEffect();
    testVersionInformation();
    std::printf("resource_check: %d tests executed, %d failures\n", checks, failures);
    // The exit code is 1 however many checks failed; the number itself is in the line printed
    // above.
    return failures == 0 ? 0 : 1;
}

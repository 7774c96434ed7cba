// Checks the resources the program carries, through the same Win32 calls that load them.
// Linked with the program's resources; every failed check prints what was expected and what
// came back, and the exit code is the number of failures.

#include "checks.h"
#include "resource.h"
#include "tarnwick_version.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using tarnwick::checks::checks;
using tarnwick::checks::failures;

const WORD englishUk = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_UK);
const LPCSTR manifestType = MAKEINTRESOURCEA(24);

// The bytes of a resource of this program, or an empty vector if it is absent.
std::vector<BYTE> resourceBytes(LPCSTR type, LPCSTR name)
{
    HRSRC info = FindResourceExA(nullptr, type, name, englishUk);
    if (!info)
        return {};
    HGLOBAL handle = LoadResource(nullptr, info);
    const BYTE* data = static_cast<const BYTE*>(LockResource(handle));
    DWORD size = SizeofResource(nullptr, info);
    if (!data)
        return {};
    return std::vector<BYTE>(data, data + size);
}

// ---------------------------------------------------------------------------------------------
// Every resource is there, in English (United Kingdom).

void testLanguages()
{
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
    BYTE width, height, colourCount, reserved;
    WORD planes, bitCount;
    DWORD bytesInRes;
    WORD id;
};
#pragma pack(pop)
static_assert(sizeof(GroupIconEntry) == 14, "a group icon entry is 14 bytes");

void testIconGroup()
{
    std::vector<BYTE> group = resourceBytes(RT_GROUP_ICON, MAKEINTRESOURCEA(IDI_APP));
    ok(group.size() == 6 + 2 * sizeof(GroupIconEntry), "icon group: expected %u bytes, got %u\n",
       unsigned(6 + 2 * sizeof(GroupIconEntry)), unsigned(group.size()));
    if (group.size() < 6 + 2 * sizeof(GroupIconEntry))
        return;
    WORD header[3];
    std::memcpy(header, group.data(), sizeof header);
    ok(header[0] == 0 && header[1] == 1 && header[2] == 2,
       "icon group header: expected reserved 0, type 1, count 2, got %u, %u, %u\n", header[0], header[1],
       header[2]);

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
            GetObjectA(info.hbmColor, sizeof colour, &colour);
            ok(colour.bmWidth == size && colour.bmHeight == size, "%dx%d icon: colour bitmap is %ldx%ld\n",
               size, size, colour.bmWidth, colour.bmHeight);
            DeleteObject(info.hbmColor);
            DeleteObject(info.hbmMask);
        }
        DestroyIcon(static_cast<HICON>(icon));
    }
}

// ---------------------------------------------------------------------------------------------
// Popup menu IDR_POPUP: one popup "File" with the seven items in order.

void testPopupMenu()
{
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
        DestroyMenu(menu);
        return;
    }

    struct Item {
        bool separator;
        UINT id;
        const char* text;
        bool grayed;
    };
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
    int count = GetMenuItemCount(popup);
    ok(count == expectedCount, "popup: expected %d items, got %d\n", expectedCount, count);
    for (int i = 0; i < count && i < expectedCount; ++i) {
        const Item& want = expected[i];
        char text[64] = "";
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE | MIIM_STRING | MIIM_SUBMENU;
        info.dwTypeData = text;
        info.cch = sizeof text;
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
        ok(want.separator || grayed == want.grayed, "item %d: expected %s, got fState 0x%x\n", i,
           want.grayed ? "grayed" : "enabled", info.fState);
        ok(info.hSubMenu == nullptr, "item %d: expected no submenu, got %p\n", i,
           static_cast<void*>(info.hSubMenu));
    }
    DestroyMenu(menu);
}

// ---------------------------------------------------------------------------------------------
// Dialog templates IDD_STORE and IDD_ABOUT, read field by field from the DLGTEMPLATEEX.

// A reader over the template's words; the format is a sequence of little-endian fields.
struct TemplateReader {
    const BYTE* data;
    size_t size;
    size_t at = 0;
    bool overrun = false;

    template <typename T> T read()
    {
        T value{};
        if (at + sizeof(T) > size) {
            overrun = true;
            at = size;
            return value;
        }
        std::memcpy(&value, data + at, sizeof(T));
        at += sizeof(T);
        return value;
    }
    std::string readText()
    {
        std::string text;
        for (WCHAR c; (c = read<WCHAR>()) != 0 && !overrun;)
            text += c < 0x80 ? static_cast<char>(c) : '?';
        return text;
    }
    // A name or an ordinal: 0xFFFF then the number, or a zero-terminated string.
    std::string readNameOrOrdinal()
    {
        WORD first = read<WORD>();
        if (first == 0xFFFF)
            return "#" + std::to_string(read<WORD>());
        if (first == 0)
            return "";
        at -= sizeof(WORD);
        return readText();
    }
    void alignTo(size_t boundary) { at = (at + boundary - 1) / boundary * boundary; }
};

// The predefined classes may be stored by ordinal or by name; compare them by name.
std::string className(const std::string& stored)
{
    if (stored == "#128")
        return "BUTTON";
    if (stored == "#129")
        return "EDIT";
    if (stored == "#130")
        return "STATIC";
    std::string upper = stored;
    for (char& c : upper)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return upper;
}

struct ExpectedControl {
    const char* className;
    const char* text; // "#107" for a resource ordinal
    DWORD id;
    short x, y, cx, cy;
    DWORD style;
};

struct ExpectedDialog {
    int resource;
    const char* caption;
    short cx, cy;
    DWORD style;
    std::vector<ExpectedControl> controls;
};

const DWORD dialogExStyle = WS_EX_TOOLWINDOW | WS_EX_CLIENTEDGE;
const DWORD storeStyle = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT |
                         DS_3DLOOK | DS_CENTER | DS_SETFOREGROUND | DS_SYSMODAL;
const DWORD aboutStyle = storeStyle & ~DWORD(DS_3DLOOK);
const DWORD childStyle = WS_CHILD | WS_VISIBLE;
// The About box names project()'s whole version and whether this is the 64-bit or 32-bit program.
#ifdef _WIN64
#define TARNWICK_BITS_OF_THIS_BUILD "64-bit"
#else
#define TARNWICK_BITS_OF_THIS_BUILD "32-bit"
#endif
static_assert(sizeof(TARNWICK_PROGRAM_BITS) == sizeof(TARNWICK_BITS_OF_THIS_BUILD));
const char* const aboutText = "Tarnwick Version " TARNWICK_VERSION_TEXT "\n" TARNWICK_BITS_OF_THIS_BUILD
                              " program\nTarnwick developers 2026";

const ExpectedDialog expectedDialogs[] = {
    {IDD_STORE,
     "Store as...",
     133,
     46,
     storeStyle,
     {
         {"BUTTON", "OK", IDOK, 7, 25, 50, 14, childStyle | WS_TABSTOP | BS_DEFPUSHBUTTON},
         {"BUTTON", "Cancel", IDCANCEL, 76, 25, 50, 14, childStyle | WS_TABSTOP | BS_PUSHBUTTON},
         {"EDIT", "", IDC_NAME, 7, 7, 119, 14,
          childStyle | WS_BORDER | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL},
     }},
    {IDD_ABOUT,
     "Tarnwick",
     165,
     63,
     aboutStyle,
     {
         {"BUTTON", "OK", IDOK, 57, 42, 50, 14, childStyle | WS_TABSTOP | BS_DEFPUSHBUTTON},
         {"STATIC", aboutText, DWORD(-1), 7, 8, 106, 30, childStyle | WS_GROUP | SS_CENTER},
         {"STATIC", "#107", DWORD(-1), 114, 7, 44, 41, childStyle | SS_BITMAP | SS_REALSIZEIMAGE | SS_SUNKEN},
     }},
};

void testDialogTemplate(const ExpectedDialog& dialog)
{
    std::vector<BYTE> bytes = resourceBytes(RT_DIALOG, MAKEINTRESOURCEA(dialog.resource));
    ok(!bytes.empty(), "dialog %d: expected a template, found none\n", dialog.resource);
    if (bytes.empty())
        return;
    TemplateReader r{bytes.data(), bytes.size()};
    WORD version = r.read<WORD>();
    WORD signature = r.read<WORD>();
    ok(version == 1 && signature == 0xFFFF, "dialog %d: expected DLGTEMPLATEEX (1, 0xffff), got (%u, 0x%x)\n",
       dialog.resource, version, signature);
    DWORD helpId = r.read<DWORD>();
    DWORD exStyle = r.read<DWORD>();
    DWORD style = r.read<DWORD>();
    WORD itemCount = r.read<WORD>();
    short x = r.read<short>(), y = r.read<short>(), cx = r.read<short>(), cy = r.read<short>();
    std::string menu = r.readNameOrOrdinal();
    std::string windowClass = r.readNameOrOrdinal();
    std::string title = r.readText();
    ok(helpId == 0, "dialog %d: expected help id 0, got %lu\n", dialog.resource, helpId);
    ok(exStyle == dialogExStyle, "dialog %d: expected extended style 0x%lx, got 0x%lx\n", dialog.resource,
       dialogExStyle, exStyle);
    ok(style == dialog.style, "dialog %d: expected style 0x%lx, got 0x%lx\n", dialog.resource, dialog.style,
       style);
    ok(x == 0 && y == 0 && cx == dialog.cx && cy == dialog.cy,
       "dialog %d: expected 0,0 %dx%d, got %d,%d %dx%d\n", dialog.resource, dialog.cx, dialog.cy, x, y, cx,
       cy);
    ok(menu.empty() && windowClass.empty(),
       "dialog %d: expected no menu and no class, got \"%s\" and \"%s\"\n", dialog.resource, menu.c_str(),
       windowClass.c_str());
    ok(title == dialog.caption, "dialog %d: expected caption \"%s\", got \"%s\"\n", dialog.resource,
       dialog.caption, title.c_str());

    WORD points = r.read<WORD>();
    WORD weight = r.read<WORD>();
    BYTE italic = r.read<BYTE>();
    BYTE charset = r.read<BYTE>();
    std::string face = r.readText();
    ok(points == 8 && weight == 0 && italic == 0 && charset == 1 && face == "MS Sans Serif",
       "dialog %d: expected font \"MS Sans Serif\" 8, weight 0, not italic, charset 1, got \"%s\" %u, weight "
       "%u, "
       "italic %u, charset %u\n",
       dialog.resource, face.c_str(), points, weight, italic, charset);

    ok(itemCount == dialog.controls.size(), "dialog %d: expected %u controls, got %u\n", dialog.resource,
       unsigned(dialog.controls.size()), itemCount);
    for (size_t i = 0; i < itemCount && i < dialog.controls.size(); ++i) {
        const ExpectedControl& want = dialog.controls[i];
        r.alignTo(4);
        DWORD itemHelp = r.read<DWORD>();
        DWORD itemExStyle = r.read<DWORD>();
        DWORD itemStyle = r.read<DWORD>();
        short ix = r.read<short>(), iy = r.read<short>(), icx = r.read<short>(), icy = r.read<short>();
        DWORD id = r.read<DWORD>();
        std::string cls = className(r.readNameOrOrdinal());
        std::string text = r.readNameOrOrdinal();
        WORD extra = r.read<WORD>();
        r.at += extra;
        ok(!r.overrun, "dialog %d control %u: template ends early\n", dialog.resource, unsigned(i));
        ok(cls == want.className, "dialog %d control %u: expected class %s, got %s\n", dialog.resource,
           unsigned(i), want.className, cls.c_str());
        ok(text == want.text, "dialog %d control %u: expected text \"%s\", got \"%s\"\n", dialog.resource,
           unsigned(i), want.text, text.c_str());
        ok(id == want.id, "dialog %d control %u: expected id %ld, got %ld\n", dialog.resource, unsigned(i),
           long(want.id), long(id));
        ok(ix == want.x && iy == want.y && icx == want.cx && icy == want.cy,
           "dialog %d control %u: expected %d,%d %dx%d, got %d,%d %dx%d\n", dialog.resource, unsigned(i),
           want.x, want.y, want.cx, want.cy, ix, iy, icx, icy);
        ok(itemStyle == want.style, "dialog %d control %u: expected style 0x%lx, got 0x%lx\n",
           dialog.resource, unsigned(i), want.style, itemStyle);
        ok(itemExStyle == 0 && itemHelp == 0 && extra == 0,
           "dialog %d control %u: expected no extended style, help id or creation data, got 0x%lx, %lu, %u\n",
           dialog.resource, unsigned(i), itemExStyle, itemHelp, extra);
    }
    ok(!r.overrun, "dialog %d: template ends early (%u bytes)\n", dialog.resource, unsigned(bytes.size()));
}

INT_PTR CALLBACK idleDialogProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG;
}

// The About box can be created from its template, with its text and its picture at full size.
void testAboutBoxCreates()
{
    HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_ABOUT), nullptr,
                                     idleDialogProc, 0);
    ok(dialog != nullptr, "CreateDialogParamA(IDD_ABOUT): expected a window, got NULL (error %lu)\n",
       GetLastError());
    if (!dialog)
        return;
    char caption[64] = "";
    GetWindowTextA(dialog, caption, sizeof caption);
    ok(std::strcmp(caption, "Tarnwick") == 0, "About box caption: expected \"Tarnwick\", got \"%s\"\n",
       caption);

    HWND text = nullptr;
    HWND picture = nullptr;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        LONG style = GetWindowLongA(child, GWL_STYLE);
        char cls[32] = "";
        GetClassNameA(child, cls, sizeof cls);
        if (lstrcmpiA(cls, "Static") != 0)
            continue;
        if ((style & SS_TYPEMASK) == SS_BITMAP)
            picture = child;
        else
            text = child;
    }
    ok(text != nullptr, "About box: expected a text control, found none\n");
    if (text) {
        char got[128] = "";
        GetWindowTextA(text, got, sizeof got);
        ok(std::strcmp(got, aboutText) == 0, "About text: expected \"%s\", got \"%s\"\n", aboutText, got);
    }
    ok(picture != nullptr, "About box: expected a picture control, found none\n");
    if (picture) {
        HBITMAP shown = reinterpret_cast<HBITMAP>(SendMessageA(picture, STM_GETIMAGE, IMAGE_BITMAP, 0));
        ok(shown != nullptr, "About picture: expected a bitmap, STM_GETIMAGE gave NULL\n");
        BITMAP bm = {};
        if (shown)
            GetObjectA(shown, sizeof bm, &bm);
        ok(bm.bmWidth == 64 && bm.bmHeight == 64, "About picture: expected 64x64, got %ldx%ld\n", bm.bmWidth,
           bm.bmHeight);
    }
    DestroyWindow(dialog);
}

// ---------------------------------------------------------------------------------------------
// Bitmap IDB_ABOUT: 64x64, 4 bits, the standard palette, BI_RLE4, decoding to the drawn picture.

const RGBQUAD standardPalette[16] = {
    {0x00, 0x00, 0x00, 0}, {0x00, 0x00, 0x80, 0}, {0x00, 0x80, 0x00, 0}, {0x00, 0x80, 0x80, 0},
    {0x80, 0x00, 0x00, 0}, {0x80, 0x00, 0x80, 0}, {0x80, 0x80, 0x00, 0}, {0x80, 0x80, 0x80, 0},
    {0xC0, 0xC0, 0xC0, 0}, {0x00, 0x00, 0xFF, 0}, {0x00, 0xFF, 0x00, 0}, {0x00, 0xFF, 0xFF, 0},
    {0xFF, 0x00, 0x00, 0}, {0xFF, 0x00, 0xFF, 0}, {0xFF, 0xFF, 0x00, 0}, {0xFF, 0xFF, 0xFF, 0},
};

constexpr int pictureSize = 64;
const int referenceResource = 200; // the picture uncompressed, linked into this test only

// 32-bit top-down pixels of a bitmap, as GDI gives them back.
std::vector<DWORD> pixelsOf(HBITMAP bitmap)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = pictureSize;
    info.bmiHeader.biHeight = -pictureSize;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> pixels(pictureSize * pictureSize, 0xDEADBEEF);
    HDC dc = GetDC(nullptr);
    int lines = GetDIBits(dc, bitmap, 0, pictureSize, pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    ok(lines == pictureSize, "GetDIBits: expected %d lines, got %d\n", pictureSize, lines);
    return pixels;
}

// A DIB (header, palette, bits) turned into a bitmap by GDI, which decodes any compression.
HBITMAP bitmapFromPackedDib(const BYTE* dib)
{
    const BITMAPINFO* info = reinterpret_cast<const BITMAPINFO*>(dib);
    DWORD colours = info->bmiHeader.biClrUsed ? info->bmiHeader.biClrUsed : 1u << info->bmiHeader.biBitCount;
    const BYTE* bits = dib + info->bmiHeader.biSize + colours * sizeof(RGBQUAD);
    HDC dc = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, pictureSize, pictureSize);
    SetDIBits(dc, bitmap, 0, pictureSize, bits, info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    return bitmap;
}

void testAboutBitmap()
{
    std::vector<BYTE> dib = resourceBytes(RT_BITMAP, MAKEINTRESOURCEA(IDB_ABOUT));
    ok(dib.size() > sizeof(BITMAPINFOHEADER) + sizeof standardPalette,
       "bitmap %d: expected a header and a palette, got %u bytes\n", IDB_ABOUT, unsigned(dib.size()));
    if (dib.size() <= sizeof(BITMAPINFOHEADER) + sizeof standardPalette)
        return;
    BITMAPINFOHEADER header;
    std::memcpy(&header, dib.data(), sizeof header);
    ok(header.biSize == sizeof header && header.biWidth == pictureSize && header.biHeight == pictureSize &&
           header.biPlanes == 1 && header.biBitCount == 4,
       "bitmap header: expected 40 bytes, 64x64, 1 plane, 4 bits, got %lu bytes, %ldx%ld, %u planes, %u "
       "bits\n",
       header.biSize, header.biWidth, header.biHeight, header.biPlanes, header.biBitCount);
    ok(header.biCompression == BI_RLE4, "bitmap compression: expected BI_RLE4 (%d), got %lu\n", BI_RLE4,
       header.biCompression);
    size_t bitsSize = dib.size() - sizeof header - sizeof standardPalette;
    ok(header.biSizeImage == bitsSize, "bitmap image size: expected %u, got %lu\n", unsigned(bitsSize),
       header.biSizeImage);
    for (int i = 0; i < 16; ++i) {
        RGBQUAD entry;
        std::memcpy(&entry, dib.data() + sizeof header + i * sizeof entry, sizeof entry);
        const RGBQUAD& want = standardPalette[i];
        ok(std::memcmp(&entry, &want, sizeof entry) == 0,
           "palette entry %d: expected rgb(%u,%u,%u), got rgb(%u,%u,%u)\n", i, want.rgbRed, want.rgbGreen,
           want.rgbBlue, entry.rgbRed, entry.rgbGreen, entry.rgbBlue);
    }

    // What GDI decodes from the run-length form must equal the picture as drawn.
    HRSRC referenceInfo = FindResourceA(nullptr, MAKEINTRESOURCEA(referenceResource), RT_RCDATA);
    ok(referenceInfo != nullptr, "reference picture: expected resource %d, found none\n", referenceResource);
    if (!referenceInfo)
        return;
    const BYTE* referenceFile = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, referenceInfo)));
    HBITMAP reference = bitmapFromPackedDib(referenceFile + sizeof(BITMAPFILEHEADER));
    std::vector<DWORD> expected = pixelsOf(reference);
    DeleteObject(reference);

    HBITMAP loaded = static_cast<HBITMAP>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_ABOUT),
                                                     IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ok(loaded != nullptr, "LoadImageA of bitmap %d: expected a handle, got NULL (error %lu)\n", IDB_ABOUT,
       GetLastError());
    if (!loaded)
        return;
    BITMAP bm = {};
    GetObjectA(loaded, sizeof bm, &bm);
    ok(bm.bmWidth == pictureSize && bm.bmHeight == pictureSize,
       "loaded bitmap: expected 64x64, got %ldx%ld\n", bm.bmWidth, bm.bmHeight);
    std::vector<DWORD> decoded = pixelsOf(loaded);
    DeleteObject(loaded);
    int differing = 0;
    int first = -1;
    for (int i = 0; i < pictureSize * pictureSize; ++i) {
        if (decoded[i] != expected[i]) {
            ++differing;
            if (first < 0)
                first = i;
        }
    }
    ok(differing == 0,
       "decoded picture: expected the drawn pixels, %d differ, first at (%d,%d): 0x%06lx, not 0x%06lx\n",
       differing, first % pictureSize, first / pictureSize, first < 0 ? 0ul : decoded[first],
       first < 0 ? 0ul : expected[first]);
}

// ---------------------------------------------------------------------------------------------
// Manifest: this build's processor, the common controls 6 dependency, per-monitor DPI awareness.

#ifdef _WIN64
#define BUILD_ARCHITECTURE "amd64"
#else
#define BUILD_ARCHITECTURE "x86"
#endif

void testManifest()
{
    std::vector<BYTE> bytes = resourceBytes(manifestType, MAKEINTRESOURCEA(1));
    std::string manifest(bytes.begin(), bytes.end());
    ok(!manifest.empty(), "manifest: expected resource 1 of type 24, found none\n");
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
    };
    for (const char* part : expectedParts)
        ok(manifest.find(part) != std::string::npos, "manifest: expected %s, not found in:\n%s\n", part,
           manifest.c_str());
    size_t dependencies = 0;
    for (size_t at = manifest.find("<dependency>"); at != std::string::npos;
         at = manifest.find("<dependency>", at + 1))
        ++dependencies;
    ok(dependencies == 1, "manifest: expected one dependency, got %u\n", unsigned(dependencies));
}

// The loader acted on the manifest: common controls 6 are bound. (The DPI awareness it declares is
// not observable under Wine, which makes every process per-monitor aware; the text check above
// covers it.)
void testManifestInEffect()
{
    HMODULE controls = LoadLibraryA("comctl32.dll");
    ok(controls != nullptr, "LoadLibraryA(comctl32.dll) failed (error %lu)\n", GetLastError());
    if (controls) {
        // Bound through the manifest, the library comes from the side-by-side assembly's folder.
        // (Wine's version 6 still reports 5.81 from DllGetVersion, so the folder is what tells.)
        char file[MAX_PATH] = "";
        GetModuleFileNameA(controls, file, sizeof file);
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
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, sizeof path);
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(path, &ignored);
    ok(size != 0, "GetFileVersionInfoSizeA: expected a size, got 0 (error %lu)\n", GetLastError());
    if (!size)
        return;
    std::vector<BYTE> block(size);
    BOOL got = GetFileVersionInfoA(path, 0, size, block.data());
    ok(got, "GetFileVersionInfoA failed (error %lu)\n", GetLastError());
    if (!got)
        return;

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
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
    got = VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                         &length);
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
        std::string query = std::string("\\StringFileInfo\\080904b0\\") + v.name;
        char* text = nullptr;
        got = VerQueryValueA(block.data(), query.c_str(), reinterpret_cast<void**>(&text), &length);
        ok(got && text && std::strcmp(text, v.text) == 0, "%s: expected \"%s\", got \"%s\"\n", v.name, v.text,
           got && text ? text : "(none)");
    }
}

} // namespace

int main()
{
    testLanguages();
    testIconGroup();
    testPopupMenu();
    for (const ExpectedDialog& dialog : expectedDialogs)
        testDialogTemplate(dialog);
    testAboutBoxCreates();
    testAboutBitmap();
    testManifest();
    testManifestInEffect();
    testVersionInformation();
    std::printf("resource_check: %d tests executed, %d failures\n", checks, failures);
    return failures == 0 ? 0 : 1;
}

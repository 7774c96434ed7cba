// Checks of the dialog templates, the About box and its picture, through the calls that load them.

#include "dialog_check.h"

#include "checks.h"
#include "resource.h"
#include "tarnwick_version.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace tarnwick::checks {

namespace {
// ---------------------------------------------------------------------------------------------
// Dialog templates IDD_STORE and IDD_ABOUT, read field by field from the DLGTEMPLATEEX.

// A reader over the template's words; the format is a sequence of little-endian fields.
struct TemplateReader {
    // The reader borrows these bytes, so the vector they come from has to outlive it.
    const BYTE* data;
    size_t size;
    // Offset of the next field from the start of the template. alignTo() and the skip over
    // creation data can carry it past `size`; the next read() then reports the overrun.
    size_t at = 0;
    // Sticky: once set it is not cleared, so a caller can read a run of fields and test this once
    // afterwards.
    bool overrun = false;

    // Copies the next field out with memcpy, since a field need not lie at an address aligned for
    // T. A read that would pass the end gives zero and moves `at` to the end, so the reads after
    // it fail too instead of picking up stray bytes.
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
        // The loop ends at the terminating zero, or at the zero read() returns on an overrun, so
        // an unterminated string cannot run on. Characters from 0x80 up become '?', which keeps
        // the result printable in a failure message.
        std::string text;
        for (WCHAR c; (c = read<WCHAR>()) != 0 && !overrun;)
            text += c < 0x80 ? static_cast<char>(c) : '?';
        return text;
    }
    // A name or an ordinal: 0xFFFF then the number, or a zero-terminated string.
    std::string readNameOrOrdinal()
    {
        // The first word decides the form. 0xFFFF, 0x0080 gives "#128"; a single zero word means
        // the field is absent and gives an empty string.
        WORD first = read<WORD>();
        if (first == 0xFFFF)
            return "#" + std::to_string(read<WORD>());
        if (first == 0)
            return "";
        // The word just read was the string's first character, so step back and read it again as
        // part of the text.
        at -= sizeof(WORD);
        return readText();
    }
    // Rounds up to a multiple of `boundary`: with 4, offset 58 becomes (58 + 3) / 4 * 4 = 60, and
    // 60 stays 60. Alignment counts from the template's start, not from a memory address.
    void alignTo(size_t boundary) { at = (at + boundary - 1) / boundary * boundary; }
};

// The predefined classes may be stored by ordinal or by name; compare them by name.
std::string className(const std::string& stored)
{
    // readNameOrOrdinal() writes ordinals in decimal, so the predefined class atoms 0x0080, 0x0081
    // and 0x0082 arrive here as #128, #129 and #130.
    if (stored == "#128")
        return "BUTTON";
    if (stored == "#129")
        return "EDIT";
    if (stored == "#130")
        return "STATIC";
    // Window class names ignore case, so a class stored by name is put in upper case to match the
    // spelling in expectedDialogs. An unlisted ordinal such as "#131" passes through unchanged and
    // shows up in the failure message.
    std::string upper = stored;
    for (char& c : upper)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return upper;
}

// One control as the template should store it. Position and size are in dialog units, not pixels.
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
    // In template order, which is also the tab order; testDialogTemplate() pairs entries with
    // stored controls by index, so reordering either side fails the checks.
    std::vector<ExpectedControl> controls;
};

// Both dialogs are held to this one extended style, which is why ExpectedDialog has no field for
// it.
const DWORD dialogExStyle = WS_EX_TOOLWINDOW | WS_EX_CLIENTEDGE;
// DS_SETFONT matters to the parsing as well as to the look: a template has font fields after its
// caption when this flag is set, and testDialogTemplate() reads them unconditionally.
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
// Used for two comparisons: with the text stored in the template and with the text of the live
// control, so line breaks have to match in both.
const char* const aboutText = "Tarnwick Version " TARNWICK_VERSION_TEXT "\n" TARNWICK_BITS_OF_THIS_BUILD
                              " program\nTarnwick developers 2026";

// The whole style is compared, so flags the resource compiler adds by default, such as WS_CHILD
// and WS_VISIBLE on controls, have to be listed here. DWORD(-1) is the id of static controls that
// no code addresses.
const ExpectedDialog expectedDialogs[] = {
    {IDD_STORE,
     "Store as...",
     133,
     60,
     storeStyle,
     {
         {"BUTTON", "OK", IDOK, 7, 39, 50, 14, childStyle | WS_TABSTOP | BS_DEFPUSHBUTTON},
         {"BUTTON", "Cancel", IDCANCEL, 76, 39, 50, 14, childStyle | WS_TABSTOP | BS_PUSHBUTTON},
         {"EDIT", "", IDC_NAME, 7, 7, 119, 14,
          childStyle | WS_BORDER | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL},
         {"BUTTON", "Only windows of this program", IDC_ONLY_PROGRAM, 7, 25, 119, 10,
          childStyle | WS_TABSTOP | BS_AUTOCHECKBOX},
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

// Walks the template once from front to back. Fields have no offsets of their own, so the reads
// must follow the DLGTEMPLATEEX order exactly; dropping or swapping one shifts everything behind
// it.
void testDialogTemplate(const ExpectedDialog& dialog)
{
    std::vector<BYTE> bytes = resourceBytes(RT_DIALOG, MAKEINTRESOURCEA(dialog.resource));
    ok(!bytes.empty(), "dialog %d: expected a template, found none\n", dialog.resource);
    if (bytes.empty())
        return;
    TemplateReader r{bytes.data(), bytes.size()};
    // These two words tell the extended template from the older DLGTEMPLATE, which starts with its
    // style and has another layout. The check does not stop the function, so with a wrong
    // signature the later failures are mere consequences.
    WORD version = r.read<WORD>();
    WORD signature = r.read<WORD>();
    ok(version == 1 && signature == 0xFFFF, "dialog %d: expected DLGTEMPLATEEX (1, 0xffff), got (%u, 0x%x)\n",
       dialog.resource, version, signature);
    DWORD helpId = r.read<DWORD>();
    DWORD exStyle = r.read<DWORD>();
    DWORD style = r.read<DWORD>();
    WORD itemCount = r.read<WORD>();
    // Declarators in one declaration are initialised left to right, so the four reads happen in
    // stored order. As arguments of a single call their order would not be guaranteed.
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

    // The font block, present because of DS_SETFONT: point size, weight, a byte each for italic
    // and character set, then the face name.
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
    // Stops at the shorter of the two counts. A difference has already been reported above, and
    // surplus controls on either side are left unread.
    for (size_t i = 0; i < itemCount && i < dialog.controls.size(); ++i) {
        const ExpectedControl& want = dialog.controls[i];
        // Each control record starts on a 4-byte boundary, while the strings and the creation data
        // count before it can end on any even offset.
        r.alignTo(4);
        DWORD itemHelp = r.read<DWORD>();
        DWORD itemExStyle = r.read<DWORD>();
        DWORD itemStyle = r.read<DWORD>();
        short ix = r.read<short>(), iy = r.read<short>(), icx = r.read<short>(), icy = r.read<short>();
        DWORD id = r.read<DWORD>();
        std::string cls = className(r.readNameOrOrdinal());
        std::string text = r.readNameOrOrdinal();
        WORD extra = r.read<WORD>();
        // `extra` is the byte count of the control's creation data. None is expected, but stepping
        // over it keeps the next control readable when there is some.
        r.at += extra;
        ok(!r.overrun, "dialog %d control %u: template ends early\n", dialog.resource, unsigned(i));
        ok(cls == want.className, "dialog %d control %u: expected class %s, got %s\n", dialog.resource,
           unsigned(i), want.className, cls.c_str());
        ok(text == want.text, "dialog %d control %u: expected text \"%s\", got \"%s\"\n", dialog.resource,
           unsigned(i), want.text, text.c_str());
        // Printed as signed so that the id of a static control appears as -1 instead of
        // 4294967295.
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

// TRUE for WM_INITDIALOG lets the system set the initial focus; FALSE for the rest leaves those
// messages to the default dialog handling.
INT_PTR CALLBACK idleDialogProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG;
}

// The About box can be created from its template, with its text and its picture at full size.
void testAboutBoxCreates()
{
    // A modeless dialog, so the call returns at once and the checks need no message loop. It also
    // means that nothing closes the window by itself: DestroyWindow() at the end does.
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
    // Goes through the direct children and keeps the static controls; the OK button is passed over
    // by its class.
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        LONG style = GetWindowLongA(child, GWL_STYLE);
        char cls[32] = "";
        GetClassNameA(child, cls, sizeof cls);
        if (lstrcmpiA(cls, "Static") != 0)
            continue;
        // The static control's kind is a number in the low five bits, not a set of flags, so it
        // has to be masked before comparing. The picture's 0x180E (bitmap, real size, sunken)
        // gives 0x0E, SS_BITMAP.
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
        // Zeroed so that a missing bitmap is reported as 0x0.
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

// Width and height alike, so a pixel vector has 64 * 64 = 4096 entries and index i is column i %
// 64, row i / 64.
constexpr int pictureSize = 64;
const int referenceResource = 200; // the picture uncompressed, linked into this test only

// 32-bit top-down pixels of a bitmap, as GDI gives them back.
std::vector<DWORD> pixelsOf(HBITMAP bitmap)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = pictureSize;
    // A negative height asks for rows from the top down; with a positive one, index 0 would be the
    // bottom left pixel.
    info.bmiHeader.biHeight = -pictureSize;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // The filler makes pixels GDI did not write easy to recognise; the line count checked below is
    // what reports them.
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
    // A biClrUsed of zero stands for the full palette of the bit depth: 4 bits give 1 << 4 = 16
    // entries, or 64 bytes, and with a 40-byte header the bits begin at offset 104.
    DWORD colours = info->bmiHeader.biClrUsed ? info->bmiHeader.biClrUsed : 1u << info->bmiHeader.biBitCount;
    const BYTE* bits = dib + info->bmiHeader.biSize + colours * sizeof(RGBQUAD);
    HDC dc = GetDC(nullptr);
    // The caller owns the returned bitmap and has to delete it.
    HBITMAP bitmap = CreateCompatibleBitmap(dc, pictureSize, pictureSize);
    SetDIBits(dc, bitmap, 0, pictureSize, bits, info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    return bitmap;
}

} // namespace

void testAboutBitmap()
{
    std::vector<BYTE> dib = resourceBytes(RT_BITMAP, MAKEINTRESOURCEA(IDB_ABOUT));
    // A bitmap resource has no BITMAPFILEHEADER and begins with the 40-byte info header. With the
    // 64-byte palette that makes 104 bytes, and there must be more than that for any picture data
    // to follow.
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
    // What remains after header and palette is the run-length data. Its length cannot be computed
    // from the dimensions, so the header has to state it.
    size_t bitsSize = dib.size() - sizeof header - sizeof standardPalette;
    ok(header.biSizeImage == bitsSize, "bitmap image size: expected %u, got %lu\n", unsigned(bitsSize),
       header.biSizeImage);
    for (int i = 0; i < 16; ++i) {
        RGBQUAD entry;
        std::memcpy(&entry, dib.data() + sizeof header + i * sizeof entry, sizeof entry);
        // RGBQUAD stores blue first, so entry 1, {0x00, 0x00, 0x80, 0}, is dark red and prints as
        // rgb(128,0,0).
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
    // The reference is a whole .bmp file kept as raw data, so its file header is skipped to reach
    // the DIB. The memory belongs to the module and is not freed.
    const BYTE* referenceFile = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, referenceInfo)));
    HBITMAP reference = bitmapFromPackedDib(referenceFile + sizeof(BITMAPFILEHEADER));
    std::vector<DWORD> expected = pixelsOf(reference);
    DeleteObject(reference);

    // Zero sizes without LR_DEFAULTSIZE keep the bitmap's own dimensions, and LR_CREATEDIBSECTION
    // keeps its colours from being mapped to the display.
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
    // -1 until a difference is found. An index of 130 would be reported as column 130 % 64 = 2,
    // row 130 / 64 = 2.
    int first = -1;
    for (int i = 0; i < pictureSize * pictureSize; ++i) {
        if (decoded[i] != expected[i]) {
            ++differing;
            if (first < 0)
                first = i;
        }
    }
    // The arguments are evaluated even when the check passes, so the tests on `first` are needed
    // to avoid indexing the vectors with -1.
    ok(differing == 0,
       "decoded picture: expected the drawn pixels, %d differ, first at (%d,%d): 0x%06lx, not 0x%06lx\n",
       differing, first % pictureSize, first / pictureSize, first < 0 ? 0ul : decoded[first],
       first < 0 ? 0ul : expected[first]);
}

void testDialogs()
{
    for (const ExpectedDialog& dialog : expectedDialogs)
        testDialogTemplate(dialog);
    testAboutBoxCreates();
}

} // namespace tarnwick::checks

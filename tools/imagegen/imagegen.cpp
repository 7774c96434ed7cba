// Draws the program's pictures and writes them as Windows image files:
//   Tarnwick.ico      icon with a 32x32 and a 16x16 image, 16 colours each, with AND masks
//   about.bmp         64x64 picture for the About box, 16 colours, BI_RLE4
//   about-plain.bmp   the same picture uncompressed (BI_RGB), for checking the encoded one
// Usage: imagegen <output folder>
// Built and run on the build machine; the resource compiler then takes the files in.

#include "rle4.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The standard 16-colour palette of Windows 4-bit bitmaps, as (red, green, blue).
struct Rgb {
    std::uint8_t red, green, blue;
};
constexpr Rgb standardPalette[16] = {
    {0x00, 0x00, 0x00}, {0x80, 0x00, 0x00}, {0x00, 0x80, 0x00}, {0x80, 0x80, 0x00},
    {0x00, 0x00, 0x80}, {0x80, 0x00, 0x80}, {0x00, 0x80, 0x80}, {0x80, 0x80, 0x80},
    {0xC0, 0xC0, 0xC0}, {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00}, {0xFF, 0xFF, 0x00},
    {0x00, 0x00, 0xFF}, {0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF},
};

// Palette indices used in the drawings.
constexpr std::uint8_t black = 0;
constexpr std::uint8_t navy = 4;
constexpr std::uint8_t grey = 7;
constexpr std::uint8_t silver = 8;
constexpr std::uint8_t white = 15;

// A picture of palette indices, rows top to bottom, with a mask of the pixels that are drawn
// (the rest are transparent in the icon).
struct Canvas {
    int width;
    int height;
    std::vector<std::uint8_t> pixels;
    std::vector<bool> opaque;

    Canvas(int w, int h, std::uint8_t background, bool filled)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, background),
          opaque(static_cast<std::size_t>(w) * h, filled)
    {
    }

    void set(int x, int y, std::uint8_t colour)
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        pixels[static_cast<std::size_t>(y) * width + x] = colour;
        opaque[static_cast<std::size_t>(y) * width + x] = true;
    }
    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    bool isOpaque(int x, int y) const { return opaque[static_cast<std::size_t>(y) * width + x]; }
};

// Rectangles are inclusive: left..right, top..bottom.
void fillRect(Canvas& c, int left, int top, int right, int bottom, std::uint8_t colour)
{
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            c.set(x, y, colour);
}

void outlineRect(Canvas& c, int left, int top, int right, int bottom, std::uint8_t colour)
{
    for (int x = left; x <= right; ++x) {
        c.set(x, top, colour);
        c.set(x, bottom, colour);
    }
    for (int y = top; y <= bottom; ++y) {
        c.set(left, y, colour);
        c.set(right, y, colour);
    }
}

// Every other pixel along the edge, like the preview frame the program draws on the screen.
void dottedRect(Canvas& c, int left, int top, int right, int bottom, std::uint8_t colour)
{
    for (int x = left; x <= right; ++x) {
        if ((x - left) % 2 == 0) {
            c.set(x, top, colour);
            c.set(x, bottom, colour);
        }
    }
    for (int y = top; y <= bottom; ++y) {
        if ((y - top) % 2 == 0) {
            c.set(left, y, colour);
            c.set(right, y, colour);
        }
    }
}

// A window (frame, title bar with a close box, client area) standing inside a dotted frame
// that marks the rectangle it is put back into. `unit` scales the details: 1 for 16x16,
// 2 for 32x32, 4 for 64x64.
void drawMotif(Canvas& c, int unit)
{
    int last = c.width - 1;
    dottedRect(c, 0, 0, last, last, black);

    int inset = 2 * unit;
    int left = inset, top = inset, right = last - inset, bottom = last - inset;
    int titleHeight = 2 * unit + 1;
    fillRect(c, left, top, right, bottom, white);
    fillRect(c, left, top, right, top + titleHeight, navy);
    outlineRect(c, left, top, right, bottom, black);

    if (unit >= 2) {
        // Close box at the right of the title bar, and a few lines of "text" in the client area.
        int box = titleHeight - 2;
        fillRect(c, right - 1 - box, top + 2, right - 2, top + 1 + box, silver);
        int textLeft = left + 2 * unit, textRight = right - 3 * unit;
        for (int y = top + titleHeight + 2 * unit; y + unit <= bottom - unit; y += 2 * unit)
            fillRect(c, textLeft, y, textRight - (y % 3) * unit, y + unit / 2, grey);
    }
}

// Little-endian writers: the formats fix the byte order, whatever the build machine's is.
void put16(std::vector<std::uint8_t>& out, unsigned value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
}

constexpr std::uint32_t bitmapInfoHeaderSize = 40;
constexpr std::uint32_t fileHeaderSize = 14;
constexpr std::uint32_t paletteSize = 16 * 4;
constexpr std::uint32_t compressionNone = 0; // BI_RGB
constexpr std::uint32_t compressionRle4 = 2; // BI_RLE4

// Bytes per row of a DIB: rows are padded to 32 bits.
std::uint32_t strideBytes(int width, int bitsPerPixel)
{
    return static_cast<std::uint32_t>((width * bitsPerPixel + 31) / 32 * 4);
}

void putBitmapInfoHeader(std::vector<std::uint8_t>& out, int width, int height, std::uint32_t compression,
                         std::uint32_t imageSize)
{
    put32(out, bitmapInfoHeaderSize);
    put32(out, static_cast<std::uint32_t>(width));
    put32(out, static_cast<std::uint32_t>(height));
    put16(out, 1); // planes
    put16(out, 4); // bits per pixel
    put32(out, compression);
    put32(out, imageSize);
    put32(out, 0);  // horizontal resolution: unspecified
    put32(out, 0);  // vertical resolution: unspecified
    put32(out, 16); // colours used
    put32(out, 0);  // important colours: all
}

void putPalette(std::vector<std::uint8_t>& out)
{
    for (const Rgb& colour : standardPalette) {
        out.push_back(colour.blue);
        out.push_back(colour.green);
        out.push_back(colour.red);
        out.push_back(0);
    }
}

// 4-bit rows bottom to top, two pixels a byte with the left one in the high nibble.
void putPlainPixels(std::vector<std::uint8_t>& out, const Canvas& c)
{
    std::uint32_t stride = strideBytes(c.width, 4);
    for (int y = c.height - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(stride, 0);
        for (int x = 0; x < c.width; ++x) {
            std::uint8_t index = c.isOpaque(x, y) ? c.at(x, y) : black;
            row[x / 2] |= static_cast<std::uint8_t>(x % 2 == 0 ? index << 4 : index);
        }
        out.insert(out.end(), row.begin(), row.end());
    }
}

// 1-bit AND mask rows bottom to top: a set bit keeps the screen (transparent pixel).
void putMask(std::vector<std::uint8_t>& out, const Canvas& c)
{
    std::uint32_t stride = strideBytes(c.width, 1);
    for (int y = c.height - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(stride, 0);
        for (int x = 0; x < c.width; ++x)
            if (!c.isOpaque(x, y))
                row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
}

// One icon image: header with the doubled height of colour and mask, palette, colour bits, mask.
std::vector<std::uint8_t> iconImage(const Canvas& c)
{
    std::uint32_t colourBytes = strideBytes(c.width, 4) * c.height;
    std::uint32_t maskBytes = strideBytes(c.width, 1) * c.height;
    std::vector<std::uint8_t> out;
    putBitmapInfoHeader(out, c.width, 2 * c.height, compressionNone, colourBytes + maskBytes);
    putPalette(out);
    putPlainPixels(out, c);
    putMask(out, c);
    return out;
}

// ICONDIR, one ICONDIRENTRY per image, then the images.
std::vector<std::uint8_t> iconFile(const std::vector<Canvas>& images)
{
    constexpr std::uint32_t dirSize = 6;
    constexpr std::uint32_t entrySize = 16;
    std::vector<std::vector<std::uint8_t>> bodies;
    for (const Canvas& c : images)
        bodies.push_back(iconImage(c));

    std::vector<std::uint8_t> out;
    put16(out, 0); // reserved
    put16(out, 1); // type: icon
    put16(out, static_cast<unsigned>(images.size()));
    std::uint32_t offset = dirSize + entrySize * static_cast<std::uint32_t>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        out.push_back(static_cast<std::uint8_t>(images[i].width));
        out.push_back(static_cast<std::uint8_t>(images[i].height));
        out.push_back(16); // colours
        out.push_back(0);  // reserved
        put16(out, 1);     // planes
        put16(out, 4);     // bits per pixel
        put32(out, static_cast<std::uint32_t>(bodies[i].size()));
        put32(out, offset);
        offset += static_cast<std::uint32_t>(bodies[i].size());
    }
    for (const auto& body : bodies)
        out.insert(out.end(), body.begin(), body.end());
    return out;
}

// BITMAPFILEHEADER, BITMAPINFOHEADER, palette, bits.
std::vector<std::uint8_t> bitmapFile(const Canvas& c, std::uint32_t compression)
{
    std::vector<std::uint8_t> bits;
    if (compression == compressionRle4)
        bits = imagegen::encodeRle4(c.pixels, c.width, c.height);
    else
        putPlainPixels(bits, c);

    std::uint32_t bitsOffset = fileHeaderSize + bitmapInfoHeaderSize + paletteSize;
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    put32(out, bitsOffset + static_cast<std::uint32_t>(bits.size()));
    put16(out, 0);
    put16(out, 0);
    put32(out, bitsOffset);
    putBitmapInfoHeader(out, c.width, c.height, compression, static_cast<std::uint32_t>(bits.size()));
    putPalette(out);
    out.insert(out.end(), bits.begin(), bits.end());
    return out;
}

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "imagegen: cannot create %s\n", path.c_str());
        return false;
    }
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    bool closed = std::fclose(file) == 0;
    if (!written || !closed)
        std::fprintf(stderr, "imagegen: cannot write %s\n", path.c_str());
    return written && closed;
}

Canvas iconCanvas(int size)
{
    Canvas c(size, size, black, false);
    drawMotif(c, size / 16);
    return c;
}

Canvas aboutCanvas()
{
    Canvas c(64, 64, silver, true);
    drawMotif(c, 4);
    return c;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: imagegen <output folder>\n");
        return 2;
    }
    std::string folder = argv[1];
    std::vector<Canvas> icons = {iconCanvas(32), iconCanvas(16)};
    Canvas about = aboutCanvas();
    bool ok = writeFile(folder + "/Tarnwick.ico", iconFile(icons)) &&
              writeFile(folder + "/about.bmp", bitmapFile(about, compressionRle4)) &&
              writeFile(folder + "/about-plain.bmp", bitmapFile(about, compressionNone));
    return ok ? 0 : 1;
}

// Run-length encoding of 4-bit-per-pixel bitmap rows in the BI_RLE4 form of Windows DIBs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace imagegen {

// Escape codes: a zero count byte followed by one of these.
constexpr std::uint8_t rle4EndOfLine = 0;
constexpr std::uint8_t rle4EndOfBitmap = 1;

// The longest run or literal stretch one code can describe.
constexpr int rle4MaxCount = 255;

// Absolute (literal) mode needs at least three pixels: counts 0, 1 and 2 are escapes.
constexpr int rle4MinAbsolute = 3;

// Length of the run of equal pixels that starts at `row[start]`, at most rle4MaxCount.
inline int runLength(const std::uint8_t* row, int width, int start)
{
    int length = 1;
    while (start + length < width && length < rle4MaxCount && row[start + length] == row[start])
        ++length;
    return length;
}

// Encoded mode: `count` pixels of one colour (both nibbles of the data byte name it).
inline void appendRun(std::vector<std::uint8_t>& out, int count, std::uint8_t colour)
{
    out.push_back(static_cast<std::uint8_t>(count));
    out.push_back(static_cast<std::uint8_t>((colour << 4) | colour));
}

// Absolute mode: 0, count, then the pixels two to a byte, padded to a 16-bit boundary.
inline void appendLiteral(std::vector<std::uint8_t>& out, const std::uint8_t* pixels, int count)
{
    out.push_back(0);
    out.push_back(static_cast<std::uint8_t>(count));
    int bytes = 0;
    for (int i = 0; i < count; i += 2, ++bytes) {
        std::uint8_t high = pixels[i];
        std::uint8_t low = i + 1 < count ? pixels[i + 1] : 0;
        out.push_back(static_cast<std::uint8_t>((high << 4) | low));
    }
    if (bytes % 2 != 0)
        out.push_back(0);
}

// Encodes one row of palette indices (each 0..15).
inline void encodeRle4Row(std::vector<std::uint8_t>& out, const std::uint8_t* row, int width)
{
    int x = 0;
    while (x < width) {
        int run = runLength(row, width, x);
        if (run >= 2) {
            appendRun(out, run, row[x]);
            x += run;
            continue;
        }
        // Gather single pixels until the next run of two or more starts.
        int end = x + 1;
        while (end < width && end - x < rle4MaxCount && runLength(row, width, end) < 2)
            ++end;
        int count = end - x;
        if (count >= rle4MinAbsolute) {
            appendLiteral(out, row + x, count);
        } else {
            for (int i = 0; i < count; ++i)
                appendRun(out, 1, row[x + i]);
        }
        x = end;
    }
}

// Encodes a whole image. `pixels` holds the rows top to bottom, one palette index per element;
// the result lists them bottom to top, as a DIB stores them, and ends with the end-of-bitmap code.
inline std::vector<std::uint8_t> encodeRle4(const std::vector<std::uint8_t>& pixels, int width, int height)
{
    std::vector<std::uint8_t> out;
    for (int y = height - 1; y >= 0; --y) {
        encodeRle4Row(out, pixels.data() + static_cast<std::size_t>(y) * width, width);
        out.push_back(0);
        out.push_back(y > 0 ? rle4EndOfLine : rle4EndOfBitmap);
    }
    return out;
}

} // namespace imagegen

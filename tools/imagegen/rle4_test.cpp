// Encodes pictures with the generator's BI_RLE4 encoder, decodes them again with a strict
// decoder written from the format's rules, and compares. Exit code: the number of failed cases.

#include "rle4.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Decodes BI_RLE4 into top-down rows of palette indices. Returns an empty string when the data
// is valid and the image complete, otherwise what is wrong.
std::string decodeRle4(const std::vector<std::uint8_t>& data, int width, int height,
                       std::vector<std::uint8_t>& pixels)
{
    pixels.assign(static_cast<std::size_t>(width) * height, 0xFF);
    int x = 0, row = 0; // row counts from the bottom
    std::size_t at = 0;
    auto put = [&](std::uint8_t index) {
        if (x >= width || row >= height)
            return false;
        pixels[static_cast<std::size_t>(height - 1 - row) * width + x] = index;
        ++x;
        return true;
    };
    while (at + 1 < data.size()) {
        int count = data[at], value = data[at + 1];
        at += 2;
        if (count > 0) {
            for (int i = 0; i < count; ++i)
                if (!put(static_cast<std::uint8_t>(i % 2 == 0 ? value >> 4 : value & 0x0F)))
                    return "run passes the end of row " + std::to_string(row);
            continue;
        }
        if (value == imagegen::rle4EndOfLine) {
            if (x != width)
                return "row " + std::to_string(row) + " ends after " + std::to_string(x) + " pixels";
            x = 0;
            ++row;
        } else if (value == imagegen::rle4EndOfBitmap) {
            if (x != width || row != height - 1)
                return "bitmap ends early at row " + std::to_string(row);
            if (at != data.size())
                return "bytes after the end of the bitmap";
            return "";
        } else if (value == 2) {
            return "delta code: the encoder never writes one";
        } else {
            std::size_t bytes = (value + 1) / 2;
            if (at + bytes > data.size())
                return "literal passes the end of the data";
            for (int i = 0; i < value; ++i) {
                std::uint8_t byte = data[at + i / 2];
                if (!put(static_cast<std::uint8_t>(i % 2 == 0 ? byte >> 4 : byte & 0x0F)))
                    return "literal passes the end of row " + std::to_string(row);
            }
            at += bytes + bytes % 2; // literals are padded to 16 bits
        }
    }
    return "no end-of-bitmap code";
}

struct Case {
    const char* name;
    int width, height;
    std::vector<std::uint8_t> pixels;
};

Case make(const char* name, int width, int height, std::uint8_t (*pixel)(int x, int y))
{
    Case c{name, width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            c.pixels.push_back(pixel(x, y));
    return c;
}

} // namespace

int main()
{
    std::vector<Case> cases = {
        make("one colour", 64, 64, [](int, int) -> std::uint8_t { return 8; }),
        make("single pixel", 1, 1, [](int, int) -> std::uint8_t { return 15; }),
        // Alternating pixels: literal stretches, odd and even in length.
        make("checkerboard, even width", 64, 4,
             [](int x, int y) -> std::uint8_t { return (x + y) % 2 ? 15 : 0; }),
        make("checkerboard, odd width", 7, 3,
             [](int x, int y) -> std::uint8_t { return (x + y) % 2 ? 4 : 9; }),
        // Two and three different pixels between runs: shorter than a literal, then just long enough.
        make("short stretches", 12, 2,
             [](int x, int y) -> std::uint8_t {
                 return static_cast<std::uint8_t>(y == 0 ? x / 2 % 3 : x % 3);
             }),
        make("two singles between runs", 8, 1,
             [](int x, int) -> std::uint8_t {
                 const std::uint8_t row[] = {5, 6, 7, 7, 7, 1, 2, 2};
                 return row[x];
             }),
        // Rows longer than one code can hold, as a run and as a literal.
        make("long run", 600, 2, [](int, int y) -> std::uint8_t { return static_cast<std::uint8_t>(y); }),
        make("long literal", 600, 2,
             [](int x, int y) -> std::uint8_t { return static_cast<std::uint8_t>((x * 7 + y) % 16); }),
        make("every index", 16, 16,
             [](int x, int y) -> std::uint8_t { return static_cast<std::uint8_t>((x ^ y) & 15); }),
    };

    int failed = 0;
    for (const Case& c : cases) {
        std::vector<std::uint8_t> encoded = imagegen::encodeRle4(c.pixels, c.width, c.height);
        std::vector<std::uint8_t> decoded;
        std::string problem = decodeRle4(encoded, c.width, c.height, decoded);
        if (problem.empty() && decoded != c.pixels)
            problem = "decoded pixels differ from the picture";
        if (!problem.empty()) {
            ++failed;
            std::printf("%s (%dx%d): expected the picture back, got: %s\n", c.name, c.width, c.height,
                        problem.c_str());
        }
    }
    std::printf("rle4_test: %u cases, %d failed\n", static_cast<unsigned>(cases.size()), failed);
    return failed;
}

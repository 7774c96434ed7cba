// Files no save of ours would write: valid files mutated at random, one enormous line, and a
// million entries. They must load without a crash (the host-sanitize build runs these under the
// sanitizers), exactly as the plain reading of the format says, and in memory proportional to
// their size.
#include "reference_reader.h"
#include "reliability_options.h"
#include "settings/settings_file.h"
#include "support/settings_entries.h"
#include "support/temp_dir.h"
#include "test_helpers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace tarnwick::test {
namespace {

namespace ref = tarnwick::reference;
using Random = std::mt19937;

// Gives 0 to bound - 1. The bound must be at least 1, because the distribution is undefined for an
// upper end below 0; callers that pass the size of a text check for an empty one first.
int below(Random& random, int bound)
{
    return std::uniform_int_distribution<int>(0, bound - 1)(random);
}

// Bytes that mean something to the reader, and some that mean nothing.
const std::string interesting("\r\n: \t\x1a\x00\xff\x0b\x0c(),-+0123456789", 21);

std::string randomText(Random& random, int longest)
{
    std::string text;
    int length = below(random, longest + 1);
    for (int i = 0; i < length; ++i) {
        // Picks 0 to 6 give a lowercase letter, 7 and 8 a byte from the list above, and 9 any byte
        // at all: 70, 20 and 10 percent.
        int pick = below(random, 10);
        char c = pick < 7   ? static_cast<char>('a' + below(random, 26))
                 : pick < 9 ? interesting[below(random, static_cast<int>(interesting.size()))]
                            : static_cast<char>(below(random, 256));
        // A line feed would end the line inside a key or value. It is dropped without a
        // replacement, so the text can come out shorter than the length drawn.
        if (c != '\n')
            text.push_back(c);
    }
    return text;
}

// A file as a save would write it: placements and keys of the user's own, in table order, with
// LF-only line ends and leading whitespace now and then as a hand edit would leave them.
std::string validFile(Random& random)
{
    ref::Entries entries;
    // Between 0 and 11 placements, each with one name, tl and br entry. Coordinates run from -2000
    // to 1999.
    int placements = below(random, 12);
    for (int i = 0; i < placements; ++i) {
        entries.emplace_back("name", randomText(random, 20));
        entries.emplace_back("tl", pointText(Point{below(random, 4000) - 2000, below(random, 4000) - 2000}));
        entries.emplace_back("br", pointText(Point{below(random, 4000) - 2000, below(random, 4000) - 2000}));
    }
    for (int i = below(random, 5); i > 0; --i) {
        std::string key = randomText(random, 8);
        // A colon inside the key would move the place where the line divides into key and value,
        // so such a key is left out.
        if (key.find(':') == std::string::npos)
            entries.emplace_back(key, randomText(random, 30));
    }
    std::string text = ref::fileText(ref::inTableOrder(entries));
    // One file in four loses its carriage returns, including those inside keys and values, not
    // just the ones at line ends.
    if (below(random, 4) == 0) {
        std::string lfOnly;
        for (char c : text)
            if (c != '\r')
                lfOnly.push_back(c);
        text = lfOnly;
    }
    // One file in eight gets 1 to 4 copies of a single whitespace byte in front. This comes before
    // the byte-order mark is added, so that the mark stays the very first thing in the file.
    if (below(random, 8) == 0)
        text.insert(0,
                    std::string(static_cast<std::size_t>(below(random, 4) + 1), " \t\r\n"[below(random, 4)]));
    if (below(random, 8) == 0)
        text.insert(0, ref::byteOrderMark); // saved by an editor as "UTF-8 with BOM"
    return text;
}

// Makes one random change to the bytes in place. A change may have no effect, as when the two runs
// to be swapped overlap.
void mutate(Random& random, std::string& bytes, const std::string& other)
{
    // Picks a random position. With extra 0 it is the index of an existing byte, with 1 it may
    // also be the end, where an insertion is still valid: for 10 bytes, 0 to 9 or 0 to 10.
    auto at = [&](std::size_t extra) {
        return static_cast<std::size_t>(below(random, static_cast<int>(bytes.size() + extra)));
    };
    // An earlier cut may have left nothing. Most of the cases need an existing byte, so an empty
    // text gets the insertion of case 2.
    switch (bytes.empty() ? 2 : below(random, 9)) {
    case 0: // flip a bit
        bytes[at(0)] ^= static_cast<char>(1 << below(random, 8));
        break;
    case 1: // any byte
        bytes[at(0)] = static_cast<char>(below(random, 256));
        break;
    case 2: // a byte the reader cares about
        bytes.insert(at(1), 1, interesting[below(random, static_cast<int>(interesting.size()))]);
        break;
    case 3: { // cut a run out
        std::size_t from = at(0);
        // erase stops at the end of the text, so a run of up to 40 bytes may start near the end.
        // The substr calls below are cut short in the same way.
        bytes.erase(from, static_cast<std::size_t>(below(random, 40) + 1));
        break;
    }
    case 4: { // repeat a run
        std::size_t from = at(0);
        // substr makes a copy first, so the text can be inserted into itself.
        bytes.insert(at(1), bytes.substr(from, static_cast<std::size_t>(below(random, 60) + 1)));
        break;
    }
    case 5: // cut the end off
        // The new length is below the old one, so at least one byte goes and the text may become
        // empty.
        bytes.resize(at(0));
        break;
    case 6: { // splice in part of another valid file
        // A valid file with no placements and no keys of its own is empty and has no position to
        // pick.
        if (!other.empty()) {
            std::size_t from = static_cast<std::size_t>(below(random, static_cast<int>(other.size())));
            bytes.insert(at(1), other.substr(from, static_cast<std::size_t>(below(random, 80) + 1)));
        }
        break;
    }
    case 7: // a long run of one byte
        bytes.insert(at(1), static_cast<std::size_t>(below(random, 3000)),
                     interesting[below(random, static_cast<int>(interesting.size()))]);
        break;
    default: { // swap two lines' worth of bytes
        std::size_t a = at(0), b = at(0);
        std::size_t length = static_cast<std::size_t>(below(random, 20) + 1);
        // Both runs must lie inside the text and apart from each other. With a = 0, b = 5 and
        // length 10 they share bytes, and exchanging them byte by byte would not swap the two
        // runs.
        if (a + length <= bytes.size() && b + length <= bytes.size() && (a + length <= b || b + length <= a))
            for (std::size_t i = 0; i < length; ++i)
                std::swap(bytes[a + i], bytes[b + i]);
        break;
    }
    }
}

// A folder in memory where the machine has one: ten thousand flushed saves are about the reader,
// not about the disk.
struct MemoryFolder {
    // Stays empty when no folder could be made, which tells the test to use its temporary folder
    // on disk.
    std::string path;
    MemoryFolder()
    {
        std::string pattern = "/dev/shm/tarnwick-mutations-XXXXXX";
        // mkdtemp replaces the X characters in the pattern itself, so the pattern holds the real
        // name once the call succeeds.
        if (access("/dev/shm", W_OK) == 0 && mkdtemp(pattern.data()))
            path = pattern;
    }
    ~MemoryFolder()
    {
        if (path.empty())
            return;
        // These are the names the test writes, with the temporary file that a failed save could
        // leave. rmdir removes only an empty folder, so a new file name in the test has to be
        // added here.
        for (const char* name : {"/Tarnwick.cfg", "/resaved.cfg", "/resaved.cfg.tmp"})
            unlink((path + name).c_str());
        rmdir(path.c_str());
    }
};

TEST(HostileFiles, MutatedValidFilesLoadAsRead)
{
    const auto& options = reliabilityOptions();
    // One generator serves all trials, so a failing mutation is repeated by running with the same
    // seed from the first trial, not by starting at its number.
    Random random(options.seed);
    TempDir dir;
    MemoryFolder memory;
    const std::string folder = memory.path.empty() ? dir.path().string() : memory.path;
    const std::string file = folder + "/Tarnwick.cfg";
    const std::string resaved = folder + "/resaved.cfg";
    long unequalPlacementKeys = 0, roundTrips = 0, largest = 0, entriesLoaded = 0;
    for (int trial = 0; trial < options.mutations; ++trial) {
        std::string bytes = validFile(random);
        const std::string other = validFile(random);
        for (int n = below(random, 8) + 1; n > 0; --n)
            mutate(random, bytes, other);
        writeBytes(file, bytes);
        largest = std::max(largest, static_cast<long>(bytes.size()));

        SettingsTable table;
        // Loading has to succeed whatever the bytes are; odd content affects which entries come
        // out, not the result.
        ASSERT_TRUE(loadSettings(table, file)) << "mutation " << trial;
        // The reference reader works from the bytes in memory, apart from the code under test. Its
        // entries are put in table order because entries() lists the table that way.
        const ref::Entries expected = ref::inTableOrder(ref::readFile(bytes));
        ASSERT_EQ(expected, entries(table)) << "mutation " << trial << " read differently from the format";
        entriesLoaded += static_cast<long>(table.size());
        // Mutations can break the match between the three placement keys. That is counted for the
        // report and is no failure.
        if (table.count("name") != table.count("tl") || table.count("name") != table.count("br"))
            ++unequalPlacementKeys;

        // Whatever loaded saves; when the round-trip conditions hold it loads back the same.
        ASSERT_TRUE(saveSettings(table, resaved)) << "mutation " << trial;
        ASSERT_EQ(expectedFileText(table), readBytes(resaved)) << "mutation " << trial;
        // Not every loaded table can come back unchanged from a saved file, so only those that
        // meet the reference conditions are loaded again. The byte check above applies to the
        // others too.
        if (ref::survivesRoundTrip(expected)) {
            SettingsTable again;
            ASSERT_TRUE(loadSettings(again, resaved));
            ASSERT_EQ(expected, entries(again))
                << "mutation " << trial << " did not survive load, save, load";
            ++roundTrips;
        }
    }
    reportFigure(
        "valid files with 1 to 8 random mutations (bit flips, stray CR/LF/colon/space/0x1A/NUL, cuts, "
        "repeats, splices, truncation, a leading byte-order mark; up to " +
            std::to_string(largest) + " bytes)",
        options.mutations,
        "all loaded without a crash and exactly as the format reads (" + std::to_string(entriesLoaded) +
            " entries); " + std::to_string(unequalPlacementKeys) +
            " had unequal numbers of name/tl/br entries; " + std::to_string(roundTrips) +
            " met the round-trip conditions and loaded back unchanged after a save");
}

// What the loading process reports about itself: memory before the load and at its peak, the
// number of entries, and the total length of keys and values. Output that cannot be read leaves
// zeros.
struct LoadMeasure {
    long rssBeforeKib = 0;
    long peakKib = 0;
    unsigned long long entries = 0;
    unsigned long long bytes = 0;
};

LoadMeasure measureLoad(const std::string& file)
{
    // The load runs in a process of its own because a process's peak memory never goes down, and
    // earlier tests would hide what this load needed.
    WorkerResult result = runWorker({"load", file});
    EXPECT_EQ(0, result.exitStatus) << "the loading process failed: " << result.output;
    LoadMeasure measure;
    // The order of these four fields must match the order in which the worker prints them.
    std::istringstream(result.output) >> measure.rssBeforeKib >> measure.peakKib >> measure.entries >>
        measure.bytes;
    return measure;
}

// Writes `lines` lines of `makeLine(i)` without holding the file in memory; returns its size.
template <typename MakeLine>
unsigned long long writeLines(const std::string& file, long lines, MakeLine makeLine)
{
    std::FILE* out = std::fopen(file.c_str(), "wb");
    unsigned long long size = 0;
    std::string line;
    for (long i = 0; i < lines; ++i) {
        // makeLine supplies the line end as well, so the returned size includes it.
        line = makeLine(i);
        std::fwrite(line.data(), 1, line.size(), out);
        size += line.size();
    }
    std::fclose(out);
    return size;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool measuringMemory = false; // the sanitizers' shadow memory and quarantine swamp the figures
#else
constexpr bool measuringMemory = true;
#endif

double growthPerFileByte(const LoadMeasure& measure, unsigned long long fileSize)
{
    // Counts only the growth during the load, so the memory the process already had is not charged
    // to the file. Growth of 2048 KiB for a file of 1048576 bytes gives 2.0. The file must not be
    // empty.
    return static_cast<double>(measure.peakKib - measure.rssBeforeKib) * 1024.0 /
           static_cast<double>(fileSize);
}

std::string ratioText(double ratio)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", ratio);
    return text;
}

TEST(HostileFiles, OneEnormousLine)
{
    const auto& options = reliabilityOptions();
    TempDir dir;
    const std::string file = dir.file("Tarnwick.cfg");
    // The conversion comes before the multiplication, so a large number of megabytes does not
    // overflow int.
    const long long valueLength = static_cast<long long>(options.bigLineMegabytes) * 1024 * 1024;
    const std::string chunk(1 << 20, 'x');
    std::FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_NE(nullptr, out);
    std::fputs("name: ", out);
    // The value is written in pieces of 1 MiB, so the test never holds the whole line. The length
    // is a multiple of the piece, and the last one is written in full.
    for (long long left = valueLength; left > 0; left -= static_cast<long long>(chunk.size()))
        std::fwrite(chunk.data(), 1, static_cast<std::size_t>(std::min<long long>(left, chunk.size())), out);
    std::fputs("\r\n", out);
    std::fclose(out);
    // The 8 bytes are the 6 of "name: " and the 2 of the line end.
    const unsigned long long fileSize = static_cast<unsigned long long>(valueLength) + 8;

    LoadMeasure measure = measureLoad(file);
    EXPECT_EQ(1u, measure.entries);
    // Only the 4 bytes of "name" are added to the value; the colon, the space and the line end are
    // not part of an entry. A 1 MiB value makes a file of 1048584 bytes and a total of 1048580.
    EXPECT_EQ(static_cast<unsigned long long>(valueLength) + 4, measure.bytes) << "key and value lengths";
    double ratio = growthPerFileByte(measure, fileSize);
    if (measuringMemory) {
        EXPECT_LE(ratio, 4.0) << "peak memory grew by " << (measure.peakKib - measure.rssBeforeKib)
                              << " KiB for a file of " << fileSize / 1024 << " KiB";
    }
    reportFigure("one line of " + std::to_string(options.bigLineMegabytes) + " MiB", 1,
                 measuringMemory ? "loaded as one entry; peak memory grew by " + ratioText(ratio) +
                                       " bytes per file byte (limit 4)"
                                 : "loaded as one entry without a sanitizer report");
}

TEST(HostileFiles, MillionsOfEntriesInMemoryProportionalToTheFile)
{
    // The same shapes at a tenth of the size and at full size: the memory per file byte must stay
    // about the same, and small.
    const auto& options = reliabilityOptions();
    TempDir dir;
    struct Shape {
        const char* what;
        // A plain function pointer, which the lambdas below convert to because they capture
        // nothing.
        std::string (*line)(long);
    };
    const Shape shapes[] = {
        {"placements (name/tl/br)",
         [](long i) {
             static const char* keys[] = {"name: Window ", "tl: (", "br: ("};
             // Three lines in a row make one placement: i = 3, 4 and 5 give "name: Window 1", "tl:
             // (1,-17)" and "br: (1,-17)". The name line has no bracket to close, so it gets just
             // a line end.
             std::string line = keys[i % 3] + std::to_string(i / 3);
             return line + (i % 3 == 0 ? "\r\n" : ",-17)\r\n");
         }},
        {"distinct keys",
         [](long i) { return "key" + std::to_string(i) + ": value " + std::to_string(i) + "\r\n"; }},
    };
    for (const Shape& shape : shapes) {
        double ratios[2] = {};
        long sizes[2] = {options.manyEntries / 10, options.manyEntries};
        for (int n = 0; n < 2; ++n) {
            // Both sizes use the same name; opening it for writing discards the previous content.
            const std::string file = dir.file("many.cfg");
            unsigned long long fileSize = writeLines(file, sizes[n], shape.line);
            LoadMeasure measure = measureLoad(file);
            EXPECT_EQ(static_cast<unsigned long long>(sizes[n]), measure.entries) << shape.what;
            ratios[n] = growthPerFileByte(measure, fileSize);
            if (measuringMemory) {
                // The limit is higher than for the single long line because these lines are short,
                // and the fixed cost of an entry weighs more against its few bytes.
                EXPECT_LE(ratios[n], 12.0)
                    << shape.what << ", " << sizes[n] << " entries: peak memory grew by "
                    << (measure.peakKib - measure.rssBeforeKib) << " KiB for a file of " << fileSize / 1024
                    << " KiB";
            }
        }
        if (measuringMemory) {
            // Compares full size with a tenth of it: 4.00 bytes per file byte at the small size
            // allows up to 6.50 at the large one. Memory growing with the square of the entries
            // would raise the figure about tenfold.
            EXPECT_LE(ratios[1], ratios[0] * 1.5 + 0.5)
                << shape.what << ": memory per file byte rose from " << ratios[0] << " to " << ratios[1];
        }
        reportFigure(std::to_string(options.manyEntries) + " entries, " + shape.what, 1,
                     measuringMemory ? "all loaded; peak memory grew by " + ratioText(ratios[1]) +
                                           " bytes per file byte (" + ratioText(ratios[0]) + " at " +
                                           std::to_string(sizes[0]) + " entries; limit 12)"
                                     : "all loaded without a sanitizer report");
    }
}

} // namespace
} // namespace tarnwick::test

// Arbitrary bytes, taken two ways: as the settings file's bytes, and as a table of keys and values
// split at NUL bytes. The line reader must agree with a plain reading of the format wherever the
// chunks end, the line writer must write the exact lines whatever its buffer, and whatever the
// round-trip conditions allow must read back unchanged. Both tables are then read as placements
// (names, corners, and the lines that give their sets, marks and programs), written back and read
// again, which must give the same placements. All in memory: the file I/O around the line layer
// has tests of its own.
#include "fuzz_support.h"
#include "settings/settings_lines.h"
#include "settings/settings_table.h"
#include "stores/placement_store.h"
#include "stores/placement_table.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

using tarnwick::LookupFailure;
using tarnwick::SettingsTable;
using namespace tarnwick::fuzz;
namespace ref = tarnwick::reference;

namespace {

// Every key's count and positional reads, including the step past the key's last entry.
void checkPositionalReads(const SettingsTable& table, const ref::Entries& ordered)
{
    std::set<std::string> keys;
    for (const auto& entry : ordered)
        keys.insert(entry.first);
    std::size_t first = 0;
    for (const auto& key : keys) {
        while (ordered[first].first != key)
            ++first;
        std::size_t count = table.count(key);
        check(first + count <= ordered.size(), "count runs past the table");
        for (std::size_t i = 0; i < count; ++i)
            check(ordered[first + i].first == key, "count is larger than the entries of the key");
        check(first + count == ordered.size() || ordered[first + count].first != key,
              "count is smaller than the entries of the key");
        for (std::size_t i = 0; i <= count; ++i) {
            bool past = first + i == ordered.size();
            try {
                std::string value = table.valueAt(key, static_cast<std::int32_t>(i));
                check(!past, "a read past the table's end gave a value");
                check(value == ordered[first + i].second, "valueAt gave the wrong value");
            } catch (const LookupFailure& failure) {
                check(past, "a read within the table raised LookupFailure");
                check(failure.code == 0, "LookupFailure carries a code other than 0");
            }
        }
    }
}

// Takes the written bytes, and refuses the write numbered `refuseAt` (counted from 1; 0 takes all).
class Collected final : public tarnwick::SettingsBytesOut {
public:
    explicit Collected(std::size_t refuseAt) : refuseAt_(refuseAt) {}

    bool write(std::string_view bytes) override
    {
        check(!refused_, "the writer wrote on after a refused write");
        if (++writes_ == refuseAt_) {
            refused_ = true;
            return false;
        }
        bytes_.append(bytes);
        return true;
    }
    const std::string& bytes() const { return bytes_; }
    bool refused() const { return refused_; }

private:
    std::size_t refuseAt_;
    std::size_t writes_ = 0;
    bool refused_ = false;
    std::string bytes_;
};

// The file's bytes in pieces that end anywhere: inside a byte-order mark, between a CR and its LF,
// in the leading whitespace. The input read backwards gives the pieces' lengths, so that where
// they end does not hang on the bytes at the start.
void readInPieces(SettingsTable& table, std::string_view bytes)
{
    tarnwick::SettingsLineReader reader(table);
    for (std::size_t at = 0, k = 0; at < bytes.size(); ++k) {
        std::size_t length = 1 + static_cast<unsigned char>(bytes[bytes.size() - 1 - k]) % 16;
        std::size_t piece = std::min(length, bytes.size() - at);
        reader.feed(bytes.substr(at, piece));
        at += piece;
    }
    reader.finish();
}

// Writes the table through a small buffer (which the bytes pick, so that lines straddle and
// outgrow it) and through the full-size one, then reads the lines back.
void writeAndReread(const SettingsTable& table, const ref::Entries& ordered, std::string_view bytes)
{
    const std::string expected = ref::fileText(ordered);
    const std::size_t small = 1 + bytes.size() % 61;

    Collected whole(0);
    check(tarnwick::writeSettingsLines(table, whole), "the writer failed with the full buffer");
    check(whole.bytes() == expected, "the written bytes are not the entries' lines");
    Collected pieces(0);
    check(tarnwick::writeSettingsLines(table, pieces, small), "the writer failed with a small buffer");
    check(pieces.bytes() == expected, "a small buffer changed the written bytes");

    // A write refused part-way: what went out before it is the start of the lines, and the
    // writer says it failed.
    Collected refusing(1 + bytes.size() % 5);
    bool wrote = tarnwick::writeSettingsLines(table, refusing, small);
    check(wrote != refusing.refused(), "the writer's result does not say whether a write was refused");
    check(expected.compare(0, refusing.bytes().size(), refusing.bytes()) == 0,
          "the bytes before a refused write are not the start of the lines");

    SettingsTable again;
    tarnwick::SettingsLineReader reader(again);
    reader.feed(whole.bytes());
    reader.finish();
    if (ref::survivesRoundTrip(ordered))
        check(entriesOf(again) == ordered, "read, write, read changed the entries");
}

// A desk of blanks is every set, as is none: the file holds no line for either.
std::string deskText(const tarnwick::Placement& placement)
{
    const std::string& text = placement.desk.text;
    return std::all_of(text.begin(), text.end(), tarnwick::isSettingsSpace) ? std::string() : text;
}

bool samePlacements(const tarnwick::PlacementStore& a, const tarnwick::PlacementStore& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const tarnwick::Placement &x = a[i], &y = b[i];
        if (x.name != y.name || x.rect.left != y.rect.left || x.rect.top != y.rect.top ||
            x.rect.right != y.rect.right || x.rect.bottom != y.rect.bottom || deskText(x) != deskText(y) ||
            x.maximized != y.maximized || x.program != y.program)
            return false;
    }
    return true;
}

// Whatever the table holds, the placements read from it are written and read back as they were,
// and writing them again gives the same entries.
void checkPlacementsRoundTrip(const SettingsTable& table)
{
    tarnwick::PlacementStore read;
    tarnwick::readPlacements(table, read);
    SettingsTable written = table;
    tarnwick::writePlacements(written, read);
    tarnwick::PlacementStore again;
    tarnwick::readPlacements(written, again);
    check(samePlacements(read, again), "placements written and read back are not the placements read");
    SettingsTable rewritten = written;
    tarnwick::writePlacements(rewritten, again);
    check(entriesOf(rewritten) == entriesOf(written), "placements written twice give other entries");
}

ref::Entries splitAtNul(std::string_view bytes)
{
    ref::Entries entries;
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t nul; (nul = bytes.find('\0', start)) != std::string_view::npos; start = nul + 1)
        fields.emplace_back(bytes.substr(start, nul - start));
    fields.emplace_back(bytes.substr(start));
    for (std::size_t i = 0; i + 1 < fields.size(); i += 2)
        entries.emplace_back(fields[i], fields[i + 1]);
    return entries;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // The whole input in one piece, as a file shorter than a read chunk arrives.
    SettingsTable loaded;
    tarnwick::SettingsLineReader reader(loaded);
    reader.feed(bytes);
    reader.finish();
    ref::Entries expected = ref::inTableOrder(ref::readFile(bytes));
    check(loaded.size() == expected.size(), "the reader added a different number of entries");
    check(entriesOf(loaded) == expected, "the reader differs from the plain reading of the file");
    SettingsTable inPieces;
    readInPieces(inPieces, bytes);
    check(entriesOf(inPieces) == expected, "where the pieces end changed what was read");
    checkPositionalReads(loaded, expected);
    writeAndReread(loaded, expected, bytes);
    checkPlacementsRoundTrip(loaded);

    SettingsTable built;
    ref::Entries added = splitAtNul(bytes);
    for (const auto& [key, value] : added)
        built.add(key, value);
    ref::Entries ordered = ref::inTableOrder(added);
    check(entriesOf(built) == ordered, "the table is not in table order");
    writeAndReread(built, ordered, bytes);
    checkPlacementsRoundTrip(built);
    return 0;
}

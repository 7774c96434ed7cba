// Arbitrary bytes, read two ways: as a settings file, and as a table of keys and values split at
// NUL bytes. The reader must agree with a plain reading of the format, the writer must write the
// exact lines, and whatever the round-trip conditions allow must load back unchanged.
#include "fuzz_support.h"
#include "settings/settings_file.h"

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

void saveAndReload(const SettingsTable& table, const ref::Entries& ordered, const std::string& file)
{
    check(tarnwick::saveSettings(table, file).ok, "saving to the scratch folder failed");
    check(readWhole(file) == ref::fileText(ordered), "the saved bytes are not the entries' lines");
    SettingsTable again;
    check(tarnwick::loadSettings(again, file).ok, "the saved file does not open");
    if (ref::survivesRoundTrip(ordered))
        check(entriesOf(again) == ordered, "load, save, load changed the entries");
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
    const std::string file = scratchFolder() + "/Tarnwick.cfg";

    writeWhole(file, bytes);
    SettingsTable loaded;
    check(tarnwick::loadSettings(loaded, file).ok, "an existing file does not open");
    ref::Entries expected = ref::inTableOrder(ref::readFile(bytes));
    check(loaded.size() == expected.size(), "the load added a different number of entries");
    check(entriesOf(loaded) == expected, "the load differs from the plain reading of the file");
    checkPositionalReads(loaded, expected);
    saveAndReload(loaded, expected, file);

    SettingsTable built;
    ref::Entries added = splitAtNul(bytes);
    for (const auto& [key, value] : added)
        built.add(key, value);
    ref::Entries ordered = ref::inTableOrder(added);
    check(entriesOf(built) == ordered, "the table is not in table order");
    saveAndReload(built, ordered, file);
    return 0;
}

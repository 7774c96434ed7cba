/*
 * Makes the input of the settings benchmarks: lists of key and value pairs drawn from seeded
 * generators, turned into settings bytes, INI bytes or a filled table, and written to files in one
 * temporary folder. generateEntries picks one of two builders, and the three converters work from
 * the same list, so both file forms and the table hold matching entries. placementTable fills a
 * table straight from a generator of its own. The folder is made when a path is first asked for
 * and lasts as long as the process.
 */
#include "bench_data.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>

namespace tarnwick::bench {

namespace {

// A fixed seed: every run measures the same files.
using Random = std::mt19937_64;

// Each call draws once to choose the case, and a second time only for an ordinary position. Of a
// hundred rolls, 0 gives the lowest value, 1 the highest, and the other 98 a position from -1920
// to 3840. Adding or dropping a draw shifts everything generated after it.
std::int32_t coordinate(Random& random)
{
    // Mostly on a few screens, now and then a window parked far off or at the extremes.
    std::uniform_int_distribution<std::int32_t> screen(-1920, 3840);
    std::uniform_int_distribution<int> rare(0, 99);
    int roll = rare(random);
    if (roll == 0)
        return INT32_MIN;
    if (roll == 1)
        return INT32_MAX;
    return screen(random);
}

// The index keeps titles apart even when the same document and program are drawn again, as in
// "notes 7 - Mail" and "notes 8 - Mail".
std::string windowTitle(Random& random, std::size_t index)
{
    static const char* const documents[] = {"Untitled",   "report.txt", "Budget 2024.xlsx", "notes",
                                            "Inbox (12)", "main.cpp",   "Downloads",        "Settings"};
    static const char* const programs[] = {"Notepad", "Editor", "Mail", "Explorer", "Terminal", "Viewer"};
    std::uniform_int_distribution<std::size_t> document(0, std::size(documents) - 1);
    std::uniform_int_distribution<std::size_t> program(0, std::size(programs) - 1);
    std::string title = documents[document(random)];
    title += ' ';
    title += std::to_string(index);
    title += " - ";
    title += programs[program(random)];
    return title;
}

std::string randomBytes(Random& random, std::size_t minimum, std::size_t maximum, bool isKey)
{
    std::uniform_int_distribution<std::size_t> length(minimum, maximum);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(length(random), '\0');
    for (char& c : bytes) {
        int b;
        // A byte that would break the line format is drawn again rather than replaced, so the
        // permitted bytes stay equally likely. Values may hold ':' and a carriage return, keys may
        // not.
        do
            b = byte(random);
        while (b == '\n' || (isKey && (b == ':' || b == '\r')));
        c = static_cast<char>(b);
    }
    return bytes;
}

Entries placementEntries(std::size_t count)
{
    Random random(20240601);
    // The three keys in table order; when count is not a multiple of three, "tl" gets fewer.
    const std::size_t placements = (count + 2) / 3;
    std::vector<std::string> br, name, tl;
    for (std::size_t i = 0; i < placements; ++i) {
        // Braces evaluate their parts from left to right, so x is drawn before y on every
        // compiler; the arguments of a function call would have no such order.
        Point topLeft{coordinate(random), coordinate(random)};
        Point bottomRight{coordinate(random), coordinate(random)};
        tl.push_back(pointText(topLeft));
        br.push_back(pointText(bottomRight));
        name.push_back(windowTitle(random, i));
    }
    Entries entries;
    entries.reserve(count);
    // The lists are joined key by key and cut at count: 1000 entries come from 334 placements,
    // giving 334 "br", 334 "name" and 332 "tl".
    for (const auto* values : {&br, &name, &tl})
        for (const auto& value : *values)
            if (entries.size() < count)
                entries.emplace_back(values == &br ? "br" : values == &name ? "name" : "tl", value);
    return entries;
}

Entries randomEntries(std::size_t count)
{
    Random random(19700101);
    // The entries pass through a table so that they come back in its order, not in the order
    // drawn.
    SettingsTable table;
    for (std::size_t i = 0; i < count; ++i) {
        std::string key = randomBytes(random, 1, 16, true);
        // The reader skips whitespace at the very start of the file, so no key may begin with it.
        if (static_cast<unsigned char>(key[0]) <= ' ')
            key[0] = 'k';
        std::string value = randomBytes(random, 0, 48, false);
        // The reader drops spaces after the colon.
        if (!value.empty() && value[0] == ' ')
            value[0] = 'v';
        table.add(key, value);
    }
    Entries entries;
    entries.reserve(count);
    for (const auto& [key, value] : table)
        entries.emplace_back(key, value);
    return entries;
}

struct DataFolder {
    std::string path;
    DataFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-bench-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's, so the path is copied only after it
        // succeeds.
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a folder for the benchmark files");
        path = pattern;
    }
    ~DataFolder()
    {
        // The error code form keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

} // namespace

const char* shapeName(Shape shape)
{
    return shape == Shape::placement ? "placement" : "random";
}

Entries generateEntries(Shape shape, std::size_t count)
{
    return shape == Shape::placement ? placementEntries(count) : randomEntries(count);
}

std::string settingsBytes(const Entries& entries)
{
    std::string bytes;
    for (const auto& [key, value] : entries)
        bytes.append(key).append(": ").append(value).append("\r\n");
    return bytes;
}

std::string iniBytes(const Entries& entries)
{
    std::string bytes;
    for (const auto& [key, value] : entries)
        bytes.append(key).append("=").append(value).append("\n");
    return bytes;
}

SettingsTable tableOf(const Entries& entries)
{
    SettingsTable table;
    for (const auto& [key, value] : entries)
        table.add(key, value);
    return table;
}

SettingsTable placementTable(std::size_t count)
{
    Random random(42);
    SettingsTable table;
    // Other keys in every gap of the table order: before "br", between "br" and "name", between
    // "name" and "tl", and after "tl".
    const char* const others[] = {"accent", "autostart", "hotkey", "opacity", "version", "zoom"};
    // The six keys take turns: for 1000 placements there are 334 values, 56 for each of the first
    // four keys and 55 for the last two.
    for (std::size_t i = 0; i < count / 3 + 1; ++i)
        table.add(others[i % std::size(others)], std::to_string(i));
    for (std::size_t i = 0; i < count; ++i) {
        table.add("name", windowTitle(random, i));
        table.addPoint("tl", Point{coordinate(random), coordinate(random)});
        table.addPoint("br", Point{coordinate(random), coordinate(random)});
    }
    return table;
}

const std::string& dataFolder()
{
    static DataFolder folder;
    return folder.path;
}

std::string dataFile(const std::string& name)
{
    return dataFolder() + "/" + name;
}

void writeFile(const std::string& fileName, const std::string& bytes)
{
    std::FILE* file = std::fopen(fileName.c_str(), "wb");
    if (!file)
        throw std::runtime_error("cannot write " + fileName);
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first so that the file is closed even after a short write, and its result
    // counts because buffered bytes may fail only then.
    written = std::fclose(file) == 0 && written;
    if (!written)
        throw std::runtime_error("cannot write " + fileName);
}

std::size_t fileSize(const std::string& fileName)
{
    std::error_code error;
    auto size = std::filesystem::file_size(fileName, error);
    // A file that cannot be measured counts as 0 bytes, the same as an empty one.
    return error ? 0 : static_cast<std::size_t>(size);
}

} // namespace tarnwick::bench

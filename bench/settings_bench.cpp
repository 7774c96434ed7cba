// What loading, saving and reading the settings cost, each beside a baseline measured in the same
// run: the C library reading the same lines, an INI parser filling the same table, and one plain
// write of the same bytes.
#include "bench_data.h"
#include "checking_reporter.h"
#include "settings/settings_file.h"
#include "settings/settings_table.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <ini.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tarnwick::bench {

namespace {

using benchmark::State;

// One generated file set, made on first use and kept for every run of every benchmark.
struct Files {
    std::size_t entries = 0;
    std::size_t bytes = 0;
    std::string settings; // our format
    std::string ini;      // the same entries for the INI reader (placement shape only)
    SettingsTable table;  // what a save writes
};

const Files& files(Shape shape, std::size_t count)
{
    static std::map<std::pair<Shape, std::size_t>, Files> made;
    auto [at, fresh] = made.try_emplace({shape, count});
    Files& set = at->second;
    if (fresh) {
        Entries entries = generateEntries(shape, count);
        const std::string stem = std::string(shapeName(shape)) + "-" + std::to_string(count);
        const std::string bytes = settingsBytes(entries);
        set.entries = entries.size();
        set.bytes = bytes.size();
        set.settings = dataFile(stem + ".cfg");
        writeFile(set.settings, bytes);
        if (shape == Shape::placement) {
            set.ini = dataFile(stem + ".ini");
            writeFile(set.ini, iniBytes(entries));
        }
        set.table = tableOf(entries);
    }
    return set;
}

void account(State& state, const Files& set)
{
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * set.entries));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * set.bytes));
}

void load(State& state, Shape shape, std::size_t count)
{
    const Files& set = files(shape, count);
    for (auto _ : state) {
        SettingsTable table;
        if (!loadSettings(table, set.settings) || table.size() != set.entries) {
            state.SkipWithError("the load did not give back every entry");
            break;
        }
        benchmark::DoNotOptimize(table);
    }
    account(state, set);
}

// The floor for reading: every line into a string of its own, nothing looked at.
void readFloor(State& state, Shape shape, std::size_t count)
{
    const Files& set = files(shape, count);
    for (auto _ : state) {
        std::FILE* file = std::fopen(set.settings.c_str(), "rb");
        if (!file) {
            state.SkipWithError("cannot open the file");
            break;
        }
        std::vector<std::string> lines;
        char* line = nullptr;
        std::size_t capacity = 0;
        for (ssize_t length; (length = getline(&line, &capacity, file)) > 0;)
            lines.emplace_back(line, static_cast<std::size_t>(length));
        std::free(line);
        std::fclose(file);
        if (lines.size() != set.entries) {
            state.SkipWithError("the file did not hold one line per entry");
            break;
        }
        benchmark::DoNotOptimize(lines);
    }
    account(state, set);
}

int addIniEntry(void* table, const char* /*section*/, const char* key, const char* value)
{
    static_cast<SettingsTable*>(table)->add(key, value);
    return 1;
}

// The peer: an INI parser whose callback fills the same kind of table.
void iniLoad(State& state, Shape shape, std::size_t count)
{
    const Files& set = files(shape, count);
    for (auto _ : state) {
        SettingsTable table;
        if (ini_parse(set.ini.c_str(), addIniEntry, &table) != 0 || table.size() != set.entries) {
            state.SkipWithError("the INI parser did not give back every entry");
            break;
        }
        benchmark::DoNotOptimize(table);
    }
    account(state, set);
}

std::string saveTarget(Shape shape, std::size_t count, const char* what)
{
    return dataFile(std::string(what) + "-" + shapeName(shape) + "-" + std::to_string(count) + ".cfg");
}

void save(State& state, Shape shape, std::size_t count)
{
    const Files& set = files(shape, count);
    const std::string target = saveTarget(shape, count, "save");
    for (auto _ : state) {
        if (!saveSettings(set.table, target)) {
            state.SkipWithError("the save failed");
            break;
        }
    }
    if (fileSize(target) != set.bytes)
        state.SkipWithError("the saved file does not hold every entry");
    account(state, set);
}

bool writeAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// The floor for saving: the finished bytes in one write, flushed to disk, renamed over the file.
void saveFloor(State& state, Shape shape, std::size_t count)
{
    const Files& set = files(shape, count);
    const std::string target = saveTarget(shape, count, "floor");
    const std::string temporary = target + ".tmp";
    std::string bytes;
    for (const auto& [key, value] : set.table)
        bytes.append(key).append(": ").append(value).append("\r\n");
    for (auto _ : state) {
        int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        bool written = fd >= 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
        written = fd >= 0 && ::close(fd) == 0 && written;
        if (!written || std::rename(temporary.c_str(), target.c_str()) != 0) {
            state.SkipWithError("the plain write failed");
            break;
        }
    }
    account(state, set);
}

// The reads of the placement load: index 0..n-1 of "tl", "br" and "name", in its order.
void placementReads(State& state, std::size_t count)
{
    static std::map<std::size_t, SettingsTable> made;
    auto [at, fresh] = made.try_emplace(count);
    if (fresh)
        at->second = placementTable(count);
    const SettingsTable& table = at->second;
    const auto n = static_cast<std::int32_t>(count);
    std::string lastName;
    for (auto _ : state) {
        for (std::int32_t i = 0; i < n; ++i) {
            Point tl, br;
            std::string name;
            table.getPoint("tl", i, tl);
            table.getPoint("br", i, br);
            table.getText("name", i, name);
            benchmark::DoNotOptimize(tl);
            benchmark::DoNotOptimize(br);
            benchmark::DoNotOptimize(name);
            if (i == n - 1)
                lastName = std::move(name);
        }
    }
    std::string expected;
    if (state.iterations() > 0 && lastName != table.getText("name", n - 1, expected))
        state.SkipWithError("the last name read is not the last name stored");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}

struct PointCase {
    const char* name;
    const char* text;
    bool valid;
    Point expected;
};

const PointCase pointCases[] = {
    {"valid/plain", "(10,-20)", true, {10, -20}},
    {"valid/extremes", "(-2147483648,2147483647)", true, {INT32_MIN, INT32_MAX}},
    {"valid/spaced", " ( 10 , -20 ) ", true, {10, -20}},
    {"invalid/text", "garbage", false, {}},
    {"invalid/overflow", "(99999999999,0)", false, {}},
    {"invalid/unclosed", "(10,-20", false, {}},
};

SettingsTable oneValue(const char* text)
{
    SettingsTable table;
    table.add("tl", text);
    return table;
}

void getPoint(State& state, const PointCase& test)
{
    const SettingsTable table = oneValue(test.text);
    const Point untouched{12345, -12345};
    Point point = untouched;
    table.getPoint("tl", 0, point);
    if (point != (test.valid ? test.expected : untouched)) {
        state.SkipWithError("getPoint read the wrong point");
        return;
    }
    for (auto _ : state) {
        Point target = untouched;
        benchmark::DoNotOptimize(table.getPoint("tl", 0, target));
    }
}

// The same entry through getText: the cost of finding and copying the value, without the parse.
void getText(State& state, const PointCase& test)
{
    const SettingsTable table = oneValue(test.text);
    for (auto _ : state) {
        std::string target;
        benchmark::DoNotOptimize(table.getText("tl", 0, target));
    }
}

void registerAll()
{
    const std::size_t fileSizes[] = {1000, 100000, 1000000};
    for (Shape shape : {Shape::placement, Shape::random}) {
        for (std::size_t count : fileSizes) {
            const std::string suffix = std::string("/") + shapeName(shape) + "/" + std::to_string(count);
            benchmark::RegisterBenchmark(("load" + suffix).c_str(), load, shape, count)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("readFloor" + suffix).c_str(), readFloor, shape, count)
                ->Unit(benchmark::kMicrosecond);
            if (shape == Shape::placement)
                benchmark::RegisterBenchmark(("inih" + suffix).c_str(), iniLoad, shape, count)
                    ->Unit(benchmark::kMicrosecond);
            // Saves wait for the disk: wall time is what the user waits.
            benchmark::RegisterBenchmark(("save" + suffix).c_str(), save, shape, count)
                ->Unit(benchmark::kMicrosecond)
                ->UseRealTime();
            benchmark::RegisterBenchmark(("saveFloor" + suffix).c_str(), saveFloor, shape, count)
                ->Unit(benchmark::kMicrosecond)
                ->UseRealTime();
        }
    }
    for (std::size_t count : {1000, 10000, 100000})
        benchmark::RegisterBenchmark(("placementReads/" + std::to_string(count)).c_str(), placementReads,
                                     count)
            ->Unit(benchmark::kMicrosecond);
    for (const PointCase& test : pointCases) {
        benchmark::RegisterBenchmark((std::string("getPoint/") + test.name).c_str(), getPoint, test);
        benchmark::RegisterBenchmark((std::string("getText/") + test.name).c_str(), getText, test);
    }
}

} // namespace

} // namespace tarnwick::bench

// --smoke runs the smallest size of every benchmark briefly: it shows that each one still runs and
// passes its own checks, and measures nothing worth keeping.
int main(int argc, char** argv)
{
    tarnwick::bench::registerAll();
    // Timed in wall time, the saves carry a "/real_time" suffix.
    return tarnwick::bench::runBenchmarks(
        argc, argv,
        {"--benchmark_filter=(/1000(/real_time)?$|^getPoint/|^getText/)", "--benchmark_min_time=0.01"});
}

// What apply on open costs per window event, the title read aside: the watch of new windows while
// they settle, the question whether the window was put back before, the look-up of its title in
// the store, and remembering it.
// Measured beside baselines in the same run: the same events with the title looked up by the walk
// over every placement (what the double click does), and the same path with only 10 placements.
#include "app/placed_windows.h"
#include "app/settling_watch.h"
#include "checking_reporter.h"
#include "stores/placement_index.h"
#include "stores/placement_store.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick::bench {

namespace {

using benchmark::State;

constexpr std::size_t eventCount = 10000;
constexpr std::size_t eventsPerWindow = 5;  // created, shown, then renamed three times
constexpr std::uintptr_t liveWindows = 100; // the older windows have closed

struct Event {
    std::uintptr_t window;
    bool created;
    std::string title;
};

struct Named {
    std::string name;
};

struct Desk {
    std::vector<Named> placements; // the same names, for the walk
    PlacementStore store;
    std::vector<Event> events;
    std::size_t expectedPlaced = 0;
};

// One placement in ten is a name with "*" that no event's title fits: each is tried, as far as its
// cheap first test, for every title that no exact name finds.
constexpr std::size_t patternEvery = 10;

// Titles as programs make them: a document's name and the program's, of many lengths.
std::string placementTitle(std::size_t i)
{
    static const char* const programs[] = {"Editor", "Mail", "Spreadsheet", "Terminal", "Notes"};
    return "Report " + std::to_string(i) + ".txt - " + programs[i % 5];
}

std::string patternName(std::size_t i)
{
    return "Archive " + std::to_string(i) + " * - Viewer";
}

std::string browserTitle(std::size_t i)
{
    return "Results for " + std::string(i % 17, 'q') + std::to_string(i) + " - Browser";
}

// Every fourth window opens titled like a placement; the others are browser windows whose title
// changes with every event and names nothing.
Desk makeDesk(std::size_t placementCount)
{
    Desk desk;
    std::vector<std::size_t> exact; // the placements that are titles
    for (std::size_t i = 0; i < placementCount; ++i) {
        const bool pattern = i % patternEvery == patternEvery - 1;
        desk.placements.push_back({pattern ? patternName(i) : placementTitle(i)});
        desk.store.add({desk.placements.back().name, {}});
        if (!pattern)
            exact.push_back(i);
    }
    for (std::size_t i = 0; i < eventCount; ++i) {
        std::uintptr_t window = 1 + i / eventsPerWindow;
        bool stored = window % 4 == 0;
        std::string title = stored ? placementTitle(exact[window % exact.size()]) : browserTitle(i);
        desk.events.push_back({window, i % eventsPerWindow == 0, std::move(title)});
        if (stored && i % eventsPerWindow == 0)
            ++desk.expectedPlaced;
    }
    return desk;
}

const Desk& desk(std::size_t placementCount)
{
    static const Desk few = makeDesk(10);
    static const Desk many = makeDesk(1000);
    return placementCount == 10 ? few : many;
}

// The newest window so far; the set of windows put back asks about the others.
std::uintptr_t newestWindow = 0;

bool isAlive(void* window)
{
    return reinterpret_cast<std::uintptr_t>(window) + liveWindows > newestWindow;
}

const std::size_t* walkFor(const std::vector<Named>& placements, const std::string& title, std::size_t& at)
{
    const std::string name = placementName(title);
    auto found =
        std::find_if(placements.begin(), placements.end(), [&](const Named& p) { return p.name == name; });
    at = static_cast<std::size_t>(found - placements.begin());
    return found == placements.end() ? nullptr : &at;
}

// The per-event path of the program, with the title found by the store (its index of exact names,
// then its patterns) or by the plain walk over every name.
template <bool byIndex> void events(State& state, std::size_t placementCount)
{
    const Desk& set = desk(placementCount);
    std::size_t placed = 0;
    for (auto _ : state) {
        PlacedWindows windows;
        SettlingWatch watch;
        placed = 0;
        for (const Event& event : set.events) {
            newestWindow = event.window;
            void* window = reinterpret_cast<void*>(event.window);
            // A new window is watched while it settles; the watch's bound keeps the look-up short.
            // The window's number stands for the time: the windows that are gone leave the watch.
            if (event.created) {
                forgetPlaced(windows, window);
                if (!startWatching(watch, window, event.window))
                    dropSettled(watch, event.window, isAlive);
            }
            benchmark::DoNotOptimize(watchedWindow(watch, window));
            if (wasPlaced(windows, window, isAlive))
                continue;
            std::size_t walked = 0;
            const std::optional<std::size_t> found = byIndex ? set.store.find(event.title) : std::nullopt;
            const std::size_t* position =
                byIndex ? (found ? &*found : nullptr) : walkFor(set.placements, event.title, walked);
            if (!position)
                continue;
            benchmark::DoNotOptimize(*position);
            rememberPlaced(windows, window);
            ++placed;
        }
        benchmark::DoNotOptimize(windows);
    }
    if (placed != set.expectedPlaced)
        state.SkipWithError("not every window titled like a placement was put back exactly once");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * set.events.size()));
}

void registerAll()
{
    benchmark::RegisterBenchmark("applyOnOpen/index/1000", events<true>, 1000)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("applyOnOpen/index/10", events<true>, 10)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("applyOnOpen/walk/1000", events<false>, 1000)->Unit(benchmark::kMicrosecond);
}

} // namespace

} // namespace tarnwick::bench

// --smoke runs every benchmark briefly: it shows that each one still runs and passes its own
// check, and measures nothing worth keeping.
int main(int argc, char** argv)
{
    tarnwick::bench::registerAll();
    return tarnwick::bench::runBenchmarks(argc, argv, {"--benchmark_min_time=0.01"});
}

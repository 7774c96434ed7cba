// What Store all and Apply all cost beside the Win32 calls: for 500 windows against 1,000
// placements, each window's title looked up, the windows of one title paired with the placements
// of its name, and (Store all) the placements replaced and added.
// Measured beside baselines in the same run: Apply all as it was before windows were paired (the
// look-up alone), and the same desk in a file of 10,000 placements, which the pairing must not
// feel (it works per name). The worst desk, 500 windows of one title against 1,000 placements of
// that name, is measured against the budget of the action itself: under 0.5 s of CPU.
#include "checking_reporter.h"
#include "stores/placement_pairing.h"
#include "stores/placement_store.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick::bench {

namespace {

using benchmark::State;

constexpr std::size_t windowCount = 500;

struct DeskWindow {
    std::string title;
    PlacementRect rect;
};

struct Desk {
    PlacementStore store;
    std::vector<DeskWindow> windows;
};

PlacementRect rectAt(std::size_t i)
{
    const long x = static_cast<long>(i % 40) * 30, y = static_cast<long>(i / 40 % 30) * 25;
    return {x, y, x + 640, y + 480};
}

// Titles as programs make them: half the windows have a placement of a title of their own, a
// fifth are documents of a program opened two to five times (one name per program, four
// placements each), the rest have none.
std::string documentTitle(std::size_t i)
{
    return "Report " + std::to_string(i) + ".txt - Editor";
}

std::string programTitle(std::size_t i)
{
    return "Untitled - Program " + std::to_string(i);
}

Desk makeDesk(std::size_t placementCount, bool oneTitle)
{
    Desk desk;
    for (std::size_t i = 0; i < placementCount; ++i) {
        std::string name = oneTitle ? programTitle(0) : i % 5 == 0 ? programTitle(i / 20) : documentTitle(i);
        desk.store.add({std::move(name), rectAt(i)});
    }
    for (std::size_t i = 0; i < windowCount; ++i) {
        std::string title;
        if (oneTitle || i % 5 == 0)
            title = programTitle(oneTitle ? 0 : i / 5 % 25);
        else if (i % 2 == 0)
            title = documentTitle(i * 2 + 1);
        else
            title = "Results " + std::to_string(i) + " - Browser";
        desk.windows.push_back({std::move(title), rectAt(i * 7)});
    }
    return desk;
}

const Desk& desk(std::size_t placementCount, bool oneTitle)
{
    static const Desk usual = makeDesk(1000, false);
    static const Desk large = makeDesk(10000, false);
    static const Desk single = makeDesk(1000, true);
    return oneTitle ? single : placementCount == 1000 ? usual : large;
}

// Apply all's pass: each title looked up, then (paired) the windows of one title paired with the
// placements of its name. Returns how many windows have a placement.
template <bool paired> std::size_t applyAllPass(const Desk& set)
{
    std::vector<std::size_t> found;
    std::vector<NamedWindow> named;
    for (const DeskWindow& window : set.windows) {
        const std::optional<std::size_t> position = set.store.find(window.title);
        if (!position)
            continue;
        found.push_back(*position);
        if (paired)
            named.push_back({set.store[*position].name, window.rect});
    }
    if (paired) {
        const std::vector<std::size_t> seats = pairWithPlacements(set.store, named, tarnwick::MonitorSet{});
        for (std::size_t i = 0; i < seats.size(); ++i)
            benchmark::DoNotOptimize(seats[i] == unpaired ? found[i] : seats[i]);
    }
    benchmark::DoNotOptimize(found.data());
    return found.size();
}

template <bool paired> void applyAll(State& state, std::size_t placementCount, bool oneTitle)
{
    const Desk& set = desk(placementCount, oneTitle);
    std::size_t placed = 0;
    for (auto _ : state)
        placed = applyAllPass<paired>(set);
    if (placed == 0 || placed == set.windows.size() * 2)
        state.SkipWithError("the desk has no window with a placement");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * set.windows.size()));
}

// Store all's pass with Yes: each window's name looked up, the windows of a stored name paired
// with its placements and replaced in place, the others added.
void storeAll(State& state, std::size_t placementCount, bool oneTitle)
{
    const Desk& set = desk(placementCount, oneTitle);
    std::size_t replaced = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PlacementStore store = set.store;
        state.ResumeTiming();
        std::vector<NamedWindow> named;
        named.reserve(set.windows.size());
        for (const DeskWindow& window : set.windows)
            named.push_back({placementName(window.title), window.rect});
        const std::vector<std::size_t> seats = pairWithPlacements(store, named, tarnwick::MonitorSet{});
        replaced = 0;
        for (std::size_t i = 0; i < named.size(); ++i) {
            if (seats[i] != unpaired) {
                store.setRect(seats[i], named[i].rect);
                ++replaced;
            } else {
                store.add({named[i].name, named[i].rect});
            }
        }
        benchmark::DoNotOptimize(store.size());
    }
    if (replaced == 0)
        state.SkipWithError("Store all replaced no placement");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * set.windows.size()));
}

void registerAll()
{
    benchmark::RegisterBenchmark("applyAll/paired/1000", applyAll<true>, 1000, false)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("applyAll/firstOnly/1000", applyAll<false>, 1000, false)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("applyAll/paired/10000", applyAll<true>, 10000, false)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("applyAll/oneTitle/1000", applyAll<true>, 1000, true)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("storeAll/1000", storeAll, 1000, false)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("storeAll/10000", storeAll, 10000, false)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("storeAll/oneTitle/1000", storeAll, 1000, true)
        ->Unit(benchmark::kMicrosecond);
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

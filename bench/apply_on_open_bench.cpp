// What apply on open costs per window event, the title and program read aside: the watch of new
// windows while they settle, the question whether the window was put back before, the look-up of
// its title in the store (on the monitors present, for the window's program), and remembering it.
// Measured beside baselines in the same run: the same events with the placement found by the walk
// over every placement applying the same rules (what the double click does), and the same path
// with only 10 placements.
#include "app/placed_windows.h"
#include "app/settling_watch.h"
#include "checking_reporter.h"
#include "stores/desk_find.h"
#include "stores/placement_index.h"
#include "stores/placement_store.h"
#include "stores/program_name.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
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
    std::string program;
};

struct Desk {
    std::vector<Placement> placements; // the same, for the walk
    PlacementStore store;
    MonitorSet current;
    std::vector<Event> events;
    std::size_t expectedPlaced = 0;
    const char* fault = nullptr; // what is wrong with the desk, if anything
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

// The programs of the placements that name one, and of the windows: one of these, in other
// letters now and then, or one that no placement names.
const char* const placementPrograms[] = {"editor.exe", "mail.exe", "sheet.exe", "term.exe"};
const char* const windowPrograms[] = {"editor.exe", "MAIL.EXE", "sheet.exe", "term.exe", "viewer.exe"};

const MonitorSet& laptop()
{
    static const MonitorSet set = makeMonitorSet({{0, 0, 1920, 1080}}, 0);
    return set;
}

// Of the placements whose name is the title's, whose program fits the window's and whose set is
// present, the first of the current set, else of every set; of each, the window's own program's
// before one for any program. Names only are compared, as no title fits a pattern.
std::optional<std::size_t> walkFor(const std::vector<Placement>& placements, const std::string& title,
                                   const MonitorSet& current, std::string_view program)
{
    const std::string name = placementName(title);
    std::optional<std::size_t> best;
    int bestRank = 0;
    for (std::size_t i = 0; i < placements.size(); ++i) {
        const Placement& p = placements[i];
        if (p.name != name || !fitsProgram(p, program))
            continue;
        const DeskMatch desk = matchDesk(p.desk, current);
        if (desk == DeskMatch::other)
            continue;
        const int rank =
            (desk == DeskMatch::every ? 2 : 0) + (program.empty() || sameProgram(p.program, program) ? 0 : 1);
        if (!best || rank < bestRank) {
            best = i;
            bestRank = rank;
            if (rank == 0)
                break;
        }
    }
    return best;
}

// Each exact name stands twice in a row, once for one program and once for any program; the
// placements are stored on three monitor sets and for every set in turn, the laptop's being the
// one present. Every fourth window opens titled like a placement; the others are browser windows
// whose title changes with every event and names nothing.
Desk makeDesk(std::size_t placementCount)
{
    Desk desk;
    desk.current = laptop();
    const PlacementDesk desks[] = {{},
                                   deskOf(laptop()),
                                   deskOf(makeMonitorSet({{0, 0, 1920, 1080}, {1920, 0, 3840, 1080}}, 0)),
                                   deskOf(makeMonitorSet({{0, 0, 2560, 1440}}, 0))};
    std::vector<std::size_t> exact; // the placements that are titles
    for (std::size_t i = 0; i < placementCount; ++i) {
        const bool pattern = i % patternEvery == patternEvery - 1;
        const std::string program = i % 2 == 0 ? placementPrograms[i / 2 % std::size(placementPrograms)] : "";
        desk.placements.push_back({pattern ? patternName(i) : placementTitle(i / 2),
                                   {},
                                   desks[i / 2 % std::size(desks)],
                                   false,
                                   program});
        desk.store.add(desk.placements.back());
        if (!pattern)
            exact.push_back(i);
    }
    std::size_t storedWindows = 0;
    for (std::size_t i = 0; i < eventCount; ++i) {
        std::uintptr_t window = 1 + i / eventsPerWindow;
        bool stored = window % 4 == 0;
        std::string title = stored ? placementTitle(exact[window % exact.size()] / 2) : browserTitle(i);
        const std::string program =
            stored ? windowPrograms[window / 4 % std::size(windowPrograms)] : "browser.exe";
        desk.events.push_back({window, i % eventsPerWindow == 0, std::move(title), program});
        storedWindows += stored && i % eventsPerWindow == 0 ? 1 : 0;
    }
    // Every event finds by the store what the walk finds; a window is put back once, when its title
    // first finds a placement.
    std::vector<bool> placed(eventCount / eventsPerWindow + 2, false);
    for (const Event& event : desk.events) {
        const auto found =
            findOnDesk(desk.store, event.title, desk.current, DeskReach::presentSet, windowOf(event.program));
        if (found != walkFor(desk.placements, event.title, desk.current, event.program))
            desk.fault = "the store and the walk find different placements";
        if (found && !placed[event.window]) {
            placed[event.window] = true;
            ++desk.expectedPlaced;
        }
    }
    // Some windows titled like a placement find none: its program or its set is another's.
    if (desk.expectedPlaced == 0 || desk.expectedPlaced == storedWindows)
        desk.fault = "the desk does not have both windows that find a placement and windows that find none";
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

// The per-event path of the program, with the placement found by the store (its index of exact
// names, then its patterns, on the sets present, for the window's program) or by the plain walk.
template <bool byIndex> void events(State& state, std::size_t placementCount)
{
    const Desk& set = desk(placementCount);
    if (set.fault) {
        state.SkipWithError(set.fault);
        return;
    }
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
            const std::optional<std::size_t> found =
                byIndex ? findOnDesk(set.store, event.title, set.current, DeskReach::presentSet,
                                     windowOf(event.program))
                        : walkFor(set.placements, event.title, set.current, event.program);
            if (!found)
                continue;
            benchmark::DoNotOptimize(*found);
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

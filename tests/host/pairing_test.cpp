// Several windows of one title against several placements of that name.
#include "stores/placement_pairing.h"
#include "stores/program_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

using tarnwick::PlacementRect;
using tarnwick::PlacementStore;
using tarnwick::unpaired;

// A 400 by 300 rectangle. With one size throughout, only the position decides which placement is
// nearer.
PlacementRect at(long left, long top)
{
    return {left, top, left + 400, top + 300};
}

TEST(PlacementPairing, WindowsTakeThePlacementsThatMoveThemLeastInAll)
{
    const std::size_t none = unpaired;
    struct Case {
        const char* what;
        // Expected holds one entry for each window, in window order: the index of its placement,
        // or none when it is left over.
        std::vector<PlacementRect> windows, placements;
        std::vector<std::size_t> expected;
    };
    // The total over the windows decides, not each window's own nearest. In the second case, by
    // left edges, 30 to 1000 and 5 to 0 make 975, against 1025 the other way round. With three
    // windows for two placements, leaving out the one at 2000 costs only 0 and 10. Where two
    // pairings cost the same, as with both windows at 500, the earlier window gets the earlier
    // placement, so the result does not vary.
    const Case cases[] = {
        {"two windows, each nearest a placement of its own",
         {at(900, 0), at(10, 0)},
         {at(0, 0), at(1000, 0)},
         {1, 0}},
        {"two windows near the first placement: the nearer keeps it, the other takes the second",
         {at(30, 0), at(5, 0)},
         {at(0, 0), at(1000, 0)},
         {1, 0}},
        {"three windows, two placements: the farthest is left over",
         {at(0, 0), at(2000, 0), at(990, 0)},
         {at(0, 0), at(1000, 0)},
         {0, none, 1}},
        {"equidistant windows: the earlier window first",
         {at(500, 0), at(500, 0)},
         {at(0, 0), at(1000, 0)},
         {0, 1}},
        {"equidistant placements: the earlier placement first",
         {at(500, 0), at(500, 100)},
         {at(0, 0), at(1000, 0)},
         {0, 1}},
        {"a window of another size at a placement's spot is nearest it",
         {{1000, 0, 1100, 50}, {0, 0, 800, 600}},
         {at(0, 0), at(1000, 0)},
         {1, 0}},
        {"one window sitting on the second placement keeps it", {at(1000, 0)}, {at(0, 0), at(1000, 0)}, {1}},
        {"the nearest pair first would send the far window across the near one: 850 against 550",
         {at(450, 0), at(0, 0)},
         {at(300, 0), at(700, 0)},
         {1, 0}},
        {"a window on a placement written bottom right first is at that placement",
         {{0, 0, 400, 400}},
         {{300, 300, 700, 700}, {400, 400, 0, 0}},
         {1}},
        {"a window whose corners come the other way round is measured the same way",
         {{400, 400, 0, 0}},
         {{300, 300, 700, 700}, {0, 0, 400, 400}},
         {1}},
        {"equidistant windows, one placement: the earlier window takes it",
         {at(500, 0), at(1500, 0)},
         {at(1000, 0)},
         {0, none}},
        {"two windows, one placement: the nearer takes it", {at(900, 0), at(10, 0)}, {at(0, 0)}, {none, 0}},
        {"no placement", {at(0, 0), at(1, 1)}, {}, {none, none}},
        {"far coordinates do not overflow",
         {{-2147483647 - 1, 0, 2147483647, 1}, at(0, 0)},
         {at(0, 0), {-2147483647 - 1, 0, 2147483647, 1}},
         {1, 0}},
    };
    // The last case spans the full 32-bit range, where a difference of two edges no longer fits 32
    // bits. Its lowest value is written as a subtraction because 2147483648 itself does not fit a
    // 32-bit long.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, tarnwick::pairByDistance(c.windows, c.placements)) << c.what;
}

// A pairing as it is judged: first the windows seated where their program may not go (which then
// stay unpaired), then the windows of a program seated in a placement for any program, then the
// distance that the windows seated move.
struct Judged {
    std::size_t barred = 0;
    std::size_t foreign = 0;
    // Wider than the coordinates, because it sums over several windows and long may have only 32
    // bits.
    long long distance = 0;
};

// Compares field by field, so a later field counts only when the earlier ones are equal: 0 barred,
// 1 foreign and 5000 moved is still better than 1 barred, 0 foreign and 0 moved.
bool operator<(const Judged& a, const Judged& b)
{
    return std::tie(a.barred, a.foreign, a.distance) < std::tie(b.barred, b.foreign, b.distance);
}

// Built from the order above, so the two cannot disagree about what is equal.
bool operator==(const Judged& a, const Judged& b)
{
    return !(a < b) && !(b < a);
}

// Lets a failed comparison print the three numbers in words.
std::ostream& operator<<(std::ostream& out, const Judged& judged)
{
    return out << judged.barred << " barred, " << judged.foreign << " foreign, " << judged.distance
               << " moved";
}

using tarnwick::Suit;
using Suits = std::vector<std::vector<Suit>>; // of each window, for each placement

// Scores a finished seating, whether it came from the code under test or from the search below, so
// both are measured alike. It looks at one window at a time and would not notice a placement used
// twice.
Judged judge(const std::vector<PlacementRect>& windows, const std::vector<PlacementRect>& placements,
             const Suits& suits, const std::vector<std::size_t>& seats)
{
    Judged judged;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        // Must come before the lookups, since unpaired is not the index of a placement.
        if (seats[i] == unpaired)
            continue;
        const Suit suit = suits[i][seats[i]];
        // A barred window adds no distance, since it will not move. That keeps its score
        // comparable with a pairing that leaves it unpaired.
        if (suit == Suit::barred) {
            ++judged.barred;
            continue;
        }
        judged.foreign += suit == Suit::any ? 1 : 0;
        judged.distance += tarnwick::rectDistance(windows[i], placements[seats[i]]);
    }
    return judged;
}

// The best of all pairings, found by trying every one that leaves a window over only while the
// windows still to come outnumber the free placements.
Judged leastByTryingAll(const std::vector<PlacementRect>& windows,
                        const std::vector<PlacementRect>& placements, const Suits& suits,
                        std::vector<std::size_t>& seats, std::vector<bool>& taken, std::size_t window)
{
    // Each window has a seat or was left over, so the seating can be scored.
    if (window == windows.size())
        return judge(windows, placements, suits, seats);
    std::optional<Judged> least;
    const std::size_t left = windows.size() - window;
    const auto free = static_cast<std::size_t>(std::count(taken.begin(), taken.end(), false));
    // With three windows and two placements the first window may be left over; after that two
    // windows face two free placements and both must be seated. So the search tries only seatings
    // that fill as many seats as there can be, barred ones included.
    if (left > free) {
        seats[window] = unpaired;
        least = leastByTryingAll(windows, placements, suits, seats, taken, window + 1);
    }
    for (std::size_t p = 0; p < placements.size(); ++p) {
        if (taken[p])
            continue;
        taken[p] = true;
        // The next try overwrites the seat, so only the taken mark has to be undone after the
        // recursion.
        seats[window] = p;
        const Judged judged = leastByTryingAll(windows, placements, suits, seats, taken, window + 1);
        if (!least || judged < *least)
            least = judged;
        taken[p] = false;
    }
    // Holds a value here: either a window was left over above, or there was at least one free
    // placement for the loop to try.
    return *least;
}

// How a placement of `placement`'s program suits a window of `window`'s, by the rule itself: another
// program's is barred, one for any program is foreign to a window of a program.
Suit suitByRule(const std::string& placement, const std::string& window)
{
    // Barred needs two known programs that differ. When either side is blank the pair is allowed.
    if (!placement.empty() && !window.empty() && !tarnwick::sameProgram(placement, window))
        return Suit::barred;
    // A window without a known program finds each placement as good as its own, so distance alone
    // decides for it.
    return placement.empty() && !window.empty() ? Suit::any : Suit::own;
}

// Compares the real pairing with an exhaustive search on small random desks. The seats themselves
// may differ where costs tie, so only the scores have to be equal.
TEST(PlacementPairing, RandomDesksArePairedAtTheLeastCost)
{
    // The fixed seed gives the same numbers on each run, so a failing desk can be found again by
    // its number.
    std::mt19937 random(40);
    // At most five of each keeps the search small: five windows on five placements make 120
    // seatings.
    std::uniform_int_distribution<long> coordinate(-500, 2500), size(100, 900), count(1, 5);
    const auto randomRects = [&](long n) {
        std::vector<PlacementRect> rects;
        for (long i = 0; i < n; ++i) {
            const long left = coordinate(random), top = coordinate(random);
            // Values in braces are evaluated from left to right, so the width is drawn before the
            // height. The sizes are positive, which keeps the corners in order.
            rects.push_back({left, top, left + size(random), top + size(random)});
        }
        return rects;
    };
    // The blank stands for any program on a placement and for none known on a window. The two
    // spellings of a.exe have to count as one program.
    const std::string programs[] = {"", "a.exe", "A.EXE", "b.exe"};
    const auto randomProgram = [&] { return programs[random() % std::size(programs)]; };
    for (int desk = 0; desk < 300; ++desk) {
        const std::vector<PlacementRect> windows = randomRects(count(random)),
                                         placements = randomRects(count(random));
        // The same desk without programs, then with a program for each window and placement.
        std::vector<tarnwick::NamedWindow> named;
        // One shared title here and in the store, and no monitors on the placements, leave the
        // program and the distance to decide.
        for (const PlacementRect& rect : windows)
            named.push_back({"Notes", rect, randomProgram()});
        PlacementStore store;
        for (const PlacementRect& rect : placements)
            store.add({"Notes", rect, {}, false, randomProgram()});
        for (bool withPrograms : {false, true}) {
            // Without programs each pair stays "own", so barred and foreign remain 0 and the score
            // is the distance alone.
            Suits suits(windows.size(), std::vector<Suit>(placements.size(), Suit::own));
            for (std::size_t w = 0; withPrograms && w < windows.size(); ++w) {
                for (std::size_t p = 0; p < placements.size(); ++p)
                    suits[w][p] = suitByRule(store[p].program, named[w].program);
            }
            // Both calls answer in the same form, a placement index for each window. Here that
            // index is also the one in the placements list, because the store was filled in that
            // order.
            const std::vector<std::size_t> seats =
                withPrograms ? tarnwick::pairWithPlacements(store, named, tarnwick::MonitorSet{})
                             : tarnwick::pairByDistance(windows, placements);
            const std::string what = "desk " + std::to_string(desk) +
                                     (withPrograms ? " with programs: " : ": ") +
                                     std::to_string(windows.size()) + " windows, " +
                                     std::to_string(placements.size()) + " placements";
            std::vector<std::size_t> tried(windows.size(), unpaired);
            std::vector<bool> taken(placements.size(), false);
            const Judged least = leastByTryingAll(windows, placements, suits, tried, taken, 0);
            Judged paired = judge(windows, placements, suits, seats);
            // Checked before the field is overwritten below: the search may seat a window where it
            // is barred, the real pairing may not.
            EXPECT_EQ(0u, paired.barred) << what << ": a window seated where its program may not go";
            std::vector<std::size_t> used;
            for (std::size_t seat : seats) {
                if (seat != unpaired)
                    used.push_back(seat);
            }
            // Every window or every placement is paired, save those that could only go where barred.
            paired.barred = std::min(windows.size(), placements.size()) - used.size();
            // The search counts barred seats, while the real pairing leaves those windows without
            // one, so the missing seats were put in as barred first. With three windows and three
            // placements, of which two could be paired, both sides say 1.
            EXPECT_EQ(least, paired) << what;
            // Sorting brings equal indexes together, which the search for neighbours relies on.
            std::sort(used.begin(), used.end());
            EXPECT_TRUE(std::adjacent_find(used.begin(), used.end()) == used.end())
                << what << ": a placement taken twice";
        }
    }
}

TEST(PlacementPairing, WindowsShareOutThePlacementsOfTheirOwnNameAndDeskOnly)
{
    const tarnwick::MonitorSet laptop = tarnwick::makeMonitorSet({{0, 0, 1920, 1080}}, 0);
    const tarnwick::MonitorSet docked =
        tarnwick::makeMonitorSet({{0, 0, 1920, 1080}, {1920, 0, 3840, 1080}}, 0);
    PlacementStore store;
    // Without a desk a placement belongs to each set of monitors, so this one competes for the
    // Notes windows beside the laptop's own.
    store.add({"Notes", at(0, 0)});                              // 0
    store.add({"Mail", at(1000, 0)});                            // 1
    store.add({"Notes", at(990, 0), tarnwick::deskOf(docked)});  // 2: another desk's
    store.add({"Notes", at(1000, 0), tarnwick::deskOf(laptop)}); // 3
    store.add({"Other", at(2000, 0)});                           // 4
    store.add({"* - Pad", at(0, 500)});                          // 5
    store.add({"* - Pad", at(900, 500)});                        // 6
    // The last two windows arrive under the pattern itself and not under a title that fits it, so
    // names are compared as they stand.
    const std::vector<tarnwick::NamedWindow> windows = {
        {"Notes", at(990, 0)}, {"Notes", at(10, 0)},      {"Notes", at(3000, 0)}, {"Mail", at(0, 0)},
        {"Unknown", at(0, 0)}, {"* - Pad", at(880, 500)}, {"* - Pad", at(0, 490)}};
    const std::vector<std::size_t> expected = {3, 0, unpaired, 1, unpaired, 6, 5};
    // The Notes windows at 990 and 10 move 10 each, to 1000 and 0, and the one at 3000 is left
    // over. The docked placement at 990 would have fitted the first exactly but is not offered.
    // Mail moves 1000, since there is no limit on how far a window may go.
    EXPECT_EQ(expected, tarnwick::pairWithPlacements(store, windows, laptop))
        << "Notes pair among 0 and 3 (2 is the docked desk's) with one left over; Mail is alone at its one "
           "placement; Other is untouched; a name with * pairs like any other";
}

// A placement or a window named "Notes" of `program` ("": any program, or none known) at `rect`.
tarnwick::Placement notes(const PlacementRect& rect, const std::string& program)
{
    // The empty braces are the desk: a blank one, which fits whatever monitors are current.
    return {"Notes", rect, {}, false, program};
}

tarnwick::NamedWindow notesWindow(const PlacementRect& rect, const std::string& program)
{
    return {"Notes", rect, program};
}

TEST(PlacementPairing, EachWindowTakesItsOwnProgramsPlacementsFirstAndNeverAnothers)
{
    const std::size_t none = unpaired;
    struct Case {
        const char* what;
        std::vector<tarnwick::Placement> placements;
        std::vector<tarnwick::NamedWindow> windows;
        std::vector<std::size_t> expected;
    };
    // The program outranks the distance: in the first case the window at 990 goes to 0, although
    // the other program's placement is only 10 away. Among seatings that suit equally well the
    // distance decides: in the fourth, 1010 to 1000 and 980 to 0 make 990, against 1030 the other
    // way. In the one before last the barred window must not count at all: the other is 400 from
    // the first placement and 600 from the second, so it takes the first.
    const Case cases[] = {
        {"two programs' windows swapped around go back each to its own program's",
         {notes(at(0, 0), "pad.exe"), notes(at(1000, 0), "mail.exe")},
         {notesWindow(at(990, 0), "PAD.EXE"), notesWindow(at(10, 0), "mail.exe")},
         {0, 1}},
        {"a third program's window stays unpaired",
         {notes(at(0, 0), "pad.exe"), notes(at(1000, 0), "mail.exe")},
         {notesWindow(at(0, 0), "chat.exe"), notesWindow(at(990, 0), "mail.exe")},
         {none, 1}},
        {"its own program's before a nearer one for any program",
         {notes(at(0, 0), ""), notes(at(1000, 0), "pad.exe")},
         {notesWindow(at(10, 0), "pad.exe")},
         {1}},
        {"one for any program once its own are taken",
         {notes(at(0, 0), ""), notes(at(1000, 0), "pad.exe")},
         {notesWindow(at(1010, 0), "pad.exe"), notesWindow(at(980, 0), "pad.exe")},
         {1, 0}},
        {"and its own program's go to the windows of that program, the rest to the others",
         {notes(at(0, 0), "pad.exe"), notes(at(1000, 0), "")},
         {notesWindow(at(10, 0), "mail.exe"), notesWindow(at(990, 0), "pad.exe")},
         {1, 0}},
        {"a window without a program known takes the nearest, whoever's",
         {notes(at(0, 0), "pad.exe"), notes(at(1000, 0), "mail.exe")},
         {notesWindow(at(990, 0), "")},
         {1}},
        {"a window that can go nowhere does not push another from its nearest placement",
         {notes(at(0, 0), "pad.exe"), notes(at(1000, 0), "pad.exe")},
         {notesWindow(at(400, 0), "pad.exe"), notesWindow(at(0, 0), "mail.exe")},
         {0, none}},
        {"nor, of more windows than placements, take its turn",
         {notes(at(0, 0), "pad.exe")},
         {notesWindow(at(0, 0), "mail.exe"), notesWindow(at(500, 0), "pad.exe")},
         {none, 0}},
    };
    for (const Case& c : cases) {
        // A new store for each case, so the expected indexes are positions in that case's own
        // list.
        PlacementStore store;
        for (const tarnwick::Placement& placement : c.placements)
            store.add(placement);
        // The empty set is enough as the current monitors, because none of these placements names
        // a desk.
        EXPECT_EQ(c.expected, tarnwick::pairWithPlacements(store, c.windows, tarnwick::MonitorSet{}))
            << c.what;
    }
}

} // namespace

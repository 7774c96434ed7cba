// The name index against the walk over the list that it replaces, through adds and removals, and
// the set of windows put back, which must not grow without limit.
#include "app/placed_windows.h"
#include "stores/placement_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using tarnwick::PlacedWindows;
using tarnwick::PlacementIndex;

struct Named {
    std::string name;
};

// The answer of the walk: the first placement whose name is the title's placement name.
const std::size_t* walkFor(const std::vector<Named>& list, const std::string& title, std::size_t& at)
{
    const std::string name = tarnwick::placementName(title);
    auto found = std::find_if(list.begin(), list.end(), [&](const Named& p) { return p.name == name; });
    at = static_cast<std::size_t>(found - list.begin());
    return found == list.end() ? nullptr : &at;
}

TEST(PlacementIndex, AnswersAsTheWalkOverTheListThroughAddsAndRemovals)
{
    const std::vector<std::string> names = {"Mail", "Editor", "Chat", "", "Two  lines"};
    const std::vector<std::string> titles = {"Mail",         "Editor",  "Chat", "",
                                             "Two\r\nlines", " Mail\t", "mail", "Other"};
    std::mt19937 random(20261214);
    std::vector<Named> list;
    PlacementIndex index;
    for (int step = 0; step < 2000; ++step) {
        // Adds win slightly, so the list grows to a few dozen with many names repeated.
        if (list.empty() || random() % 100 < 55) {
            list.push_back({names[random() % names.size()]});
            tarnwick::indexPlacement(index, list.back().name, list.size() - 1);
        } else {
            std::size_t position = random() % list.size();
            std::string removed = list[position].name;
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(position));
            tarnwick::unindexPlacement(index, list, position, removed);
        }
        for (const std::string& title : titles) {
            std::size_t at = 0;
            const std::size_t* walked = walkFor(list, title, at);
            const std::size_t* indexed = tarnwick::findPlacement(index, title);
            ASSERT_EQ(walked != nullptr, indexed != nullptr) << "step " << step << ", \"" << title << "\"";
            if (walked) {
                ASSERT_EQ(*walked, *indexed) << "step " << step << ", \"" << title << "\"";
            }
        }
    }
}

// Windows are numbers here; the live ones are in a set, and every question about one is counted.
std::set<std::uintptr_t> live;
int asked = 0;

bool isAlive(void* window)
{
    ++asked;
    return live.count(reinterpret_cast<std::uintptr_t>(window)) != 0;
}

void* window(std::uintptr_t number)
{
    return reinterpret_cast<void*>(number);
}

TEST(PlacedWindows, DropTheWindowsThatAreGoneOnceTheSetHasGrownPastItsBound)
{
    PlacedWindows placed;
    live.clear();
    asked = 0;
    // Placed windows that then close, past the bound.
    const std::uintptr_t many = tarnwick::placedWindowsBound + 1;
    for (std::uintptr_t i = 1; i <= many; ++i)
        tarnwick::rememberPlaced(placed, window(i));
    live = {1, 2, 3};
    EXPECT_TRUE(tarnwick::wasPlaced(placed, window(2), isAlive));
    EXPECT_EQ(3u, placed.windows.size()) << "the windows that are gone are dropped";
    EXPECT_EQ(static_cast<int>(many), asked) << "each window is asked about once";
    EXPECT_FALSE(tarnwick::wasPlaced(placed, window(many), isAlive));

    // Under the bound, nothing is asked.
    asked = 0;
    tarnwick::rememberPlaced(placed, window(many + 1));
    EXPECT_FALSE(tarnwick::wasPlaced(placed, window(many + 2), isAlive));
    EXPECT_EQ(0, asked);

    // Live windows past the bound raise it: the next consultations ask nothing.
    for (std::uintptr_t i = 1000; i < 1000 + 2 * many; ++i) {
        live.insert(i);
        tarnwick::rememberPlaced(placed, window(i));
    }
    tarnwick::wasPlaced(placed, window(1000), isAlive);
    const std::size_t kept = placed.windows.size();
    EXPECT_EQ(3 + 2 * many, kept) << "live windows stay; the one of " << many + 1 << " is gone";
    asked = 0;
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE(tarnwick::wasPlaced(placed, window(1001), isAlive));
    EXPECT_EQ(0, asked) << "the bound grew with the live windows";

    // A window created with a handle that was put back before is a new window.
    tarnwick::forgetPlaced(placed, window(1001));
    EXPECT_FALSE(tarnwick::wasPlaced(placed, window(1001), isAlive));
}

} // namespace

// Soak test of the running program: starts Tarnwick.exe in a fresh folder and works it for many
// cycles through its own window messages, as the tray icon, its menus and the global keys would.
// Each cycle stores the target window's rectangle under a new name (answering the "Store as..."
// dialog as a user would), previews every placement, applies one, opens a window with a stored
// title, puts it back with the put-back key and opens the popup with the menu key, turns apply on
// open off and on again, and now and then removes a placement. The driver keeps its own copy of
// the list and checks the program against it all along:
//   - the store dialog's caption shows the rectangle being stored;
//   - a preview of placement i puts the frame window exactly on its rectangle, and a preview
//     past the end shows nothing;
//   - an apply, apply on open and the put-back key move their window exactly onto the placement
//     (into the work area when the placement is on no monitor);
//   - the popup menu, opened from the icon or by the menu key, and its Remove submenu grow and
//     shrink by one entry per placement;
//   - the "Apply on open" item is saved at once, as "no" and then "yes";
//   - the program's windows, handles, USER and GDI objects and memory end where they started;
//   - after WM_CLOSE the program exits with 0 and its settings file loads back to the list.
// The program starts from a hand-edited file with unequal numbers of "name", "tl" and "br"
// entries, apply on open turned on and a key of the user's own, which must load as placements
// with (0,0) for the missing corners, with the option on, and survive every save.
//
//   soak [--cycles=N] [--seed=N] [--program=PATH]
#include "resources/resource.h"
#include "settings/settings_file.h"
#include "settings/settings_table.h"
#include "soak_actions.h"
#include "soak_menus.h"
#include "soak_resources.h"
#include "soak_support.h"
#include "soak_unmanaged.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace tarnwick::soak;

namespace {

void report(const std::string& fault, long long times, const std::string& outcome)
{
    std::printf("reliability: wine|%s|%lld|%s\n", fault.c_str(), times, outcome.c_str());
    std::fflush(stdout);
}

// The file the program starts from: three names, two top-left corners, one bottom-right corner,
// apply on open turned on, and a key the program does not know.
const char* const handEditedFile = "applyonopen: yes\r\n"
                                   "br: (500,400)\r\n"
                                   "name: First\r\n"
                                   "name: Second\r\n"
                                   "name: Third\r\n"
                                   "tl: (-300,-200)\r\n"
                                   "tl: (-400,-100)\r\n"
                                   "zz user key: kept as it was\r\n";

std::vector<Expected> handEditedPlacements()
{
    return {{"First", RECT{-300, -200, 500, 400}},
            {"Second", RECT{-400, -100, 0, 0}},
            {"Third", RECT{0, 0, 0, 0}}};
}

void checkSavedFile(const std::string& fileName, const std::vector<Expected>& list)
{
    tarnwick::SettingsTable table;
    if (!tarnwick::loadSettings(table, fileName)) {
        fail("the settings file is missing after exit");
        return;
    }
    if (table.count("name") != list.size() || table.count("tl") != list.size() ||
        table.count("br") != list.size())
        fail("the file holds " + std::to_string(table.count("name")) + " names, " +
             std::to_string(table.count("tl")) + " tl and " + std::to_string(table.count("br")) +
             " br; expected " + std::to_string(list.size()) + " of each");
    for (std::size_t i = 0;
         i < list.size() && i < table.count("name") && i < table.count("tl") && i < table.count("br"); ++i) {
        std::string name;
        tarnwick::Point tl{-1, -1}, br{-1, -1};
        auto at = static_cast<std::int32_t>(i);
        table.getText("name", at, name);
        table.getPoint("tl", at, tl);
        table.getPoint("br", at, br);
        RECT read{tl.x, tl.y, br.x, br.y};
        if (name != list[i].name || !sameRect(read, list[i].rect))
            fail("placement " + std::to_string(i) + " loads back as " + name + " " + rectText(read) +
                 ", expected " + list[i].name + " " + rectText(list[i].rect));
    }
    std::string kept;
    if (table.count("zz user key") != 1 || table.getText("zz user key", 0, kept) != "kept as it was")
        fail("the user's own key did not survive the saves");
    const std::string option = applyOnOpenLine(fileName);
    if (option != "yes")
        fail("the file's apply on open line is \"" + option + "\" after exit, expected \"yes\"");
}

// Time spent in each kind of step, to show where a slow run goes.
struct Timings {
    DWORD store = 0, preview = 0, apply = 0, opened = 0, keys = 0, option = 0, remove = 0, menus = 0;
};

template <typename Step> void timed(DWORD& total, Step step)
{
    DWORD start = GetTickCount();
    step();
    total += GetTickCount() - start;
}

// A rectangle of the given size somewhere on or near the screen, from `random`.
RECT randomRect(std::mt19937& random)
{
    int width = 200 + static_cast<int>(random() % 600), height = 150 + static_cast<int>(random() % 500);
    int left = static_cast<int>(random() % 1000) - 300, top = static_cast<int>(random() % 800) - 200;
    return {left, top, left + width, top + height};
}

} // namespace

int main(int argc, char** argv)
{
    int cycles = 50;
    unsigned seed = 7;
    std::string program = TARNWICK_PROGRAM;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--cycles=", 9) == 0)
            cycles = std::atoi(argv[i] + 9);
        else if (std::strncmp(argv[i], "--seed=", 7) == 0)
            seed = static_cast<unsigned>(std::strtoul(argv[i] + 7, nullptr, 10));
        else if (std::strncmp(argv[i], "--program=", 10) == 0)
            program = argv[i] + 10;
        else {
            std::printf("usage: soak [--cycles=N] [--seed=N] [--program=PATH]\n");
            return 2;
        }
    }

    if (int exitCode = 0; rerunUnmanaged(exitCode))
        return exitCode;
    HWND target = createTarget();
    TarnwickRun tarnwick(program, std::string(handEditedFile));
    if (!tarnwick.process().started()) {
        std::printf("soak: cannot start %s (error %lu)\n", program.c_str(), tarnwick.process().startError());
        return 1;
    }
    if (!tarnwick.awaitWindow(patience, tarnwick::test::Pump::messages)) {
        std::printf("soak: the program's window did not appear\n");
        return 1;
    }

    std::vector<Expected> list = handEditedPlacements();
    MenuModel menus;
    cycle = 0;
    checkPreviews(tarnwick, list);
    menus.check(readMenus(tarnwick, list.size(), MenuOpener::icon), list.size());
    // Start from an empty list so the menus' base height is known, then measure the resources.
    while (!list.empty()) {
        send(tarnwick, WM_COMMAND, ID_REMOVE_BASE, 0);
        list.erase(list.begin());
    }
    checkPreviews(tarnwick, list);
    menus.check(readMenus(tarnwick, 0, MenuOpener::icon), 0);
    const Resources atStart = measure(tarnwick);
    // The first cycles fill the caches of the system's GDI (fonts, brushes of the dialog and
    // menus); the counts that must not move are taken after them.
    const int warmUp = std::min(25, cycles / 2);
    Resources before = atStart;

    std::mt19937 random(seed);
    Timings timings;
    std::string gdiSeries = std::to_string(atStart.gdiObjects);
    long stores = 0, previews = 0, applies = 0, removes = 0, openedPlaced = 0, keyPutBacks = 0, keyMenus = 0,
         toggles = 0;
    std::size_t longest = 0;
    for (cycle = 1; cycle <= cycles && failures < 20; ++cycle) {
        const RECT moved = randomRect(random);
        MoveWindow(target, moved.left, moved.top, moved.right - moved.left, moved.bottom - moved.top, TRUE);
        tarnwick::test::dispatchQueuedMessages();
        const RECT rect = windowRect(target);
        makeTarget(tarnwick, target);

        std::string name = "Soak " + std::to_string(cycle);
        if (cycle % 7 == 0)
            name += " caf\xe9: (1,2)"; // a high byte and the file's own punctuation
        timed(timings.store, [&] {
            if (store(tarnwick, name, rect)) {
                list.push_back({name, rect});
                ++stores;
            }
        });
        longest = std::max(longest, list.size());

        timed(timings.preview, [&] { checkPreviews(tarnwick, list); });
        previews += static_cast<long>(list.size() + 1);

        if (!list.empty()) {
            std::size_t pick = random() % list.size();
            timed(timings.apply, [&] { apply(tarnwick, target, list, pick); });
            ++applies;

            // A program opens a window with a stored title somewhere else: apply on open puts it
            // into the placement. The window is never activated: Wine without a window manager
            // takes two seconds to destroy a window that has been in front.
            const Expected placement = list[random() % list.size()];
            RECT opened = randomRect(random);
            if (sameRect(opened, whereItGoes(placement.rect)))
                OffsetRect(&opened, 10, 10);
            timed(timings.opened, [&] {
                OpenedWindow window(placement, opened);
                openedPlaced += checkPutBackOnOpening(window.handle(), placement);
            });

            // Apply on open off, so that a new title alone moves nothing: the user's window takes
            // the placement's title, is moved away and put back by the put-back key; then the
            // menu key opens the popup for it. The option on again: its hooks are set anew.
            timed(timings.option, [&] { toggleApplyOnOpen(tarnwick, false); });
            timed(timings.keys, [&] {
                SetWindowTextA(target, placement.name.c_str());
                keyPutBacks += checkPutBackByKey(tarnwick, target, placement, opened);
                SetWindowTextA(target, targetTitle);
                const MenuHeights heights = readMenus(tarnwick, list.size(), MenuOpener::key);
                keyMenus += heights.popup >= 0;
                menus.check(heights, list.size());
            });
            timed(timings.option, [&] { toggleApplyOnOpen(tarnwick, true); });
            toggles += 2;
        }

        // Remove now and then, more often as the list grows, so it wanders between 0 and about 8.
        timed(timings.remove, [&] {
            while (!list.empty() && random() % 10 < list.size()) {
                std::size_t gone = random() % list.size();
                send(tarnwick, WM_COMMAND, ID_REMOVE_BASE + gone, 0);
                list.erase(list.begin() + static_cast<long>(gone));
                ++removes;
            }
        });
        timed(timings.menus,
              [&] { menus.check(readMenus(tarnwick, list.size(), MenuOpener::icon), list.size()); });
        if (cycle == warmUp)
            before = measure(tarnwick);
        if (cycle % std::max(1, cycles / 10) == 0) {
            long gdi = measure(tarnwick).gdiObjects;
            gdiSeries += " " + std::to_string(gdi);
            std::printf("soak: cycle %d of %d, %lu placements, GDI objects %ld, %d mismatches\n", cycle,
                        cycles, static_cast<unsigned long>(list.size()), gdi, failures);
            std::fflush(stdout);
        }
    }
    cycle = cycles;

    // Back to the starting state before measuring again: no placements, no menu or preview open.
    for (std::size_t i = list.size(); i > 0; --i)
        send(tarnwick, WM_COMMAND, ID_REMOVE_BASE + i - 1, 0);
    std::vector<Expected> finalList = list;
    list.clear();
    checkPreviews(tarnwick, list);
    menus.check(readMenus(tarnwick, 0, MenuOpener::icon), 0);
    send(tarnwick, WM_NULL, 0, 0); // once the program has come back from the menu's loop
    const Resources after = measure(tarnwick);

    // Keep what the cycles left in the file: store the final list again.
    for (const Expected& placement : finalList) {
        MoveWindow(target, placement.rect.left, placement.rect.top,
                   placement.rect.right - placement.rect.left, placement.rect.bottom - placement.rect.top,
                   TRUE);
        tarnwick::test::dispatchQueuedMessages();
        makeTarget(tarnwick, target);
        if (store(tarnwick, placement.name, placement.rect))
            list.push_back(placement);
    }
    checkPreviews(tarnwick, list);

    const DWORD exitCode = tarnwick.close(patience);
    if (exitCode == STILL_ACTIVE)
        fail("the program did not exit after WM_CLOSE");
    else if (exitCode != 0)
        fail("the program exited with " + std::to_string(exitCode) + " after WM_CLOSE");
    checkSavedFile(tarnwick.settingsFile(), list);

    // Wine's GDI keeps filling caches for a while after the warm-up, at moments no cycle decides:
    // its cache of window DCs grows by a DC, its region and its bitmap at a time (seen: anything
    // from 89 to 109 after the warm-up, and 109 at the end, where it stays for 2,000 cycles). A
    // long soak must end exactly where it started, while a short run allows cached objects up
    // to half the cycles it measured, so a leak of one object per cycle fails.
    const int measuredCycles = cycles - warmUp;
    const long cacheAllowance = cycles >= 1000 ? 0 : measuredCycles / 2;
    if (before.gdiObjects < 0 || after.gdiObjects < 0)
        fail(std::string("the program's GDI objects could not be counted (") + after.gdiSource + ")");
    else if (after.gdiObjects > before.gdiObjects + cacheAllowance)
        fail("the program's GDI objects (" + std::string(after.gdiSource) + ") went from " +
             std::to_string(before.gdiObjects) + " to " + std::to_string(after.gdiObjects) + " (allowance " +
             std::to_string(cacheAllowance) + ")");
    if (before.userObjects != after.userObjects)
        fail("the program's USER objects went from " + std::to_string(before.userObjects) + " to " +
             std::to_string(after.userObjects));
    if (before.windows != after.windows)
        fail("the program's windows went from " + std::to_string(before.windows) + " to " +
             std::to_string(after.windows));
    if (after.handles > before.handles + 8)
        fail("the program's handles grew from " + std::to_string(before.handles) + " to " +
             std::to_string(after.handles));

    std::string counts = std::to_string(stores) + " stores through the dialog, " + std::to_string(previews) +
                         " previews, " + std::to_string(applies) + " applies, " +
                         std::to_string(openedPlaced) + " windows put back as they opened, " +
                         std::to_string(keyPutBacks) + " put back by the key, " + std::to_string(keyMenus) +
                         " popups opened by the key, " + std::to_string(toggles) +
                         " turns of apply on open, " + std::to_string(removes) + " removes (list up to " +
                         std::to_string(longest) + "), " + std::to_string(menus.checks) + " menu checks";
    std::string resources = "at start-up: " + resourceText(atStart) + "; after " + std::to_string(warmUp) +
                            " warm-up cycles: " + resourceText(before) +
                            "; at the end: " + resourceText(after);
    if (underWine())
        resources += " (GetGuiResources answers 0 under Wine: the GDI handle table and the windows stand in)";
    report("soak of store, preview, apply, remove, apply on open and the global keys through the program's "
           "window messages",
           cycles,
           failures == 0
               ? "no mismatch; " + counts + "; " + resources + "; exit code 0, file loads back to the list"
               : "FAILED: " + std::to_string(failures) + " mismatches; " + counts + "; " + resources);
    report("hand-edited file with 3 name, 2 tl and 1 br entries, apply on open on and an unknown key, at "
           "start-up",
           1,
           failures == 0 ? "3 placements loaded, missing corners (0,0), apply on open on; unknown key kept "
                           "through the saves"
                         : "see the soak's mismatches");

    DestroyWindow(target);
    std::printf("soak: GDI objects (%s) every %d cycles: %s\n", atStart.gdiSource, std::max(1, cycles / 10),
                gdiSeries.c_str());
    std::printf(
        "soak: ms spent storing %lu, previewing %lu, applying %lu, on opening %lu, with the keys %lu, "
        "turning apply on open %lu, removing %lu, reading menus %lu\n",
        timings.store, timings.preview, timings.apply, timings.opened, timings.keys, timings.option,
        timings.remove, timings.menus);
    std::printf("soak: %s\n", failures == 0 ? "passed" : "FAILED");
    return failures == 0 ? 0 : 1;
}

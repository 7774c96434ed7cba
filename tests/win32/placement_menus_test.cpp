// The placements' menu entries, their labels and numbers, loading them from the settings table
// and moving a real window onto one.
#include "app/commands.h"
#include "app/placement_menus.h"
#include "app/placements.h"
#include "resources/resource.h"
#include "settings/settings_file.h"
#include "settings/settings_table.h"
#include "win32_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tarnwick {
namespace {

using test::startedApp;

// One entry as a menu shows it. The comparison and the stream output below are what EXPECT_EQ
// needs to compare whole lists of entries and to print the ones that differ.
struct MenuItem {
    UINT id;
    std::string text;
    bool operator==(const MenuItem& other) const { return id == other.id && text == other.text; }
};

std::ostream& operator<<(std::ostream& out, const MenuItem& item)
{
    return out << item.id << " \"" << item.text << '"';
}

// Reads a menu from top to bottom by position, so a test can check order, numbers and texts in one
// comparison. A submenu's own entries are not included; they need a call with the submenu's
// handle.
std::vector<MenuItem> menuItems(HMENU menu)
{
    std::vector<MenuItem> items;
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        // Zeroed for every entry, because a separator has no text to copy: it then reads as an
        // empty string and compares equal to {0, ""}.
        char text[128] = {};
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        // MIIM_ID also gives the number of an entry that holds a submenu, such as Remove, for
        // which GetMenuItemID would return -1. MIIM_FTYPE is needed to tell separators from
        // commands.
        info.fMask = MIIM_ID | MIIM_STRING | MIIM_FTYPE;
        info.dwTypeData = text;
        info.cch = sizeof text;
        GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info);
        // A separator is listed with number 0 whatever wID holds, so the expected lists need not
        // know it.
        items.push_back({(info.fType & MFT_SEPARATOR) ? 0u : info.wID, text});
    }
    return items;
}

// Adds one placement in the form the settings table keeps it: three repeated keys, where the n-th
// name goes with the n-th "tl" and the n-th "br". Adding all three on each call keeps them in
// step.
void addToTable(const std::string& name, const RECT& r)
{
    settingsTable().add("name", name);
    settingsTable().addPoint("tl", {r.left, r.top});
    settingsTable().addPoint("br", {r.right, r.bottom});
}

// std::string(n, c) repeats a single byte; this repeats a whole UTF-8 sequence, as the label cases
// below need.
std::string repeated(const std::string& text, std::size_t times)
{
    std::string result;
    for (std::size_t i = 0; i < times; ++i)
        result += text;
    return result;
}

// Checks the label alone, without a menu: "&" stays single here, and doubling it is left to the
// step that makes the entries. The parts come in the order name, program in brackets, corner,
// size, "(maximized)", and the cut falls wherever 79 bytes end, even inside the name.
TEST(PlacementLabel, NameProgramCornerAndSizeCutTo79Characters)
{
    // The last two members have defaults, so a row without a program or a maximized state can
    // leave them out. They must stay last for that.
    struct Case {
        std::string name;
        RECT rect;
        std::string label;
        bool maximized = false;
        std::string program = {};
    };
    const std::string hundred(100, 'n');
    // The cuts in numbers: "xy" and 38 two-byte characters make 78 bytes, and a 39th would make
    // 80. With three-byte characters it is 2 + 25 * 3 = 77, with four-byte ones 1 + 19 * 4 = 77.
    // The "Swapped" row is 2147483647 - (-2147483648) = 4294967295 wide, which a signed 32-bit
    // subtraction cannot hold.
    const Case cases[] = {
        {"Editor", {10, 20, 810, 620}, "Editor (10,20) 800x600"},
        {"", {10, 20, 810, 620}, " (10,20) 800x600"},
        {"Full", {-4, -4, 1284, 1004}, "Full (-4,-4) 1288x1008"},
        {"Back", {100, 50, 40, 20}, "Back (40,20) 60x30"}, // the corners in order
        {"Blank \t", {10, 20, 810, 620}, "Blank (10,20) 800x600"},
        {"Swapped",
         {-2147483647 - 1, 2147483647, 2147483647, -2147483647 - 1},
         "Swapped (-2147483648,-2147483648) 4294967295x4294967295"},
        {"Fish & Chips", {0, 0, 1, 1}, "Fish & Chips (0,0) 1x1"},
        {hundred, {1, 2, 3, 4}, hundred.substr(0, 79)},
        {std::string(64, 'a'), {1, 2, 3, 4}, std::string(64, 'a') + " (1,2) 2x2"},    // 74: whole
        {std::string(70, 'a'), {10, 20, 30, 40}, std::string(70, 'a') + " (10,20) "}, // cut to 79
        {"Edge", {-2147483647 - 1, 0, 2147483647, 0}, "Edge (-2147483648,0) 4294967295x0"},
        {"Editor", {10, 20, 810, 620}, "Editor (10,20) 800x600 (maximized)", true},
        {std::string(60, 'a'), {10, 20, 30, 40}, std::string(60, 'a') + " (10,20) 20x20 (max", true},
        // UTF-8: the label ends before the character that would cross the 79 bytes.
        {"xy" + repeated("\xD0\x96", 60), {1, 2, 3, 4}, "xy" + repeated("\xD0\x96", 38)},
        {"xy" + repeated("\xE4\xB8\xAD", 30), {1, 2, 3, 4}, "xy" + repeated("\xE4\xB8\xAD", 25)},
        {"x" + repeated("\xF0\x9F\x98\x80", 25), {1, 2, 3, 4}, "x" + repeated("\xF0\x9F\x98\x80", 19)},
        // A placement of one program names it after the name, before the corner.
        {"Report", {10, 20, 810, 620}, "Report [notepad.exe] (10,20) 800x600", false, "notepad.exe"},
        {"Report",
         {10, 20, 810, 620},
         "Report [notepad.exe] (10,20) 800x600 (maximized)",
         true,
         "notepad.exe"},
        {"Report",
         {1, 2, 3, 4},
         "Report [r\xC3\xA9sum\xC3\xA9.exe] (1,2) 2x2",
         false,
         "r\xC3\xA9sum\xC3\xA9.exe"},
        {std::string(60, 'a'),
         {10, 20, 30, 40},
         std::string(60, 'a') + " [notepad.exe] (10,",
         false,
         "notepad.exe"},
        {"xy" + repeated("\xD0\x96", 30),
         {1, 2, 3, 4},
         "xy" + repeated("\xD0\x96", 30) + " [" + repeated("\xD0\x96", 7),
         false,
         repeated("\xD0\x96", 10) + ".exe"},
    };
    for (const Case& c : cases) {
        // The third member, which holds the monitors a placement was stored on, is left empty: the
        // label does not show it.
        std::string got = placementLabel(Placement{c.name, c.rect, {}, c.maximized, c.program});
        EXPECT_EQ(c.label, got) << "label of \"" << c.name << "\"";
        // Counts bytes and not characters, and holds for each row even if an expected label were
        // written too long.
        EXPECT_LE(got.size(), 79u);
    }
}

// An entry's number is its position in the list plus a base, 50000 for applying and 49000 for
// removing, while the menu shows the list backwards. So "Mail", loaded first, has position 0 and
// the number 50000 but stands lowest of the three.
TEST(PlacementMenus, LoadListsNewestFirstAboveTheFixedItems)
{
    AppState& state = startedApp();
    addToTable("Mail", {0, 0, 640, 480});
    addToTable("Editor", {10, 20, 810, 620});
    addToTable("Chat", {-4, -4, 1284, 1004});
    loadPlacements(state);
    // The Store entry can carry the current name, as in "Store: Editor". A fixed text makes the
    // comparison of the whole menu independent of it.
    setMenuItemText(state.popupMenu, ID_STORE, "Store");

    ASSERT_EQ(3u, state.placements.size());
    EXPECT_EQ("Editor", state.placements[1].name);
    EXPECT_EQ(810, state.placements[1].rect.right);
    std::vector<MenuItem> popup = {{50002, "Chat (-4,-4) 1288x1008"},
                                   {50001, "Editor (10,20) 800x600"},
                                   {50000, "Mail (0,0) 640x480"},
                                   {0, ""},
                                   {ID_REMOVE, "Remove"},
                                   {ID_ABOUT, "About"},
                                   {ID_STORE, "Store"},
                                   {ID_STORE_ALL, "Store all"},
                                   {ID_APPLY_ALL, "Apply all"},
                                   {ID_APPLY_ON_OPEN, "Apply on open"},
                                   {0, ""},
                                   {ID_EXIT, "Exit"}};
    EXPECT_EQ(popup, menuItems(state.popupMenu));
    std::vector<MenuItem> remove = {
        {49002, "Chat (-4,-4) 1288x1008"}, {49001, "Editor (10,20) 800x600"}, {49000, "Mail (0,0) 640x480"}};
    EXPECT_EQ(remove, menuItems(state.removeMenu));
    // GetSubMenu takes a position: three placements at 0 to 2, the separator at 3, then Remove at
    // 4. Another placement would shift it.
    EXPECT_EQ(state.removeMenu, GetSubMenu(state.popupMenu, 4)) << "Remove holds the submenu";
    // For an entry with a submenu GetMenuState also returns the number of its entries in the high
    // byte, so the flag is masked out. A missing entry gives -1, which has the flag set and fails
    // too.
    EXPECT_EQ(0u, GetMenuState(state.popupMenu, ID_REMOVE, MF_BYCOMMAND) & MF_GRAYED) << "Remove is enabled";
}

// The text of an entry is the label after one more step that Windows menus require. Both menus are
// checked, since each gets its own entry for the same placement.
TEST(PlacementMenus, EntriesShowANameCharacterForCharacter)
{
    AppState& state = startedApp();
    state.placements.add(Placement{"Q&A\tNotes", {10, 20, 810, 620}});
    // Adding to the list does not touch the menus. The entries for position 0 are made by this
    // separate call, which has to come after the add.
    addPlacementEntries(state, 0);
    for (auto [menu, command] :
         {std::pair{state.popupMenu, ID_APPLY_BASE}, std::pair{state.removeMenu, ID_REMOVE_BASE}}) {
        char text[128] = {};
        GetMenuStringA(menu, command, text, sizeof text, MF_BYCOMMAND);
        // "&&" shows one "&" and underlines nothing; a tab would start a right-aligned column.
        EXPECT_EQ("Q&&A Notes (10,20) 800x600", std::string(text)) << "command " << command;
    }
    EXPECT_EQ("Q&A\tNotes", state.placements[0].name) << "the name itself is kept";
}

// As numbers follow positions, removing one placement must lower the number of each later one, or
// a click would act on its neighbour. Here "Chat" goes from position 2 to 1, so its entries change
// from 50002 and 49002 to 50001 and 49001.
TEST(PlacementMenus, RemovalRenumbersLaterEntriesAndStoreGoesOnTop)
{
    AppState& state = startedApp();
    addToTable("Mail", {0, 0, 640, 480});
    addToTable("Editor", {10, 20, 810, 620});
    addToTable("Chat", {1, 2, 3, 4});
    loadPlacements(state);

    removePlacement(state, 1);
    ASSERT_EQ(2u, state.placements.size());
    EXPECT_EQ("Chat", state.placements[1].name);
    std::vector<MenuItem> popupTop = {{50001, "Chat (1,2) 2x2"}, {50000, "Mail (0,0) 640x480"}, {0, ""}};
    std::vector<MenuItem> popup = menuItems(state.popupMenu);
    // The separator is compared as the third entry to show that the entry of "Editor" is gone and
    // not just moved below.
    EXPECT_EQ(popupTop, std::vector<MenuItem>(popup.begin(), popup.begin() + 3));
    std::vector<MenuItem> remove = {{49001, "Chat (1,2) 2x2"}, {49000, "Mail (0,0) 640x480"}};
    EXPECT_EQ(remove, menuItems(state.removeMenu));

    state.placements.add(Placement{"Notes", {5, 5, 15, 25}});
    addPlacementEntries(state, 2);
    EXPECT_EQ((MenuItem{50002, "Notes (5,5) 10x20"}), menuItems(state.popupMenu)[0]);
    EXPECT_EQ((MenuItem{49002, "Notes (5,5) 10x20"}), menuItems(state.removeMenu)[0]);

    // The last position renumbers nothing; a position outside the list changes nothing.
    removePlacement(state, 2);
    // With two placements left, 7 is past the end and -1 before the start. The Remove entries must
    // then equal the list taken before "Notes" was added.
    removePlacement(state, 7);
    removePlacement(state, -1);
    EXPECT_EQ(remove, menuItems(state.removeMenu));
    EXPECT_EQ(2u, state.placements.size());
}

// The number of names decides how many placements there are. Corners are handed out in file order,
// so the only pair goes to "A", and the names without one get zeros instead of being dropped.
TEST(PlacementList, HandEditedFileWithMissingCornersLoadsEveryName)
{
    AppState& state = startedApp();
    // Three names but one corner of each kind; a later key must not be read as a corner.
    test::writeSettingsFile("br: (3,4)\r\nname: A\r\nname: B\r\nname: C\r\ntl: (1,2)\r\nzz: (9,9)\r\n");
    ASSERT_TRUE(loadSettings(settingsTable(), "Tarnwick.cfg"));
    loadPlacements(state);

    ASSERT_EQ(3u, state.placements.size());
    const RECT expected[] = {{1, 2, 3, 4}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(expected[i], state.placements[i].rect) << "placement " << i;
    }
    EXPECT_EQ("C", state.placements[2].name);
    // The Remove submenu has no fixed entries, so its count is the number of placements: even one
    // without corners can be removed there.
    EXPECT_EQ(3, GetMenuItemCount(state.removeMenu));
}

// Lines are grouped by key, with the keys in alphabetical order and the placements' own order
// inside each group. That order is what pairs a name with its corners on loading, so it must be
// the same in all three groups.
TEST(PlacementList, SaveWritesGroupedLinesAndKeepsOtherKeys)
{
    AppState& state = startedApp();
    settingsTable().add("other", "kept");
    state.placements.add(Placement{"Editor", {10, 20, 810, 620}});
    state.placements.add(Placement{"Mail", {0, 0, 640, 480}});
    savePlacements(state);
    const std::string expected = "br: (810,620)\r\nbr: (640,480)\r\n"
                                 "name: Editor\r\nname: Mail\r\n"
                                 "other: kept\r\ntl: (10,20)\r\ntl: (0,0)\r\n";
    EXPECT_EQ(expected, test::readBytes("Tarnwick.cfg"));
    // A save has to replace the lines of the one before. If it added to them, each placement would
    // be in the file twice.
    savePlacements(state);
    EXPECT_EQ(expected, test::readBytes("Tarnwick.cfg")) << "a second save leaves the same file";

    state.placements.clear();
    savePlacements(state);
    EXPECT_EQ("other: kept\r\n", test::readBytes("Tarnwick.cfg")) << "removed placements leave the file";

    std::remove("Tarnwick.cfg");
    savePlacements(state);
    EXPECT_FALSE(test::fileExists("Tarnwick.cfg")) << "no placements anywhere: no file is made";
}

// Both calls act on state.target; applyByName looks up state.currentName first. The window is put
// on the rectangle of "Other" before the lookups, so a wrong match for "mail" would show as a
// move. Of the two placements named "Mail", the one earlier in the list is used.
TEST(PlacementList, ApplyMovesTheTargetAndByNameTakesTheFirstExactMatch)
{
    AppState& state = startedApp();
    test::TestWindow window("Apply target");
    state.target = window.handle();
    state.placements.add(Placement{"Other", {50, 60, 350, 260}});
    state.placements.add(Placement{"Mail", {100, 80, 500, 380}});
    state.placements.add(Placement{"Mail", {0, 0, 300, 300}});

    applyPlacement(state, state.placements[0]);
    const RECT first{50, 60, 350, 260};
    EXPECT_EQ(first, test::windowRect(window.handle()));
    EXPECT_EQ(window.handle(), GetForegroundWindow());

    state.currentName = "mail";
    applyByName(state);
    EXPECT_EQ(first, test::windowRect(window.handle())) << "a name differing in case does not match";

    state.currentName = "Mail";
    applyByName(state);
    EXPECT_EQ((RECT{100, 80, 500, 380}), test::windowRect(window.handle()));
}

// A window minimized while maximized comes back maximized from a plain restore, and would then not
// be on the stored rectangle. The cases therefore check the state of the window as well as its
// place.
TEST(PlacementList, ApplyBringsAMinimizedOrMaximizedTargetBackToNormalExactlyOnTheRectangle)
{
    struct Case {
        const char* what;
        bool foreign; // another process's window, which is moved asynchronously
        // The ShowWindow commands that bring the window into its starting state, in order; an
        // empty list leaves it as created.
        std::vector<int> shows;
    };
    const Case cases[] = {
        {"normal, another process", true, {}},
        {"minimized", false, {SW_MINIMIZE}},
        {"maximized", false, {SW_MAXIMIZE}},
        {"minimized from maximized", false, {SW_MAXIMIZE, SW_MINIMIZE}},
        {"maximized, another process", true, {SW_MAXIMIZE}},
        {"minimized from maximized, another process", true, {SW_MAXIMIZE, SW_MINIMIZE}},
    };
    const RECT placement{60, 70, 460, 370};
    for (const Case& c : cases) {
        AppState& state = startedApp();
        // One of the two is made for each case. Both pointers live to the end of the loop body, so
        // the window exists for as long as state.target is used.
        std::unique_ptr<test::TestWindow> own;
        std::unique_ptr<test::ForeignWindow> foreign;
        if (c.foreign)
            foreign = std::make_unique<test::ForeignWindow>(c.what);
        else
            own = std::make_unique<test::TestWindow>(c.what);
        state.target = c.foreign ? foreign->handle() : own->handle();
        for (int show : c.shows)
            ShowWindow(state.target, show);
        state.placements.add(Placement{"Here", placement});
        applyPlacement(state, state.placements[0]);
        // Waits for the rectangle instead of reading it at once, because the move of another
        // process's window may not be done when applyPlacement returns.
        EXPECT_EQ(placement, test::awaitWindowRect(state.target, placement)) << c.what;
        EXPECT_FALSE(IsIconic(state.target)) << c.what;
        EXPECT_FALSE(IsZoomed(state.target)) << c.what;
        if (own) {
            // Leaves the test's own window normal before it is destroyed, whatever the apply did.
            // Two steps are needed because the first may bring a minimized window back to
            // maximized.
            ShowWindow(own->handle(), SW_RESTORE);
            ShowWindow(own->handle(), SW_SHOWNORMAL);
        }
    }
}

// Expected rectangles are worked out from the system's own metrics, so the cases do not depend on
// one screen size. Each is checked twice, as the result of onScreenRect and as the place of a real
// window.
TEST(PlacementList, APlacementOnNoMonitorGoesIntoTheNearestWorkAreaAndStaysAsStored)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ASSERT_TRUE(GetMonitorInfoA(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor));
    const RECT work = monitor.rcWork;
    // The full sizing border is the frame plus the padding. Windows has one metric for the
    // padding, used for both directions.
    const POINT border{GetSystemMetrics(SM_CXSIZEFRAME) + GetSystemMetrics(SM_CXPADDEDBORDER),
                       GetSystemMetrics(SM_CYSIZEFRAME) + GetSystemMetrics(SM_CXPADDEDBORDER)};
    // The corner of the area all monitors span together. It is negative when a monitor lies to the
    // left of or above the primary one.
    const int screenLeft = GetSystemMetrics(SM_XVIRTUALSCREEN),
              screenTop = GetSystemMetrics(SM_YVIRTUALSCREEN);
    // The largest rectangle left as it is: the whole screen and one border past each edge. With a
    // screen 1920 wide and a border of 8 it is 1936 wide, while the case one pixel wider, 1937, is
    // cut to the work area.
    const RECT covering{screenLeft - border.x, screenTop - border.y,
                        screenLeft + GetSystemMetrics(SM_CXVIRTUALSCREEN) + border.x,
                        screenTop + GetSystemMetrics(SM_CYVIRTUALSCREEN) + border.y};
    struct Case {
        RECT stored;
        RECT applied;
    };
    // A rectangle off the screen keeps its size and is moved just far enough. With a work area of
    // 1920 by 1040, the one at (5000,5000), 400 by 300, goes to (1520,740). One that is off
    // sideways only keeps its top.
    const Case cases[] = {
        {{100, 50, 500, 350}, {100, 50, 500, 350}}, // on the screen: as it is
        {{5000, 5000, 5400, 5300}, {work.right - 400, work.bottom - 300, work.right, work.bottom}},
        {{-6000, work.top + 10, -5800, work.top + 110},
         {work.left, work.top + 10, work.left + 200, work.top + 110}},
        {{-9000, -9000, -9000 + 8000, -9000 + 6000}, work}, // larger than the work area: cut to it
        {{500, 400, 100, 100}, {100, 100, 500, 400}},       // corners swapped: the same rectangle
        {{2147483647, -2147483647 - 1, -2147483647 - 1, 2147483647}, work}, // over every monitor
        {{-2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647}, work},
        // Wider than all monitors together and their sizing borders, though it starts on one: its
        // right edge would be off.
        {{work.left, work.top, work.left + GetSystemMetrics(SM_CXVIRTUALSCREEN) + 2 * border.x + 1,
          work.top + 100},
         {work.left, work.top, work.right, work.top + 100}},
        // Over the whole screen with its sizing border past each edge, as a maximized window is: as
        // it is.
        {covering, covering},
    };
    for (const Case& c : cases) {
        AppState& state = startedApp();
        test::TestWindow window("Off screen");
        state.target = window.handle();
        state.placements.add(Placement{"Gone", c.stored});
        addPlacementEntries(state, 0);
        EXPECT_EQ(c.applied, onScreenRect(c.stored)) << test::rectText(c.stored);
        applyPlacement(state, state.placements[0]);
        EXPECT_EQ(c.applied, test::awaitWindowRect(window.handle(), c.applied)) << test::rectText(c.stored);
        EXPECT_EQ(c.stored, state.placements[0].rect) << "the placement stays as stored";
        // The entry must show the stored corner and size, not the ones applied. "Gone" has no "&"
        // or tab, so the entry's text equals the label.
        EXPECT_EQ(placementLabel(state.placements[0]), menuItems(state.popupMenu)[0].text);
    }
}

// The removing numbers end at 49999, right below the first applying number, 50000. An entry to
// remove position 1000 would thus apply position 0, which is why positions from 1000 on get no
// entries but stay in the list and the file.
TEST(PlacementMenus, MoreThanAThousandPlacementsKeepEveryPlacementAndRouteExactly)
{
    AppState& state = startedApp();
    // The left edge repeats the number in the name, so a label such as "P1000 (1000,0) 10x10"
    // shows that name and rectangle still belong together after the renumbering.
    for (int i = 0; i < 1003; ++i)
        addToTable("P" + std::to_string(i), {i, 0, i + 10, 10});
    loadPlacements(state);
    ASSERT_EQ(1003u, state.placements.size());
    EXPECT_EQ(1000, GetMenuItemCount(state.removeMenu)) << "entries only for positions 0 to 999";
    EXPECT_EQ(50999u, GetMenuItemID(state.popupMenu, 0));
    EXPECT_EQ(49999u, GetMenuItemID(state.removeMenu, 0));

    // Removing position 3 moves the placement from 1000 to 999, which now gets its entries.
    dispatchCommand(state, ID_REMOVE_BASE + 3);
    ASSERT_EQ(1002u, state.placements.size());
    EXPECT_EQ("P1000", state.placements[999].name);
    EXPECT_EQ(1000, GetMenuItemCount(state.removeMenu));
    EXPECT_EQ((MenuItem{50999, "P1000 (1000,0) 10x10"}), menuItems(state.popupMenu)[0]);
    EXPECT_EQ((MenuItem{49999, "P1000 (1000,0) 10x10"}), menuItems(state.removeMenu)[0]);
    EXPECT_EQ((MenuItem{50998, "P999 (999,0) 10x10"}), menuItems(state.popupMenu)[1]);
    // With 1000 entries, newest first, position p stands at index 999 - p. Index 996 is position
    // 3, where "P4" moved when "P3" was removed.
    EXPECT_EQ((MenuItem{49003, "P4 (4,0) 10x10"}), menuItems(state.removeMenu)[996]);

    // The command 49999 removes position 999, never an apply.
    test::TestWindow window("Big list");
    state.target = window.handle();
    // The highest removing number. "P1000" goes, and "P1001" moves from 1000 to 999.
    dispatchCommand(state, ID_REMOVE_BASE + 999);
    EXPECT_EQ(1001u, state.placements.size());
    EXPECT_EQ("P1001", state.placements[999].name);

    savePlacements(state);
    // Empties the names in memory first, so that the count below comes from the file alone. It
    // includes the placement at position 1000, which has no menu entry.
    settingsTable().eraseKey("name");
    loadSettings(settingsTable(), "Tarnwick.cfg");
    EXPECT_EQ(1001u, settingsTable().count("name")) << "every placement reaches the file";
}

} // namespace
} // namespace tarnwick

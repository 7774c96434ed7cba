#include "app/placement_menus.h"

#include "app/app_state.h"
#include "app/desktop.h"
#include "resources/resource.h"

#include <tuple>
#include <utility>

namespace tarnwick {

namespace {

void insertEntry(HMENU menu, UINT command, const std::string& label)
{
    MENUITEMINFOA item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_ID | MIIM_TYPE;
    item.fType = MFT_STRING;
    item.wID = command;
    item.dwTypeData = const_cast<char*>(label.c_str());
    InsertMenuItemA(menu, 0, TRUE, &item);
}

void renumberEntry(HMENU menu, UINT from, UINT to)
{
    MENUITEMINFOA item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_ID;
    item.wID = to;
    SetMenuItemInfoA(menu, from, FALSE, &item);
}

// "Remove" is grayed while there is nothing to remove, rather than open an empty submenu.
void updateRemoveItem(const AppState& state)
{
    enableMenuItem(state.popupMenu, ID_REMOVE, !state.placements.empty());
}

// A menu item's text is cut here, as it always was: a limit in bytes, cut before the character
// that would cross it.
constexpr std::size_t placementLabelLimit = 79;

bool hasEntries(int position)
{
    return position >= 0 && position < menuPlacementLimit;
}

bool isOtherDesk(const AppState& state, const Placement& placement)
{
    return matchDesk(placement.desk, state.monitors) == DeskMatch::other;
}

// The submenus' labels in "Other monitors": each set's monitors in a few words, or where each
// monitor stands when two sets would read alike (monitorSetLabels); a value that cannot be read,
// as written.
std::vector<std::string> otherDeskLabels(const std::vector<std::string>& desks)
{
    std::vector<MonitorSet> sets;
    std::vector<PlacementDesk> read;
    for (const std::string& text : desks) {
        read.push_back(deskFromText(text));
        if (read.back().set)
            sets.push_back(*read.back().set);
    }
    const std::vector<std::string> setLabels = monitorSetLabels(sets);
    std::vector<std::string> labels;
    std::size_t next = 0;
    for (const PlacementDesk& desk : read) {
        const std::string label = desk.set ? setLabels[next++] : "Monitors \"" + desk.text + "\"";
        labels.push_back(literalMenuText(std::string(wholeCharacters(label, placementLabelLimit))));
    }
    return labels;
}

void setSubmenuLabel(HMENU menu, UINT position, const std::string& label)
{
    MENUITEMINFOA item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_STRING;
    item.dwTypeData = const_cast<char*>(label.c_str());
    SetMenuItemInfoA(menu, position, TRUE, &item);
}

HMENU insertSubmenu(HMENU menu, UINT position, const std::string& label)
{
    HMENU submenu = CreatePopupMenu();
    checkWin32(submenu);
    MENUITEMINFOA item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_SUBMENU | MIIM_TYPE;
    item.fType = MFT_STRING;
    item.hSubMenu = submenu;
    item.dwTypeData = const_cast<char*>(label.c_str());
    InsertMenuItemA(menu, position, TRUE, &item);
    return submenu;
}

// How many items from the top of `menu` have commands from `first` on, up to the placement limit.
UINT entriesAtTop(HMENU menu, UINT first)
{
    UINT count = 0;
    for (int n = GetMenuItemCount(menu); static_cast<int>(count) < n; ++count) {
        const UINT id = GetMenuItemID(menu, static_cast<int>(count));
        if (id < first || id >= first + menuPlacementLimit)
            break;
    }
    return count;
}

// The set's submenus in "Other monitors", made with the first placement of the set (and
// "Other monitors" with the first of any other set).
std::pair<HMENU, HMENU> otherDeskSubmenus(AppState& state, const PlacementDesk& desk)
{
    OtherDeskMenus& other = state.otherDesks;
    if (!other.apply) {
        static const std::string title = "Other monitors";
        other.apply = insertSubmenu(state.popupMenu, entriesAtTop(state.popupMenu, ID_APPLY_BASE), title);
        other.remove = insertSubmenu(state.removeMenu, GetMenuItemCount(state.removeMenu), title);
    }
    std::size_t at = 0;
    while (at < other.desks.size() && other.desks[at] != desk.text)
        ++at;
    if (at == other.desks.size()) {
        other.desks.push_back(desk.text);
        insertSubmenu(other.apply, static_cast<UINT>(at), "");
        insertSubmenu(other.remove, static_cast<UINT>(at), "");
        // A new set may read like one listed already: both then say more.
        const std::vector<std::string> labels = otherDeskLabels(other.desks);
        for (std::size_t i = 0; i < labels.size(); ++i) {
            setSubmenuLabel(other.apply, static_cast<UINT>(i), labels[i]);
            setSubmenuLabel(other.remove, static_cast<UINT>(i), labels[i]);
        }
    }
    return {GetSubMenu(other.apply, static_cast<int>(at)), GetSubMenu(other.remove, static_cast<int>(at))};
}

void deleteSubmenuItem(HMENU menu, HMENU submenu)
{
    if (!submenu)
        return; // GetSubMenu gives null for every plain item
    for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i) {
        if (GetSubMenu(menu, i) == submenu)
            DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION); // destroys the submenu too
    }
}

void deleteEntries(HMENU menu, UINT first)
{
    for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i) {
        const UINT id = GetMenuItemID(menu, i);
        if (id >= first && id < first + menuPlacementLimit)
            DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
    }
}

} // namespace

std::string placementLabel(const Placement& placement)
{
    const RECT r = orderedRect(placement.rect);
    std::string label = placementName(placement.name);
    if (!placement.program.empty())
        label += " [" + placement.program + "]";
    label += " (" + std::to_string(r.left) + "," + std::to_string(r.top) + ") " + std::to_string(widthOf(r)) +
             "x" + std::to_string(heightOf(r));
    if (placement.maximized)
        label += " (maximized)";
    return std::string(wholeCharacters(label, placementLabelLimit));
}

void ensureRemoveMenu(AppState& state)
{
    if (state.removeMenu)
        return;
    state.removeMenu = CreateMenu();
    checkWin32(state.removeMenu);
    MENUITEMINFOA item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_SUBMENU;
    item.hSubMenu = state.removeMenu;
    SetMenuItemInfoA(state.popupMenu, ID_REMOVE, FALSE, &item);
    updateRemoveItem(state);
}

void addPlacementEntries(AppState& state, int position)
{
    ensureRemoveMenu(state);
    updateRemoveItem(state);
    if (position < 0 || static_cast<std::size_t>(position) >= state.placements.size())
        return;
    const Placement& placement = state.placements[static_cast<std::size_t>(position)];
    if (!hasEntries(position))
        return;
    std::string label = literalMenuText(placementLabel(placement));
    HMENU applyMenu = state.popupMenu, removeMenu = state.removeMenu;
    if (isOtherDesk(state, placement))
        std::tie(applyMenu, removeMenu) = otherDeskSubmenus(state, placement.desk);
    insertEntry(applyMenu, ID_APPLY_BASE + position, label);
    insertEntry(removeMenu, ID_REMOVE_BASE + position, label);
}

void regroupPlacementEntries(AppState& state)
{
    ensureRemoveMenu(state);
    deleteEntries(state.popupMenu, ID_APPLY_BASE);
    deleteEntries(state.removeMenu, ID_REMOVE_BASE);
    deleteSubmenuItem(state.popupMenu, state.otherDesks.apply);
    deleteSubmenuItem(state.removeMenu, state.otherDesks.remove);
    state.otherDesks = {};
    for (std::size_t i = 0; i < state.placements.size(); ++i)
        addPlacementEntries(state, static_cast<int>(i));
    updateRemoveItem(state);
}

void storePlacement(AppState& state, Placement placement)
{
    state.placements.add(std::move(placement));
    addPlacementEntries(state, static_cast<int>(state.placements.size()) - 1);
}

void replacePlacementRect(AppState& state, int position, const RECT& rect, bool maximized,
                          std::string program)
{
    if (position < 0 || static_cast<std::size_t>(position) >= state.placements.size())
        return;
    state.placements.setRect(static_cast<std::size_t>(position), rect);
    state.placements.setMaximized(static_cast<std::size_t>(position), maximized);
    state.placements.setProgram(static_cast<std::size_t>(position), std::move(program));
    // What is stored now belongs to the monitors present: a placement of every set (one of an older
    // version) is tied to them, so that storing its name on other monitors later adds a placement
    // beside it instead of taking this one away from these monitors.
    const PlacementDesk& desk = state.placements[static_cast<std::size_t>(position)].desk;
    if (matchDesk(desk, state.monitors) == DeskMatch::every)
        state.placements.setDesk(static_cast<std::size_t>(position), deskOf(state.monitors));
    if (!hasEntries(position))
        return;
    const std::string label =
        literalMenuText(placementLabel(state.placements[static_cast<std::size_t>(position)]));
    setMenuItemText(state.popupMenu, ID_APPLY_BASE + position, label);
    setMenuItemText(state.removeMenu, ID_REMOVE_BASE + position, label);
}

void removePlacement(AppState& state, int position)
{
    if (position < 0 || static_cast<std::size_t>(position) >= state.placements.size())
        return;
    int oldLast = static_cast<int>(state.placements.size()) - 1;
    // A set's submenu goes with its last placement: the menus are made again.
    const bool regroup = isOtherDesk(state, state.placements[static_cast<std::size_t>(position)]);
    if (hasEntries(position)) {
        DeleteMenu(state.removeMenu, ID_REMOVE_BASE + position, MF_BYCOMMAND);
        DeleteMenu(state.popupMenu, ID_APPLY_BASE + position, MF_BYCOMMAND);
    }
    state.placements.removeAt(static_cast<std::size_t>(position));
    updateRemoveItem(state);
    for (int k = position + 1; k <= oldLast && hasEntries(k); ++k) {
        renumberEntry(state.removeMenu, ID_REMOVE_BASE + k, ID_REMOVE_BASE + k - 1);
        renumberEntry(state.popupMenu, ID_APPLY_BASE + k, ID_APPLY_BASE + k - 1);
    }
    // A placement beyond the numbered range has moved into its last slot.
    if (position < menuPlacementLimit &&
        state.placements.size() >= static_cast<std::size_t>(menuPlacementLimit))
        addPlacementEntries(state, menuPlacementLimit - 1);
    if (regroup)
        regroupPlacementEntries(state);
}

} // namespace tarnwick

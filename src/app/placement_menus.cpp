#include "app/placement_menus.h"

#include "app/app_state.h"
#include "resources/resource.h"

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

// A menu item's text is cut here, as it always was.
constexpr std::size_t placementLabelLimit = 79;

bool hasEntries(int position)
{
    return position >= 0 && position < menuPlacementLimit;
}

} // namespace

std::string placementLabel(const Placement& placement)
{
    const RECT r = orderedRect(placement.rect);
    std::string label = placementName(placement.name) + " (" + std::to_string(r.left) + "," +
                        std::to_string(r.top) + ") " + std::to_string(widthOf(r)) + "x" +
                        std::to_string(heightOf(r));
    if (label.size() > placementLabelLimit)
        label.resize(placementLabelLimit);
    return label;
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
    insertEntry(state.popupMenu, ID_APPLY_BASE + position, label);
    insertEntry(state.removeMenu, ID_REMOVE_BASE + position, label);
}

void storePlacement(AppState& state, Placement placement)
{
    state.placements.add(std::move(placement));
    addPlacementEntries(state, static_cast<int>(state.placements.size()) - 1);
}

void replacePlacementRect(AppState& state, int position, const RECT& rect)
{
    if (position < 0 || static_cast<std::size_t>(position) >= state.placements.size())
        return;
    state.placements.setRect(static_cast<std::size_t>(position), rect);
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
}

} // namespace tarnwick

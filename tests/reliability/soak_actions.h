// The soak's steps, each done as the tray icon, its menus, the global keys or a newly opened
// window would do it, and each checked against the driver's own list of placements.
#pragma once

#include "soak_support.h"

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

namespace tarnwick::soak {

struct Expected {
    std::string name;
    RECT rect;
};

// The driver's target window: a plain popup, so that no frame or minimum size bends the
// rectangles the program gives it. Its title names no placement.
inline constexpr const char* targetTitle = "Soak target";
HWND createTarget();

// Brings the target to the front and hovers over the icon, so that it becomes the program's
// target.
void makeTarget(const TarnwickRun& program, HWND target);

// Stores the target's rectangle under `name` through the store dialog; the dialog's caption must
// show `expected`. True when the dialog took the name.
bool store(const TarnwickRun& program, const std::string& name, const RECT& expected);

// Previews every placement and one past the end, as the popup's highlight does.
void checkPreviews(const TarnwickRun& program, const std::vector<Expected>& list);

// Applies placement i to the target from the popup.
void apply(const TarnwickRun& program, HWND target, const std::vector<Expected>& list, std::size_t i);

// A window that the driver opens with the title of `placement` and at `opened`, shown while it
// is being created; destroyed at the end of its scope.
class OpenedWindow {
public:
    OpenedWindow(const Expected& placement, const RECT& opened);
    ~OpenedWindow();
    OpenedWindow(const OpenedWindow&) = delete;
    OpenedWindow& operator=(const OpenedWindow&) = delete;
    HWND handle() const { return handle_; }

private:
    HWND handle_ = nullptr;
};

// With apply on open on, the program puts a window that opens with a stored title into that
// placement: true when `window` reached it.
bool checkPutBackOnOpening(HWND window, const Expected& placement);

// The put-back key with `window`, titled as `placement`, in front after the user has moved it to
// `moved`: true when it went back into the placement.
bool checkPutBackByKey(const TarnwickRun& program, HWND window, const Expected& placement, const RECT& moved);

// The "Apply on open" item: turns the option over; the settings file must then say `on`.
void toggleApplyOnOpen(const TarnwickRun& program, bool on);

// The "applyonopen" line of the settings file, or "" when there is none.
std::string applyOnOpenLine(const std::string& fileName);

} // namespace tarnwick::soak

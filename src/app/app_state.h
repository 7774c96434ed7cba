// The one application record, the failure that carries a system error code, and the checks
// that turn a failed guarded call into that failure.
#pragma once

#include "app/apply_on_open_state.h"
#include "app/desk_menus_state.h"
#include "app/desktop.h"
#include "app/hotkeys_state.h"
#include "app/owners.h"
#include "app/preview_state.h"
#include "app/settling_state.h"
#include "app/undo_state.h"
#include "settings/key_text.h"
#include "stores/monitor_set.h"
#include "stores/placement_store.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick {

struct AppState {
    AppState();
    ~AppState();
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    PlacementStore placements;
    HINSTANCE instance = nullptr;
    HWND window = nullptr; // hidden tool window: message receiver, popup owner, preview frame
    HWND target = nullptr; // the remembered foreground window
    std::string currentName;
    bool currentNameExact = true; // the code page holds the target's title exactly: it may find a placement
    std::string currentProgram;   // the target's program (window_program.h): empty, the title alone decides
    HMENU popupMenu = nullptr;
    HMENU removeMenu = nullptr;
    OtherDeskMenus otherDesks; // "Other monitors" in both menus, while it is there
    HICON icon = nullptr;
    std::unique_ptr<NOTIFYICONDATAA> trayIcon;
    RECT targetRect{};
    HWND aboutBox = nullptr;          // the About box while it is open
    std::vector<HWND> storeBoxes;     // the Store boxes that are open, oldest first
    bool popupOpen = false;           // the popup is being tracked
    bool ending = false;              // Exit or a close request has ended the run; nothing more is stored
    KeyChord menuKey;                 // the menu key in use; no key when it is off or unusable
    OwnedHotKey hotKeys[hotKeyCount]; // the global keys, in hotKeyDefinitions' order, while registered
    ApplyOnOpen applyOnOpen;
    Settling settling;
    MonitorSet monitors; // the monitors present, as placements are stored on and found by
    // The settings file held lines of the legacy code page, read converted: it is kept as it was
    // (keepLegacySettingsCopy) before the first save writes it in UTF-8.
    bool legacyCopyDue = false;
    UndoRecord undo;                      // the last change, while it may be taken back
    std::vector<RECT> previewFrames;      // the preview's frames, in screen coordinates, while shown
    std::optional<DeskFrames> deskFrames; // worked out while the popup is open
    SessionNoticeCalls sessionCalls;      // how the session's notices are asked for and given back
    OwnedSessionNotice sessionNotice;     // while they are granted
};

// The one record of the process, created on first use and destroyed at process exit.
AppState& appState();

// A failed guarded system call, with the code GetLastError() gave right after it.
struct Win32Error {
    DWORD code = 0;
};

// Raise Win32Error with the current GetLastError() when the guarded result is zero.
void checkWin32(const void* handle);
void checkWin32(BOOL result);
void checkAtom(ATOM atom);

} // namespace tarnwick

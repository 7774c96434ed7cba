// The "Store as..." dialog and the About box.
#pragma once

#include <windows.h>

#include <string>

namespace tarnwick {

// One Store box: what it offers and what it was answered. Each box has its own, so that boxes
// open at the same time never take each other's name or rectangle. Handed to the box as the
// dialog's parameter.
struct StoreRequest {
    std::string name;        // offered in the name box; after OK, the text the box held, unless empty
    RECT rect{};             // shown in the caption
    std::string program;     // the window's, named by the check box; empty: none known, the box is grayed
    bool onlyProgram = true; // after OK: the check box was ticked, and the placement is `program`'s alone
    bool confirmed = false;  // OK was pressed in this box, and nothing else counts as an answer
};

// "Only windows of notepad.exe": the check box's text for a window of `program`.
std::string onlyProgramText(const std::string& program);

// "Store (left,top) widthxheight" for the target's rectangle.
std::string storeCaption(const RECT& rect);

INT_PTR CALLBACK storeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK aboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace tarnwick

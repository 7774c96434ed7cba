// The "Store as..." dialog and the About box.
#pragma once

#include <windows.h>

#include <string>

namespace tarnwick {

// "Store (left,top) widthxheight" for the target's rectangle.
std::string storeCaption(const RECT& rect);

INT_PTR CALLBACK storeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK aboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace tarnwick

// What the resource checks share, and the checks of the dialogs and the About picture.
#pragma once

#include <windows.h>

#include <vector>

namespace tarnwick::checks {

inline const WORD englishUk = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_UK);

// The bytes of a resource of this program, or an empty vector if it is absent.
std::vector<BYTE> resourceBytes(LPCSTR type, LPCSTR name);

// Dialog templates IDD_STORE and IDD_ABOUT field by field, and the About box as it is created.
void testDialogs();
// Bitmap IDB_ABOUT as GDI decodes it.
void testAboutBitmap();

} // namespace tarnwick::checks

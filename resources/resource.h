// Identifiers shared by the resource script and the program.
#pragma once

#define IDI_APP 101
#define IDR_POPUP 104
#define IDD_STORE 105
#define IDD_ABOUT 106
#define IDB_ABOUT 107

#define IDC_NAME 1000
#define IDC_ONLY_PROGRAM 1001

#define ID_EXIT 40001
#define ID_ABOUT 40002
#define ID_STORE 40005
#define ID_REMOVE 40007
#define ID_APPLY_ON_OPEN 40008
#define ID_APPLY_ALL 40009
#define ID_STORE_ALL 40010
#define ID_UNDO 40011

#ifndef RC_INVOKED
// The apply entry of the placement at position i has command ID_APPLY_BASE + i, its remove entry
// ID_REMOVE_BASE + i. Remove commands have room for 1,000 positions before they would reach the
// apply range, so only placements 0 to 999 have menu entries.
inline constexpr unsigned ID_APPLY_BASE = 50000;
inline constexpr unsigned ID_REMOVE_BASE = 49000;
inline constexpr int menuPlacementLimit = 1000;
#endif

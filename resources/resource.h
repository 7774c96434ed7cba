// Identifiers shared by the resource script and the program.
#pragma once

#define IDI_APP 101
#define IDR_POPUP 104
#define IDD_STORE 105
#define IDD_ABOUT 106
#define IDB_ABOUT 107

#define IDC_NAME 1000

#define ID_EXIT 40001
#define ID_ABOUT 40002
#define ID_STORE 40005
#define ID_REMOVE 40007
#define ID_APPLY_ON_OPEN 40008

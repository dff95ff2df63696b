// Resource ids of NSCX_AP.dll (string table, dialogs, bitmaps), shared by the .rc file and
// the code that loads them.
#pragma once

// The core's message captions.
#define IDS_CAPTION_ERROR 108
#define IDS_CAPTION_WARNING 109
#define IDS_COULD_NOT_LOAD_LIBRARY 112

// The menu, the shell's errors and the About box.
#define IDB_LOGO 102
#define IDD_ABOUT 103
#define IDS_MENU_MAKER 104
#define IDS_MENU_KEYS 105
#define IDS_MENU_WEB 106
#define IDS_MENU_ABOUT 107
#define IDS_NO_ASSOCIATION 110
#define IDS_CANNOT_RUN 111
#define IDS_CORE_HOTKEY_NAME 121
#define IDC_LOGO 1003
#define IDC_TITLE 1004
#define IDC_SUBTITLE 1005
#define IDC_MODULE_LIST 1006

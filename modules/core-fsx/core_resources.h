// Resource ids of NSCX_AP.dll (string table, dialogs, bitmaps), shared by the .rc file and
// the code that loads them. Each part adds its ids in its own block.
#pragma once

// fsxcore:
#define IDS_CAPTION_ERROR 108
#define IDS_CAPTION_WARNING 109
#define IDS_COULD_NOT_LOAD_LIBRARY 112

// fsxmenus:

// fsxscripts:

// fsxsound:

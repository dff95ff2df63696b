// Resource ids of RGWDeleter's pictures (shared by the .rc file and the forms).
#pragma once

#define IDB_BANNER 101
#define IDB_ABOUT_TUG 102
#define IDB_ABOUT_STAIR 103

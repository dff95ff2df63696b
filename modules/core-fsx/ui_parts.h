// Everything the menus, hot keys and user interface of the FSX core offer the life cycle, the
// core window and the service table.
#pragma once

#include "about_box.h"
#include "dialogs.h"
#include "hotkeys.h"
#include "interface_windows.h"
#include "main_window.h"
#include "menus.h"
#include "positions.h"
#include "shell.h"

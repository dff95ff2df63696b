// The desktop forms layer: forms, controls, control arrays, timers, menus, message boxes and
// the message loop, over plain Win32.
#pragma once

#include "app_instance.h"
#include "control.h"
#include "form.h"
#include "message_box.h"
#include "message_loop.h"
#include "text_1252.h"
#include "timer.h"
#include "twips.h"

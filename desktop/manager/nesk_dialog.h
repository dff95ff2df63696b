// NeskDialog: the hint window shown after the installation changed what FSX loads, telling
// the user to confirm the simulator's two security warnings at its next start.
#pragma once

#include <memory>

#include "forms.h"

namespace rgw::manager {

// The window's design: header, the two pictures of the warnings, the text and OKButton,
// which hides and unloads it.
std::unique_ptr<forms::Form> MakeNeskDialog();

// Shows the hint modally, centred on its owner (on the screen without one), and returns when
// the user has pressed OK.
void ShowNeskDialog(forms::Form* owner);

}  // namespace rgw::manager

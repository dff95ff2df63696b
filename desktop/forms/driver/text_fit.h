// Whether a control shows its whole text: the text measured with the font the control really
// has, in the room the control gives it as it draws itself (a push button inside its 3D edge,
// a check box beside its box, a label word-wrapped over its lines, a group box caption in the
// gap of its top line). Works on the loaded controls of this process.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "control.h"

namespace rgw::forms::driver {

struct TextFit {
  bool fits = true;
  SIZE need{};  // pixels the text takes (wrapped where the control wraps it)
  SIZE room{};  // pixels the control gives it
};

// The control's own caption. Controls that show no caption of their own (text, list and combo
// boxes, scroll bars, frames without a caption) always fit.
TextFit MeasureTextFit(const Control& control);
// As if the control showed text (a text the program puts there while it runs).
TextFit MeasureTextFit(const Control& control, std::string_view text);

}  // namespace rgw::forms::driver

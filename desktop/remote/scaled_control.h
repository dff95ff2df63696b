// cControl: one control of the main window that follows the window's scale: its unscaled
// bounds and font size, its colours, and the resize that applies a factor to them.
#pragma once

#include <windows.h>

#include "forms.h"

namespace rgw::remote {

class cControl {
 public:
  void Init(forms::Control& control, COLORREF fore, COLORREF back, bool hasColours);
  void resize(float factor);

  float Width = 0, Height = 0, Left = 0, Top = 0;
  int FontSize = 0;
  bool HasColours = false;
  COLORREF Fore = 0, Back = 0;
  forms::Control* control = nullptr;
};

}  // namespace rgw::remote

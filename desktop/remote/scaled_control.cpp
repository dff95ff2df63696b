// cControl: remembered design values times the window's scale factor.
#include "scaled_control.h"

#include <algorithm>
#include <cmath>

namespace rgw::remote {

// Keeps a control's design bounds, font size and colours, from which resize sets the scaled ones.
// Init must run first, and the control must outlive later resize calls, which use the stored
// pointer.
void cControl::Init(forms::Control& c, COLORREF fore, COLORREF back, bool hasColours) {
  const forms::Bounds b = c.GetBounds();
  Width = static_cast<float>(b.width);
  Height = static_cast<float>(b.height);
  Left = static_cast<float>(b.left);
  Top = static_cast<float>(b.top);
  FontSize = static_cast<int>(std::lround(c.Font().size));
  Fore = fore;
  Back = back;
  HasColours = hasColours;
  control = &c;
}

void cControl::resize(float factor) {
  // Scales the design values, not the current bounds, so rounding never adds up: Left 101 becomes
  // 152 at 1.5 and 101 again at 1.
  control->SetBounds({static_cast<int>(std::lround(Left * factor)),
                      static_cast<int>(std::lround(Top * factor)),
                      static_cast<int>(std::lround(Width * factor)),
                      static_cast<int>(std::lround(Height * factor))});
  // A tiny factor would otherwise round the size to 0.
  control->SetFontSize(std::max(1L, std::lround(FontSize * factor)));
  if (HasColours) {
    control->SetForeColor(Fore);
    control->SetBackColor(Back);
  }
}

}  // namespace rgw::remote

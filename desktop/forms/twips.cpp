// Screen DPI and size, read from the display's device context.
#include "twips.h"

#include <windows.h>

namespace rgw::forms {

namespace {
// Reads the screen's DPI once, on the first call of ScreenDpi, and uses it to turn the screen size
// into twips.
struct Dpi {
  int x = 96, y = 96;
  Dpi() {
    if (HDC dc = GetDC(nullptr)) {
      x = GetDeviceCaps(dc, LOGPIXELSX);
      y = GetDeviceCaps(dc, LOGPIXELSY);
      ReleaseDC(nullptr, dc);
    }
    // A useless reading falls back to 96, because PixelsToTwips gives 0 for a DPI of 0.
    if (x <= 0) x = 96;
    if (y <= 0) y = 96;
  }
};
const Dpi& ScreenDpi() {
  static const Dpi dpi;
  return dpi;
}
}  // namespace

int ScreenDpiX() { return ScreenDpi().x; }
int ScreenDpiY() { return ScreenDpi().y; }
int ScreenWidthTwips() { return PixelsToTwipsX(GetSystemMetrics(SM_CXSCREEN)); }
int ScreenHeightTwips() { return PixelsToTwipsY(GetSystemMetrics(SM_CYSCREEN)); }

}  // namespace rgw::forms

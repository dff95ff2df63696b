// Twips, the unit in which the forms are laid out: 1440 to the inch, so 15 to a pixel at
// 96 DPI. Conversions use the screen's real DPI; the pure forms take the DPI as an argument.
#pragma once

namespace rgw::forms {

inline constexpr int kTwipsPerInch = 1440;

// Rounds to the nearest pixel or twip, halves away from zero.
constexpr int TwipsToPixels(int twips, int dpi) {
  long long p = static_cast<long long>(twips) * dpi;
  return static_cast<int>(p >= 0 ? (p + kTwipsPerInch / 2) / kTwipsPerInch
                                 : -((-p + kTwipsPerInch / 2) / kTwipsPerInch));
}
constexpr int PixelsToTwips(int pixels, int dpi) {
  return dpi > 0 ? static_cast<int>(static_cast<long long>(pixels) * kTwipsPerInch / dpi) : 0;
}

// The screen's logical DPI, horizontally and vertically (read once).
int ScreenDpiX();
int ScreenDpiY();

inline int TwipsToPixelsX(int twips) { return TwipsToPixels(twips, ScreenDpiX()); }
inline int TwipsToPixelsY(int twips) { return TwipsToPixels(twips, ScreenDpiY()); }
inline int PixelsToTwipsX(int pixels) { return PixelsToTwips(pixels, ScreenDpiX()); }
inline int PixelsToTwipsY(int pixels) { return PixelsToTwips(pixels, ScreenDpiY()); }

// Size of the primary screen in twips.
int ScreenWidthTwips();
int ScreenHeightTwips();

}  // namespace rgw::forms

// Font cache and brushes of the forms layer.
#include "gdi_objects.h"

#include <vector>

#include "text_1252.h"
#include "twips.h"

namespace rgw::forms {

std::shared_ptr<GdiObject> FontFor(const FontSpec& spec) {
  // Fonts are few (a handful of sizes and weights per program); a flat list is enough.
  static std::vector<std::pair<FontSpec, std::weak_ptr<GdiObject>>> cache;
  for (auto& [s, weak] : cache)
    if (s == spec)
      if (auto font = weak.lock()) return font;
  LOGFONTW lf{};
  lf.lfHeight = -static_cast<LONG>(spec.size * ScreenDpiY() / 72.0 + 0.5);
  lf.lfWeight = spec.bold ? FW_BOLD : FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = DEFAULT_QUALITY;
  std::wstring face = Widen1252(spec.name);
  face.resize(std::min<size_t>(face.size(), LF_FACESIZE - 1));
  face.copy(lf.lfFaceName, face.size());
  auto font = std::make_shared<GdiObject>(CreateFontIndirectW(&lf));
  std::erase_if(cache, [](const auto& e) { return e.second.expired(); });
  cache.emplace_back(spec, font);
  return font;
}

HBRUSH SolidBrush::Get(COLORREF color) {
  if (!brush_ || color != color_) {
    brush_.Reset(CreateSolidBrush(color));
    color_ = color;
  }
  return static_cast<HBRUSH>(brush_.get());
}

}  // namespace rgw::forms

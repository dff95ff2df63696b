// Owning wrappers for the GDI objects the forms layer makes (fonts and brushes), and the
// font description controls carry.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

namespace rgw::forms {

class GdiObject {
 public:
  GdiObject() = default;
  explicit GdiObject(HGDIOBJ h) : h_(h) {}
  GdiObject(GdiObject&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  GdiObject& operator=(GdiObject&& o) noexcept {
    if (this != &o) { Reset(); h_ = o.h_; o.h_ = nullptr; }
    return *this;
  }
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  ~GdiObject() { Reset(); }
  void Reset(HGDIOBJ h = nullptr) {
    if (h_) DeleteObject(h_);
    h_ = h;
  }
  HGDIOBJ get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }

 private:
  HGDIOBJ h_ = nullptr;
};

struct FontSpec {
  std::string name = "MS Sans Serif";
  double size = 8.25;  // points
  bool bold = false;
  bool operator==(const FontSpec&) const = default;
};

// A font made for a FontSpec at the screen's DPI. Controls share fonts of equal specs.
std::shared_ptr<GdiObject> FontFor(const FontSpec& spec);

// A solid brush; rebuilt only when the colour changes.
class SolidBrush {
 public:
  HBRUSH Get(COLORREF color);

 private:
  GdiObject brush_;
  COLORREF color_ = CLR_INVALID;
};

}  // namespace rgw::forms

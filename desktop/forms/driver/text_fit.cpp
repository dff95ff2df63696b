// Measuring a control's text with DrawText's calculation, by the layout of its control kind.
#include "text_fit.h"

#include <memory>

#include "gdi_objects.h"
#include "text_1252.h"
#include "twips.h"

namespace rgw::forms::driver {
namespace {

// The room that the edge of a push button (and of the layer's own coloured buttons) leaves.
constexpr int kButtonEdge = 2;
// Free pixels that a group box caption keeps on its left (8) and around itself (2 + 2).
constexpr int kFrameCaptionLeft = 8;
constexpr int kFrameCaptionPadding = 4;

// A device context of the control with the control's font: the one its window was given, or
// for the layer's own frames (which paint with it but keep none) the layer's font of its spec.
class ControlDc {
 public:
  explicit ControlDc(const Control& control) : hwnd_(control.Handle()), dc_(GetDC(hwnd_)) {
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(hwnd_, WM_GETFONT, 0, 0));
    if (!font) {
      layerFont_ = FontFor(control.Font());
      font = layerFont_->get();
    }
    old_ = SelectObject(dc_, font);
  }
  ~ControlDc() {
    SelectObject(dc_, old_);
    ReleaseDC(hwnd_, dc_);
  }
  ControlDc(const ControlDc&) = delete;
  ControlDc& operator=(const ControlDc&) = delete;
  HDC get() const { return dc_; }

  // The text's size laid out in width pixels with the DrawText flags (DT_CALCRECT added).
  SIZE Measure(const std::wstring& text, int width, UINT flags) const {
    RECT r{0, 0, width, 0};
    DrawTextW(dc_, text.c_str(), static_cast<int>(text.size()), &r, flags | DT_CALCRECT);
    return {r.right - r.left, r.bottom - r.top};
  }

 private:
  HWND hwnd_;
  HDC dc_;
  std::shared_ptr<GdiObject> layerFont_;
  HGDIOBJ old_;
};

}  // namespace

TextFit MeasureTextFit(const Control& control) { return MeasureTextFit(control, control.Caption()); }

TextFit MeasureTextFit(const Control& control, std::string_view text) {
  TextFit fit;
  const HWND hwnd = control.Handle();
  const std::wstring wide = Widen1252(text);
  if (!hwnd || wide.empty()) return fit;
  RECT client{};
  GetClientRect(hwnd, &client);
  fit.room = {client.right - client.left, client.bottom - client.top};
  ControlDc dc(control);
  switch (control.Kind()) {
    case ControlKind::Label:
      fit.need = dc.Measure(wide, fit.room.cx, DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
      break;
    case ControlKind::CommandButton:
      fit.room.cx -= 2 * kButtonEdge;
      fit.room.cy -= 2 * kButtonEdge;
      fit.need = dc.Measure(wide, fit.room.cx, DT_SINGLELINE);
      break;
    case ControlKind::CheckBox:
    case ControlKind::OptionButton: {
      // The box is 12 pixels at 96 DPI and a line; the text starts half a digit's width after it.
      int digit = 0;
      GetCharWidth32W(dc.get(), L'0', L'0', &digit);
      fit.room.cx -= 12 * ScreenDpiX() / 96 + 1 + digit / 2;
      fit.need = dc.Measure(wide, fit.room.cx, DT_WORDBREAK);
      break;
    }
    case ControlKind::Frame: {
      TEXTMETRICW tm{};
      GetTextMetricsW(dc.get(), &tm);
      fit.need = dc.Measure(wide, fit.room.cx, DT_SINGLELINE);
      fit.need.cx += kFrameCaptionLeft + kFrameCaptionPadding;
      fit.need.cy = tm.tmHeight;
      break;
    }
    default:
      fit.room = {};
      return fit;
  }
  fit.fits = fit.need.cx <= fit.room.cx && fit.need.cy <= fit.room.cy;
  return fit;
}

}  // namespace rgw::forms::driver

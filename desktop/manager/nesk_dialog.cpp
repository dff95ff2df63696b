// The hint window and its two pictures. The pictures are drawn here: each shows a warning
// box of the kind the simulator asks at its start (a caption bar, a warning sign and the
// question with its buttons), so that the user recognises them.
#include "manager/nesk_dialog.h"

#include <windows.h>

#include <string>

namespace rgw::manager {
namespace {

using forms::Align;
using forms::Bounds;
using forms::ControlKind;
using forms::ControlOptions;

constexpr COLORREF kHeaderBlue = RGB(66, 90, 140);
constexpr COLORREF kWhite = RGB(255, 255, 255);

void Box(HDC dc, RECT r, COLORREF fill, COLORREF edge) {
  HBRUSH b = CreateSolidBrush(fill);
  FillRect(dc, &r, b);
  DeleteObject(b);
  HBRUSH e = CreateSolidBrush(edge);
  FrameRect(dc, &r, e);
  DeleteObject(e);
}

void Text(HDC dc, RECT r, const char* text, UINT format, bool bold) {
  HFONT font = CreateFontA(-12, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0,
                           0, 0, "Arial");
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  DrawTextA(dc, text, -1, &r, format | DT_NOPREFIX);
  SelectObject(dc, old);
  DeleteObject(font);
}

// One warning box as a bitmap of width x height pixels.
HBITMAP WarningPicture(int width, int height, const char* caption, const char* question) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = -height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bmp) return nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  RECT all{0, 0, width, height};
  Box(dc, all, kWhite, kWhite);
  RECT window{4, 4, width - 4, height - 4};
  Box(dc, window, RGB(236, 233, 216), RGB(0, 0, 0));
  RECT bar{5, 5, width - 5, 24};
  Box(dc, bar, kHeaderBlue, kHeaderBlue);
  SetTextColor(dc, kWhite);
  RECT barText{10, 5, width - 10, 24};
  Text(dc, barText, caption, DT_LEFT | DT_VCENTER | DT_SINGLELINE, true);
  // The warning sign: a yellow triangle with "!".
  POINT tri[3] = {{30, 38}, {12, 70}, {48, 70}};
  HBRUSH yellow = CreateSolidBrush(RGB(255, 204, 0));
  HGDIOBJ oldBrush = SelectObject(dc, yellow);
  Polygon(dc, tri, 3);
  SelectObject(dc, oldBrush);
  DeleteObject(yellow);
  SetTextColor(dc, RGB(0, 0, 0));
  RECT mark{12, 44, 48, 70};
  Text(dc, mark, "!", DT_CENTER | DT_VCENTER | DT_SINGLELINE, true);
  RECT q{60, 34, width - 12, height - 44};
  Text(dc, q, question, DT_LEFT | DT_WORDBREAK, false);
  for (int i = 0; i < 2; ++i) {
    RECT button{width - 150 + i * 70, height - 36, width - 90 + i * 70, height - 14};
    Box(dc, button, RGB(245, 245, 245), RGB(96, 96, 96));
    Text(dc, button, i == 0 ? "Yes" : "No", DT_CENTER | DT_VCENTER | DT_SINGLELINE, false);
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  return bmp;
}

}  // namespace

std::unique_ptr<forms::Form> MakeNeskDialog() {
  forms::FormOptions options;
  options.controlBox = false;
  auto form = std::make_unique<forms::Form>("NeskDialog", "", Bounds{0, 0, 8280, 4320}, options);
  forms::Form& f = *form;
  f.SetBackColor(kWhite);
  const forms::FontSpec arialBold{"Arial", 9.75, true};

  ControlOptions centred;
  centred.align = Align::Center;
  forms::Control& header = f.Add(ControlKind::Label, "lbHeader", 0, {0, 0, 8400, 255}, "Info", centred);
  header.SetFont(arialBold);
  header.SetBackColor(kHeaderBlue);
  header.SetForeColor(kWhite);

  // Picture2 lies partly over Picture1: the second warning follows the first.
  forms::Control& p1 = f.Add(ControlKind::Frame, "Picture1", 0, {90, 360, 4770, 2310});
  p1.SetBackColor(kWhite);
  p1.SetPicture(WarningPicture(318, 154, "Flight Simulator - Security Warning",
                               "Do you want to run this software? Neskora Core"));
  forms::Control& p2 = f.Add(ControlKind::Frame, "Picture2", 0, {3510, 810, 4710, 2070});
  p2.SetPicture(WarningPicture(314, 138, "Flight Simulator",
                               "Do you want to designate this module as a trusted module?"));

  forms::Control& text = f.Add(
      ControlKind::Label, "TEXT", 0, {90, 3105, 8100, 1170},
      "When you see the Warings above while starting the Flightsimulator, please confirm both Warnings!");
  text.SetFont(arialBold);
  text.SetBackColor(kWhite);

  f.Add(ControlKind::CommandButton, "OKButton", 0, {6885, 3825, 1215, 375}, "OK");
  forms::Form* self = form.get();
  f.On(forms::Event::Click, "OKButton", [self](int) {
    self->Hide();
    self->Unload();
  });
  return form;
}

void ShowNeskDialog(forms::Form* owner) {
  std::unique_ptr<forms::Form> dialog = MakeNeskDialog();
  dialog->Load();
  if (!dialog->Loaded()) return;
  // A window without caption: its whole height below the thin border is the layout above.
  const HWND hwnd = dialog->Handle();
  SetWindowLongW(hwnd, GWL_STYLE, (GetWindowLongW(hwnd, GWL_STYLE) & ~WS_CAPTION) | WS_BORDER);
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  // The second warning lies over the first, as the simulator shows them, and the button over
  // the text's label, whose box reaches below it.
  for (const char* name : {"Picture2", "OKButton"})
    SetWindowPos((*dialog)(name).Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  RECT area;
  if (owner && owner->Loaded() && owner->Visible())
    GetWindowRect(owner->Handle(), &area);
  else
    area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  RECT r;
  GetWindowRect(dialog->Handle(), &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  SetWindowPos(dialog->Handle(), nullptr, area.left + (area.right - area.left - w) / 2,
               area.top + (area.bottom - area.top - h) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  dialog->ShowModal(owner);
}

}  // namespace rgw::manager

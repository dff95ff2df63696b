// Owner-drawn buttons, default list rows and frame painting.
#include "control_drawing.h"

#include <vector>

namespace rgw::forms {

namespace {
// Selects a font for the lifetime of the object and puts the previous one back at scope end. With
// a null font nothing is selected, old_ stays null and the DC keeps its current font.
class SelectedFont {
 public:
  SelectedFont(HDC dc, HFONT font) : dc_(dc), old_(font ? SelectObject(dc, font) : nullptr) {}
  ~SelectedFont() {
    if (old_) SelectObject(dc_, old_);
  }
  SelectedFont(const SelectedFont&) = delete;
  SelectedFont& operator=(const SelectedFont&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

void Fill(HDC dc, const RECT& r, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

std::wstring WindowText(HWND hwnd) {
  int n = GetWindowTextLengthW(hwnd);
  // One extra element because GetWindowTextW also writes a terminator: "OK" gives n = 2, a buffer
  // of 3 and, after the resize, a string of 2.
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  n = GetWindowTextW(hwnd, text.data(), n + 1);
  text.resize(static_cast<size_t>(n));
  return text;
}
}  // namespace

void DrawColoredButton(const DRAWITEMSTRUCT& dis, COLORREF back, COLORREF fore, HFONT font) {
  HDC dc = dis.hDC;
  RECT r = dis.rcItem;
  bool pressed = dis.itemState & ODS_SELECTED;
  bool disabled = dis.itemState & ODS_DISABLED;
  Fill(dc, r, back);
  DrawEdge(dc, &r, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  SelectedFont sel(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, disabled ? GetSysColor(COLOR_GRAYTEXT) : fore);
  RECT text = r;
  // Shifting the caption one pixel right and down makes the button look pushed in.
  if (pressed) OffsetRect(&text, 1, 1);
  std::wstring caption = WindowText(dis.hwndItem);
  // Without DT_NOPREFIX an ampersand marks the access key; the list rows below set that flag and
  // show it literally.
  DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (dis.itemState & ODS_FOCUS) {
    InflateRect(&r, -3, -3);
    DrawFocusRect(dc, &r);
  }
}

void DrawPlainListRow(const DRAWITEMSTRUCT& dis, HFONT font) {
  HDC dc = dis.hDC;
  // An empty list with the focus reports item -1, which has no text to fetch, so at most the focus
  // rectangle is drawn.
  if (static_cast<int>(dis.itemID) < 0) {
    if (dis.itemState & ODS_FOCUS) DrawFocusRect(dc, &dis.rcItem);
    return;
  }
  bool selected = dis.itemState & ODS_SELECTED;
  Fill(dc, dis.rcItem, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  SelectedFont sel(dc, font);
  auto n = SendMessageW(dis.hwndItem, LB_GETTEXTLEN, dis.itemID, 0);
  // Skips empty rows and also LB_ERR, which is -1.
  if (n > 0) {
    std::vector<wchar_t> text(static_cast<size_t>(n) + 1);
    n = SendMessageW(dis.hwndItem, LB_GETTEXT, dis.itemID, reinterpret_cast<LPARAM>(text.data()));
    RECT r = dis.rcItem;
    r.left += 2;
    DrawTextW(dc, text.data(), static_cast<int>(n), &r,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_EXPANDTABS | DT_NOPREFIX);
  }
  // DrawFocusRect inverts pixels, so it has to come after the fill and the text.
  if (dis.itemState & ODS_FOCUS) DrawFocusRect(dc, &dis.rcItem);
}

void PaintFrame(HDC dc, const RECT& client, const std::wstring& caption, bool border, COLORREF back,
                COLORREF fore, HFONT font, HBITMAP picture) {
  RECT r = client;
  Fill(dc, r, back);
  if (picture) {
    BITMAP bm{};
    GetObjectW(picture, sizeof bm, &bm);
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, picture);
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, mem, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    // The picture must leave the memory DC before that is deleted; the bitmap stays the caller's.
    SelectObject(mem, old);
    DeleteDC(mem);
  }
  if (border) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
  if (caption.empty()) return;
  SelectedFont sel(dc, font);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  RECT box = r;
  // Lowers the box by half a text line so that its top edge runs through the middle of the
  // caption: a height of 16 moves it 8 pixels.
  box.top += tm.tmHeight / 2;
  DrawEdge(dc, &box, EDGE_ETCHED, BF_RECT);
  SIZE size{};
  GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
  // Blanks the etched line behind the caption with 2 pixels spare on each side: a 50-pixel caption
  // clears 8 to 62 and is written from 10 to 60.
  RECT text{8, 0, 8 + size.cx + 4, tm.tmHeight};
  Fill(dc, text, back);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, fore);
  TextOutW(dc, text.left + 2, 0, caption.c_str(), static_cast<int>(caption.size()));
}

}  // namespace rgw::forms

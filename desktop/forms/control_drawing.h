// Painting the layer does itself: command buttons in a colour, plain rows of owner-drawn
// lists whose parent does not draw them, and frames (panels and group boxes).
#pragma once

#include <windows.h>

#include <string>

namespace rgw::forms {

void DrawColoredButton(const DRAWITEMSTRUCT& dis, COLORREF back, COLORREF fore, HFONT font);
void DrawPlainListRow(const DRAWITEMSTRUCT& dis, HFONT font);
// caption empty: a plain panel; otherwise a group box with the caption in its top line.
// A picture, when given, is stretched over the whole client area.
void PaintFrame(HDC dc, const RECT& client, const std::wstring& caption, bool border, COLORREF back,
                COLORREF fore, HFONT font, HBITMAP picture);

}  // namespace rgw::forms

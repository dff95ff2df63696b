// Painting the layer does itself: command buttons in a colour, plain rows of owner-drawn
// lists whose parent does not draw them, and frames (panels and group boxes).
#pragma once

#include <windows.h>

#include <string>

namespace rgw::forms {

void DrawColoredButton(const DRAWITEMSTRUCT& dis, COLORREF back, COLORREF fore, HFONT font);
void DrawPlainListRow(const DRAWITEMSTRUCT& dis, HFONT font);
// caption empty: a plain panel; otherwise a group box with the caption in its top line.
void PaintFrame(HWND hwnd, HDC dc, const std::wstring& caption, bool border, COLORREF back,
                COLORREF fore, HFONT font);

}  // namespace rgw::forms

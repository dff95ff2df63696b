// The owner-drawn airport list: the panel's replacement window procedure, the table of
// registered lists and the drawing of one row (fill, status word, columns at their stops,
// focus rectangle).
#include "manager/airport_list.h"

#include <cmath>
#include <vector>

#include "common/numbers.h"
#include "gdi_objects.h"
#include "text_1252.h"

namespace rgw::manager {

namespace {

// Pixels reserved at the row's left for the status word; a list registered without it starts its
// first column at the edge itself.
constexpr int kStatusWordWidth = 20;
// Row text is cut to this many characters, and a column that the text lacks is drawn as this many
// blanks.
constexpr std::size_t kRowTextLimit = 255;
constexpr COLORREF kWhite = RGB(255, 255, 255);

struct ListEntry {
  HWND list = nullptr;
  // Empty until WM_LISTCOLUMNS arrives; the row is then drawn as one run of text, its
  // tab-separated parts joined.
  std::string stops;
  bool status = false;
};

// The module's state: it lives as long as the program, on the user-interface thread only.
struct ListboxSubClass {
  std::vector<ListEntry> lists;
  // Set together with panel and cleared together with it; null means there is nothing of the
  // panel's own to forward to.
  WNDPROC saved = nullptr;
  HWND panel = nullptr;
  // Borrowed, like values: the list is read afresh at each draw, so it may grow after binding but
  // must not be destroyed while rows can be drawn.
  const AirportListItems* items = nullptr;
  const ManagerValues* values = nullptr;
};
ListboxSubClass g_module;

// Finds or creates the entry, so the two registration messages may come in either order. Use the
// reference at once: the next new list can reallocate the table and invalidate it.
ListEntry& EntryFor(HWND list) {
  if (int row = FindListEntry(list)) return g_module.lists[static_cast<std::size_t>(row - 1)];
  g_module.lists.push_back({list, "", false});
  return g_module.lists.back();
}

// Empty fields are kept, so "a,,b" gives three parts and "a," gives two, while an empty text gives
// none. For the last part, end is npos and substr clamps the huge count to the text's end.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  if (text.empty()) return parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return parts;
}

std::string RowText(HWND list, int index) {
  const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == LB_ERR || length < 0) return "";
  // The reported length leaves out the closing NUL, hence the extra character; the resize below
  // cuts the buffer at the first NUL, which also yields "" if nothing was copied.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(std::wcslen(text.c_str()));
  std::string narrow = forms::Narrow1252(text);
  if (narrow.size() > kRowTextLimit) narrow.resize(kRowTextLimit);
  return narrow;
}

void Draw(HDC dc, int x, int y, const std::string& text) {
  const std::wstring wide = forms::Widen1252(text);
  TextOutW(dc, x, y, wide.c_str(), static_cast<int>(wide.size()));
}

// The row of lbAptItems that a list data value names; a value that names none is drawn as a
// row whose add-on is missing.
cListitem RowItem(LRESULT data) {
  // Data values count from 1, so 3 names element 2. LB_ERR is negative and fails the same range
  // test.
  if (g_module.items && data >= 1 && static_cast<std::size_t>(data) <= g_module.items->size())
    return (*g_module.items)[static_cast<std::size_t>(data - 1)];
  return {};
}

}  // namespace

int FindListEntry(HWND list) {
  // Positions are returned from 1 so that callers can use 0 as "not registered"; subtract 1 before
  // indexing the table.
  for (std::size_t i = 0; i < g_module.lists.size(); ++i)
    if (g_module.lists[i].list == list) return static_cast<int>(i + 1);
  return 0;
}

void SubclassPanel(HWND panel) {
  // Subclassing the same panel twice would store PanelWndProc as its own predecessor, and
  // forwarding a message would then never end.
  if (!panel || g_module.panel == panel) return;
  const auto previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(panel, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PanelWndProc)));
  // A null result means the procedure was not replaced, so the state must stay as it was.
  if (!previous) return;
  g_module.saved = previous;
  g_module.panel = panel;
}

void UnsubclassPanel(HWND panel) {
  if (!panel || panel != g_module.panel || !g_module.saved) return;
  SetWindowLongPtrW(panel, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_module.saved));
  g_module.saved = nullptr;
  g_module.panel = nullptr;
}

void BindAirportRows(const AirportListItems& items, const ManagerValues& values) {
  g_module.items = &items;
  g_module.values = &values;
}

LRESULT CALLBACK PanelWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    switch (message) {
      case WM_LISTCOLUMNS:
        // The stops are copied here, so the sender's buffer need only live until SendMessage
        // returns; the message therefore must not be posted. A null lParam clears the stops.
        EntryFor(reinterpret_cast<HWND>(wParam)).stops =
            lParam ? std::string(reinterpret_cast<const char*>(lParam)) : std::string();
        break;
      case WM_LISTSTATUS:
        EntryFor(reinterpret_cast<HWND>(wParam)).status = lParam != 0;
        break;
      case WM_DRAWITEM: {
        const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // For an empty list the item number is -1 as an unsigned value; the cast turns it negative
        // and DrawListItem leaves without drawing.
        if (dis && dis->CtlType == ODT_LISTBOX && FindListEntry(dis->hwndItem)) {
          DrawListItem(dis->hwndItem, dis->hDC, static_cast<int>(dis->itemID), dis->itemState);
          return 0;
        }
        break;
      }
      case WM_NCDESTROY:
        // This is the last message a window gets. The state is cleared before forwarding, because
        // a later panel may receive the same handle value and SubclassPanel would otherwise take
        // it for one already subclassed.
        if (window == g_module.panel && g_module.saved) {
          const WNDPROC saved = g_module.saved;
          g_module.saved = nullptr;
          g_module.panel = nullptr;
          return CallWindowProcW(saved, window, message, wParam, lParam);
        }
        break;
      default:
        break;
    }
  } catch (...) {
    // Nothing leaves a window procedure; the message still reaches the panel's own one.
  }
  // Registration messages and draws for unregistered lists also end up here, as does anything that
  // threw. The default procedure covers the moments when no predecessor is stored.
  if (!g_module.saved) return DefWindowProcW(window, message, wParam, lParam);
  return CallWindowProcW(g_module.saved, window, message, wParam, lParam);
}

void DrawListItem(HWND list, HDC dc, int index, UINT state) {
  const int row = FindListEntry(list);
  if (index < 0 || row == 0) return;
  // A copy, not a reference, so that a registration growing the table during the messages below
  // cannot invalidate it.
  const ListEntry entry = g_module.lists[static_cast<std::size_t>(row - 1)];

  RECT rect{};
  if (SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect)) == LB_ERR)
    return;
  const LRESULT data = SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
  const std::string text = RowText(list, index);
  const bool focused = (state & ODS_FOCUS) != 0;
  int x = rect.left;
  const int y = rect.top;

  COLORREF fill, ink;
  if (entry.status) {
    const cListitem item = RowItem(data);
    const COLORREF rowColor = item.Color();
    // A focused status row shows white on the airport's own colour, other rows that colour on the
    // window background; plain lists use the system highlight colours instead.
    fill = focused ? rowColor : GetSysColor(COLOR_WINDOW);
    ink = focused ? kWhite : rowColor;
  } else {
    fill = GetSysColor(focused ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    ink = GetSysColor(focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
  }
  forms::GdiObject brush(CreateSolidBrush(fill));
  FillRect(dc, &rect, static_cast<HBRUSH>(brush.get()));
  SetBkColor(dc, fill);
  SetTextColor(dc, ink);

  if (entry.status) {
    const cListitem item = RowItem(data);
    // The simulator's name needs three things: a known airport, its wanted state on, and a
    // non-zero item state. Otherwise the word is "off".
    const bool wanted = item.apt && item.apt->newact && state != 0;
    // The high byte of FSType selects the simulator: 0x0A02 gives 0x0A and so "FSX"; other values,
    // or no bound values, give "FS9".
    const bool fsx = g_module.values && (g_module.values->FSType >> 8) == 0x0A;
    Draw(dc, x, y, wanted ? (fsx ? "FSX" : "FS9") : "off");
    x += kStatusWordWidth;
  }

  if (!text.empty()) {
    const std::vector<std::string> parts = Split(text, '\t');
    const std::vector<std::string> stops = Split(entry.stops, ',');
    std::string last = "-" + parts[0];
    Draw(dc, x, y, last);
    // Each stop is a distance from the previous column, not from the edge. With stops "40,200,10"
    // and text "EDDF\tFrankfurt", "-EDDF" stands at x, "Frankfurt" at x + 40, and blanks follow at
    // x + 240 and x + 250.
    for (std::size_t i = 0; i < stops.size(); ++i) {
      x += static_cast<int>(std::nearbyint(ReadLeadingNumber(stops[i])));
      last = i + 1 < parts.size() ? parts[i + 1] : std::string(kRowTextLimit, ' ');
      Draw(dc, x, y, last);
    }
    // Parts beyond the last stop are appended to the last column and drawn again from the same x:
    // three stops and six parts put parts 3, 4 and 5 together.
    if (parts.size() > stops.size() + 1) {
      for (std::size_t i = stops.size() + 1; i < parts.size(); ++i) last += parts[i];
      Draw(dc, x, y, last);
    }
  }

  // Comes last because the fill would cover it. The rectangle is drawn by inverting pixels, so the
  // full repaint above also keeps an old one from being toggled.
  if (focused) DrawFocusRect(dc, &rect);
}

std::string ScaleColumns(int width, const std::string& stops, int designWidth) {
  std::string scaled;
  const std::vector<std::string> fields = Split(stops, ',');
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // Each stop is rounded before and after scaling. For a list 305 pixels wide, "40,200,10"
    // designed for 321 becomes "38,190,10". A design width of 0 skips the scaling, which avoids
    // the division.
    double value = std::nearbyint(ReadLeadingNumber(fields[i]));
    if (designWidth != 0) value = std::nearbyint(value / designWidth * width);
    if (i) scaled += ",";
    scaled += std::to_string(static_cast<long long>(value));
  }
  return scaled;
}

void InstallAirportList(HWND panel, HWND list) {
  // Must precede the two messages: only PanelWndProc understands them, and sent earlier they would
  // register nothing.
  SubclassPanel(panel);
  RECT bounds{};
  GetWindowRect(list, &bounds);
  const std::string stops = ScaleColumns(bounds.right - bounds.left, kAirportColumns, kAirportDesignWidth);
  SendMessageW(panel, WM_LISTCOLUMNS, reinterpret_cast<WPARAM>(list), reinterpret_cast<LPARAM>(stops.c_str()));
  SendMessageW(panel, WM_LISTSTATUS, reinterpret_cast<WPARAM>(list), -1);
}

}  // namespace rgw::manager

// The owner-drawn airport list, headless: a real check-box list of the forms layer on a real
// panel, registered as the start-up does it. Rows are drawn into a bitmap through the
// panel's WM_DRAWITEM (sent directly, or by the list itself when it prints its client area)
// and compared pixel for pixel with the picture the row must give: its fill, text colour,
// the texts at their stops and the focus rectangle.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "forms.h"
#include "forms_driver.h"
#include "manager/airport_list.h"
#include "private_desktop.h"
#include "recording_dialogs.h"
#include "ui_thread.h"

namespace rgw::manager::test {
namespace {

using forms::Bounds;
using forms::Control;
using forms::ControlKind;
using forms::Form;
using forms::driver::Driver;
using forms::driver::UiThread;

constexpr int kTwipsPerPixel = 15;  // Wine's 96 DPI
constexpr COLORREF kRed = RGB(200, 0, 0), kLight = RGB(0, 180, 0), kDark = RGB(0, 120, 0);
const std::string kBlanks(255, ' ');

// A 32-bit top-down bitmap with a memory DC, cleared to one colour.
class Picture {
 public:
  Picture(int width, int height, HFONT font) : width_(width), height_(height) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    old_ = SelectObject(dc_, bitmap_);
    if (font) SelectObject(dc_, font);
    std::fill(bits_, bits_ + width * height, 0x00123456u);
  }
  ~Picture() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  // The pixels of one band of rows (a list row), as 0x00RRGGBB.
  std::vector<std::uint32_t> Band(int top, int height) const {
    GdiFlush();
    return {bits_ + top * width_, bits_ + (top + height) * width_};
  }
  // Pixels of the band whose colour is neither the fill nor the cleared background.
  int Marked(int top, int height, COLORREF fill) const {
    const std::uint32_t f = (GetRValue(fill) << 16) | (GetGValue(fill) << 8) | GetBValue(fill);
    int n = 0;
    for (std::uint32_t p : Band(top, height)) n += (p != f && p != 0x00123456u);
    return n;
  }

 private:
  int width_, height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  std::uint32_t* bits_ = nullptr;
};

struct TextRun {
  int x;
  std::string text;
};
// What a row must show.
struct RowPicture {
  COLORREF fill, ink;
  std::vector<TextRun> runs;
  bool focus;
};

void DrawExpected(HDC dc, const RECT& rect, const RowPicture& row) {
  HBRUSH brush = CreateSolidBrush(row.fill);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
  SetBkColor(dc, row.fill);
  SetTextColor(dc, row.ink);
  for (const TextRun& r : row.runs) {
    std::wstring w = forms::Widen1252(r.text);
    TextOutW(dc, rect.left + r.x, rect.top, w.c_str(), static_cast<int>(w.size()));
  }
  if (row.focus) DrawFocusRect(dc, &rect);
}

// The main form with the panel frmAPT holding lbApt (321 pixels wide, as designed) and a
// plain list lbPlain registered without the status word.
struct ListPanel : public ::testing::Test {
  UiThread ui{[] { rgw::test::UsePrivateDesktop(); }};
  Driver drv;
  std::unique_ptr<Form> form;
  HWND panel = nullptr, list = nullptr, plain = nullptr;
  ManagerValues values = ValuesForProductFolder("C:\\FS\\Tarvolen\\RGW", kFSTypeFSX);
  RecordingDialogs dialogs;
  AddonContext context{&values, &dialogs, nullptr, nullptr, nullptr};
  std::vector<std::unique_ptr<cAirport>> airports;
  AirportListItems items;

  void SetUp() override {
    ui.Invoke([&] {
      form = std::make_unique<Form>("MAIN", "RGWHelp", Bounds{0, 0, 9000, 6000});
      Control& frame = form->Add(ControlKind::Frame, "frmAPT", 0, {0, 0, 8000, 5000});
      form->Add(ControlKind::ListBox, "lbApt", 0, {120, 120, 321 * kTwipsPerPixel, 2400}, {},
                kAirportListOptions, &frame);
      form->Add(ControlKind::ListBox, "lbPlain", 0, {120, 2700, 300 * kTwipsPerPixel, 1200}, {},
                {.ownerDrawn = true}, &frame);
      form->Show();
      panel = frame.Handle();
      list = (*form)("lbApt").Handle();
      plain = (*form)("lbPlain").Handle();
      BindAirportRows(items, values);
      InstallAirportList(panel, list);
      SendMessageW(panel, WM_LISTSTATUS, reinterpret_cast<WPARAM>(plain), 0);
    });
  }
  void TearDown() override {
    ui.Invoke([&] {
      UnsubclassPanel(panel);
      form.reset();
    });
  }

  // Adds an airport row as the airport panel fills the list.
  void AddAirport(const std::string& name, bool addonFound, bool wanted) {
    ui.Invoke([&] {
      auto apt = std::make_unique<cAirport>(context);
      apt->Name = name;
      apt->icao = name.substr(0, 4);
      apt->Addonfound = addonFound;
      apt->newact = wanted;
      items.push_back({apt.get()});
      Control& lb = (*form)("lbApt");
      lb.Tag = "OFF";
      lb.AddItem(apt->GetText());
      lb.SetItemData(lb.NewIndex(), static_cast<std::intptr_t>(items.size()));
      lb.Tag = "";
      airports.push_back(std::move(apt));
    });
  }
  void AddPlainRow(const std::string& text) {
    ui.Invoke([&] { (*form)("lbPlain").AddItem(text); });
  }
  RECT ItemRect(HWND lb, int row) {
    RECT r{};
    SendMessageW(lb, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    return r;
  }
  int RowOf(const std::string& icao) {
    return ui.Get<int>([&] {
      Control& lb = (*form)("lbApt");
      for (int i = 0; i < lb.ListCount(); ++i)
        if (lb.List(i).rfind(icao, 0) == 0) return i;
      return -1;
    });
  }

  // Draws one row through the panel's WM_DRAWITEM and compares it with the expected picture.
  void ExpectRow(HWND lb, int row, UINT state, const RowPicture& expected) {
    const RECT rect = ItemRect(lb, row);
    const HFONT font = reinterpret_cast<HFONT>(SendMessageW(lb, WM_GETFONT, 0, 0));
    Picture got(rect.right, rect.bottom, font), want(rect.right, rect.bottom, font);
    ui.Invoke([&] {
      DRAWITEMSTRUCT dis{};
      dis.CtlType = ODT_LISTBOX;
      dis.CtlID = static_cast<UINT>(GetDlgCtrlID(lb));
      dis.itemID = static_cast<UINT>(row);
      dis.itemAction = ODA_DRAWENTIRE;
      dis.itemState = state;
      dis.hwndItem = lb;
      dis.hDC = got.dc();
      dis.rcItem = rect;
      EXPECT_EQ(SendMessageW(panel, WM_DRAWITEM, static_cast<WPARAM>(dis.CtlID),
                             reinterpret_cast<LPARAM>(&dis)), 0);
    });
    DrawExpected(want.dc(), rect, expected);
    const int height = rect.bottom - rect.top;
    EXPECT_GT(want.Marked(rect.top, height, expected.fill), 0) << "the expected row shows text";
    EXPECT_TRUE(got.Band(rect.top, height) == want.Band(rect.top, height));
  }
};

TEST(AirportListColumns, ScaleColumns) {
  struct Case {
    int width;
    const char* stops;
    int design;
    const char* scaled;
  } cases[] = {
      {321, "40,200,10", 321, "40,200,10"},
      {642, "40,200,10", 321, "80,400,20"},
      {160, "40,200,10", 321, "20,100,5"},  // 19.94, 99.69, 4.98
      {2, "1,3", 4, "0,2"},                 // 0.5 and 1.5 go to the even number
      {10, "2.5,3.5", 10, "2,4"},            // each field is rounded first, halves to even
      {10, "", 10, ""},
      {10, "5,,7", 10, "5,0,7"},
      {10, "5.5,7", 0, "6,7"},  // no design width: the stops are only rounded
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stops);
    EXPECT_EQ(ScaleColumns(c.width, c.stops, c.design), c.scaled);
  }
}

TEST_F(ListPanel, StatusRowsShowWordColourAndColumns) {
  AddAirport("EDDM Muenchen - RGW Edition", true, false);
  AddAirport("LOWW Wien", false, true);
  AddAirport("EDDF Frankfurt", true, true);
  const int eddf = RowOf("EDDF"), eddm = RowOf("EDDM"), loww = RowOf("LOWW");
  ASSERT_EQ(eddf, 0);  // the list is sorted: its rows are not in lbAptItems' order

  // The name column starts 60 pixels right of the row's edge; the two stops after it get blanks.
  auto runs = [&](const char* word, const std::string& icao, const std::string& name) {
    return std::vector<TextRun>{{0, word}, {20, "-" + icao}, {60, name}, {260, kBlanks}, {270, kBlanks}};
  };
  const COLORREF window = GetSysColor(COLOR_WINDOW);
  struct Case {
    const char* what;
    int row;
    UINT state;
    RowPicture picture;
  } cases[] = {
      {"ticked and wanted", eddf, ODS_SELECTED, {window, kLight, runs("FSX", "EDDF", " Frankfurt"), false}},
      {"wanted, row not ticked", eddf, 0, {window, kLight, runs("off", "EDDF", " Frankfurt"), false}},
      {"ticked, not wanted", eddm, ODS_SELECTED, {window, kDark, runs("off", "EDDM", " MuenchenEdition"), false}},
      {"add-on missing", loww, ODS_SELECTED, {window, kRed, runs("FSX", "LOWW", " Wien"), false}},
      {"focused", eddf, ODS_SELECTED | ODS_FOCUS, {kLight, RGB(255, 255, 255), runs("FSX", "EDDF", " Frankfurt"), true}},
      {"focused, missing add-on", loww, ODS_FOCUS, {kRed, RGB(255, 255, 255), runs("FSX", "LOWW", " Wien"), true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectRow(list, c.row, c.state, c.picture);
  }

  values.FSType = kFSTypeFS2004;
  ExpectRow(list, eddf, ODS_SELECTED, {window, kLight, runs("FS9", "EDDF", " Frankfurt"), false});
}

TEST_F(ListPanel, ColumnStopsFollowTheListWidth) {
  AddAirport("EDDF Frankfurt", true, true);
  const std::string stops = ScaleColumns(642, kAirportColumns, kAirportDesignWidth);
  ui.Invoke([&] {
    SendMessageW(panel, WM_LISTCOLUMNS, reinterpret_cast<WPARAM>(list), reinterpret_cast<LPARAM>(stops.c_str()));
  });
  ExpectRow(list, 0, ODS_SELECTED,
            {GetSysColor(COLOR_WINDOW), kLight,
             {{0, "FSX"}, {20, "-EDDF"}, {100, " Frankfurt"}, {500, kBlanks}, {520, kBlanks}}, false});
}

TEST_F(ListPanel, PlainRowsSplitTheirTextAtTheStops) {
  AddPlainRow("A\tB\tC");
  auto setStops = [&](const char* stops) {
    ui.Invoke([&] {
      SendMessageW(panel, WM_LISTCOLUMNS, reinterpret_cast<WPARAM>(plain), reinterpret_cast<LPARAM>(stops));
    });
  };
  const COLORREF window = GetSysColor(COLOR_WINDOW), text = GetSysColor(COLOR_WINDOWTEXT);
  struct Case {
    const char* stops;
    UINT state;
    RowPicture picture;
  } cases[] = {
      // More parts than columns: the rest is appended to the last part and drawn again.
      {"", 0, {window, text, {{0, "-A"}, {0, "-ABC"}}, false}},
      {"30", 0, {window, text, {{0, "-A"}, {30, "B"}, {30, "BC"}}, false}},
      {"30,40", 0, {window, text, {{0, "-A"}, {30, "B"}, {70, "C"}}, false}},
      {"30,40,50", ODS_SELECTED, {window, text, {{0, "-A"}, {30, "B"}, {70, "C"}, {120, kBlanks}}, false}},
      {"30,40", ODS_FOCUS,
       {GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_HIGHLIGHTTEXT), {{0, "-A"}, {30, "B"}, {70, "C"}}, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stops);
    setStops(c.stops);
    ExpectRow(plain, 0, c.state, c.picture);
  }
}

// The list draws itself (as on a repaint) into our bitmap: the ticks set by real clicks
// decide the status words.
TEST_F(ListPanel, ClickedTicksShowAsStatusWords) {
  AddAirport("EDDF Frankfurt", true, true);
  AddAirport("EDDM Muenchen", true, true);
  AddAirport("LOWW Wien", false, true);
  ASSERT_TRUE(drv.ClickListRow(list, 2));
  ASSERT_TRUE(drv.ClickListRow(list, 0));
  ASSERT_TRUE(drv.ClickListRow(list, 1));
  ASSERT_TRUE(drv.ClickListRow(list, 1));  // ticked and unticked again
  ASSERT_TRUE(drv.ListSelected(list, 0));
  ASSERT_FALSE(drv.ListSelected(list, 1));
  ui.Invoke([&] { SetFocus(panel); });  // no focus rectangle in the list

  RECT client{};
  GetClientRect(list, &client);
  const HFONT font = reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0));
  Picture got(client.right, client.bottom, font), want(client.right, client.bottom, font);
  ui.Invoke([&] { SendMessageW(list, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(got.dc()), PRF_CLIENT); });
  const COLORREF window = GetSysColor(COLOR_WINDOW);
  const RowPicture rows[] = {
      {window, kLight, {{0, "FSX"}, {20, "-EDDF"}, {60, " Frankfurt"}, {260, kBlanks}, {270, kBlanks}}, false},
      {window, kLight, {{0, "off"}, {20, "-EDDM"}, {60, " Muenchen"}, {260, kBlanks}, {270, kBlanks}}, false},
      {window, kRed, {{0, "FSX"}, {20, "-LOWW"}, {60, " Wien"}, {260, kBlanks}, {270, kBlanks}}, false},
  };
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    const RECT rect = ItemRect(list, row);
    DrawExpected(want.dc(), rect, rows[row]);
    EXPECT_TRUE(got.Band(rect.top, rect.bottom - rect.top) == want.Band(rect.top, rect.bottom - rect.top));
  }
}

// A plain window whose own procedure answers the private messages and records what reaches it.
struct RawPanel {
  static inline std::vector<UINT> seen;
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_LISTCOLUMNS || msg == WM_LISTSTATUS || msg == WM_DRAWITEM) {
      seen.push_back(msg);
      return 77;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
  }
};

TEST(AirportListPanel, MessagesReachThePanelsOwnProcedure) {
  UiThread ui{[] { rgw::test::UsePrivateDesktop(); }};
  ui.Invoke([&] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = RawPanel::Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"RgwRawPanel";
    RegisterClassW(&wc);
    HWND panel = CreateWindowExW(0, L"RgwRawPanel", L"", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300,
                                 nullptr, nullptr, wc.hInstance, nullptr);
    HWND a = CreateWindowExW(0, L"LISTBOX", L"", WS_CHILD | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 0, 0,
                             200, 100, panel, nullptr, wc.hInstance, nullptr);
    HWND b = CreateWindowExW(0, L"LISTBOX", L"", WS_CHILD | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 0, 0,
                             200, 100, panel, nullptr, wc.hInstance, nullptr);
    const auto own = GetWindowLongPtrW(panel, GWLP_WNDPROC);

    SubclassPanel(panel);
    SubclassPanel(panel);  // a second call keeps the panel's own procedure as the one saved
    EXPECT_NE(GetWindowLongPtrW(panel, GWLP_WNDPROC), own);
    EXPECT_EQ(FindListEntry(a), 0);
    EXPECT_EQ(SendMessageW(panel, WM_LISTCOLUMNS, reinterpret_cast<WPARAM>(a),
                           reinterpret_cast<LPARAM>("40")), 77);
    const int rowA = FindListEntry(a);
    EXPECT_GT(rowA, 0);
    EXPECT_EQ(SendMessageW(panel, WM_LISTSTATUS, reinterpret_cast<WPARAM>(b), 1), 77);
    EXPECT_EQ(FindListEntry(b), rowA + 1);
    EXPECT_EQ(SendMessageW(panel, WM_LISTSTATUS, reinterpret_cast<WPARAM>(a), 1), 77);
    EXPECT_EQ(FindListEntry(a), rowA);  // a later message updates the row
    EXPECT_EQ(FindListEntry(b), rowA + 1);

    // Draw requests: a registered list's are the module's; other kinds and lists pass on.
    SendMessageW(a, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"EDDF\tFrankfurt"));
    HDC dc = CreateCompatibleDC(nullptr);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_LISTBOX;
    dis.hwndItem = a;
    dis.hDC = dc;
    RawPanel::seen.clear();
    EXPECT_EQ(SendMessageW(panel, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis)), 0);
    dis.CtlType = ODT_BUTTON;
    EXPECT_EQ(SendMessageW(panel, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis)), 77);
    dis.CtlType = ODT_LISTBOX;
    dis.hwndItem = panel;  // never registered
    EXPECT_EQ(SendMessageW(panel, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis)), 77);
    EXPECT_EQ(RawPanel::seen, (std::vector<UINT>{WM_DRAWITEM, WM_DRAWITEM}));
    DeleteDC(dc);

    UnsubclassPanel(panel);
    EXPECT_EQ(GetWindowLongPtrW(panel, GWLP_WNDPROC), own);
    DestroyWindow(panel);
  });
}

}  // namespace
}  // namespace rgw::manager::test

// The forms layer driven like a program: a demo form with every control kind runs on its own
// user-interface thread, and the test drives it with real window messages through the
// driver (headless, Wine's null graphics driver), then checks the events the handlers saw.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "control_drawing.h"
#include "demo_form.h"
#include "forms_driver.h"
#include "ui_thread.h"
#include "wait_until.h"

using namespace std::chrono_literals;

namespace rgw::forms {
namespace {

using driver::Driver;
using driver::UiThread;
using Log = std::vector<std::string>;

// An inch has 1440 twips, so pixels are twips * dpi / 1440, rounded to the nearest: at 96 dpi a
// pixel is 15 twips, 7 twips (0.47) give 0 and 8 twips (0.53) give 1. Negative positions scale the
// same way, -480 to -32.
TEST(Twips, ConvertAtAGivenDpi) {
  struct Case {
    int twips, dpi, pixels;
  } const cases[] = {{15, 96, 1}, {975, 96, 65}, {4905, 96, 327}, {8730, 96, 582}, {7, 96, 0},
                     {8, 96, 1},  {-480, 96, -32}, {1440, 120, 120}, {1440, 144, 144}, {0, 96, 0}};
  for (const Case& c : cases) EXPECT_EQ(TwipsToPixels(c.twips, c.dpi), c.pixels) << c.twips << " at " << c.dpi;
  EXPECT_EQ(PixelsToTwips(327, 96), 4905);
  EXPECT_EQ(PixelsToTwips(120, 120), 1440);
}

TEST(Text1252, RoundTripsEveryCharacterOfTheCodePage) {
  // The literals are split after \xE4 because a hex escape takes in every hex digit that follows,
  // and "fe" would be read as part of it.
  EXPECT_EQ(Widen1252("F\xFCr Flugh\xE4""fen \xDF \x80"), L"F\u00FCr Flugh\u00E4fen \u00DF \u20AC");
  std::string all;
  // The five codes left out have no character assigned in code page 1252. A character outside the
  // page, as in the last check, narrows to a question mark.
  for (int c = 1; c < 256; ++c)
    if (c != 0x81 && c != 0x8D && c != 0x8F && c != 0x90 && c != 0x9D) all += static_cast<char>(c);
  EXPECT_EQ(Narrow1252(Widen1252(all)), all);
  EXPECT_EQ(Narrow1252(L"\u4E2D"), "?");
}

// Panels paint their colour, group caption and picture; checked on a memory bitmap.
TEST(FramePainting, PictureIsStretchedOverThePanel) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // The bitmaps are made compatible with the screen, not with dc: a new memory DC holds a
  // monochrome bitmap, and one compatible with that would lose the colours.
  HBITMAP target = CreateCompatibleBitmap(screen, 40, 30);
  HBITMAP picture = CreateCompatibleBitmap(screen, 2, 2);
  ReleaseDC(nullptr, screen);
  HGDIOBJ oldTarget = SelectObject(dc, target);
  {  // a 2 x 2 picture: left half blue, right half green
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, picture);
    for (int y = 0; y < 2; ++y) {
      SetPixel(mem, 0, y, RGB(0, 0, 255));
      SetPixel(mem, 1, y, RGB(0, 255, 0));
    }
    // A bitmap can be selected into one DC at a time, so the picture is released here before
    // PaintFrame gets it.
    SelectObject(mem, old);
    DeleteDC(mem);
  }
  RECT client{0, 0, 40, 30};
  PaintFrame(dc, client, L"", false, RGB(255, 0, 0), RGB(0, 0, 0), nullptr, nullptr);
  EXPECT_EQ(GetPixel(dc, 20, 15), RGB(255, 0, 0));  // plain panel: its back colour
  PaintFrame(dc, client, L"", false, RGB(255, 0, 0), RGB(0, 0, 0), nullptr, picture);
  // The picture's two columns are stretched to 40 pixels and meet near x = 20. The samples at 2
  // and 37 lie far from that seam, where stretching could mix the colours.
  EXPECT_EQ(GetPixel(dc, 2, 15), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 37, 15), RGB(0, 255, 0));
  // The target must be out of the DC before it can be deleted.
  SelectObject(dc, oldTarget);
  DeleteObject(picture);
  DeleteObject(target);
  DeleteDC(dc);
}

TEST(PreviousInstance, SeesAnotherHolderOfTheProgramMutex) {
  EXPECT_FALSE(PreviousInstanceRunning("RGWFormsTest"));  // first: this process holds it now
  EXPECT_FALSE(PreviousInstanceRunning("RGWFormsTest"));  // testing again finds only itself
  // Another process's hold, as the second instance sees it.
  HANDLE other = OpenMutexW(SYNCHRONIZE, FALSE, InstanceMutexName("RGWFormsTest").c_str());
  // The open succeeds only if the calls above left the mutex in existence. This extra handle in
  // the same process plays the part of the other holder, and closing it must bring the answer back
  // to false.
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(PreviousInstanceRunning("RGWFormsTest"));
  CloseHandle(other);
  EXPECT_FALSE(PreviousInstanceRunning("RGWFormsTest"));
}

// The forms belong to the thread behind ui, while the test body runs on its own thread. Form and
// control objects are therefore touched inside ui.Invoke or ui.Get, and the driver works from
// outside through window handles.
class FormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui.Invoke([&] {
      demo = std::make_unique<demo::DemoForms>();
      demo->main.Show();
      // Showing the form logs its load; clearing the log lets each test start with an empty one.
      demo->log.clear();
    });
    form = drv.FindForm("frmDemo");
    ASSERT_NE(form, nullptr);
  }
  void TearDown() override {
    // Windows can be destroyed only by the thread that created them, so the forms are released
    // there, while ui still runs.
    ui.Invoke([&] { demo.reset(); });
  }
  // Copying and clearing happen in one call on the user-interface thread, so no event can slip in
  // between. Each check then sees just the events since the previous TakeLog.
  Log TakeLog() {
    return ui.Get<Log>([&] {
      Log l = demo->log;
      demo->log.clear();
      return l;
    });
  }
  // A missing control is recorded as a failure but the test goes on with the null handle, since
  // the ASSERT macros need a function that returns void.
  HWND Ctl(const char* name, int index = 0) {
    HWND h = drv.FindControl(form, name, index);
    EXPECT_NE(h, nullptr) << name << "(" << index << ")";
    return h;
  }
  // The reference is to an object of the user-interface thread; call this inside a function run
  // there.
  Control& C(const char* name, int index = 0) { return demo->main(name, index); }

  // Members are destroyed in reverse order, so the thread declared first outlives the driver and
  // the forms.
  UiThread ui;
  Driver drv;
  std::unique_ptr<demo::DemoForms> demo;
  HWND form = nullptr;
};

TEST_F(FormsTest, ControlsStandAtTheirTwipsPositionsAtTheScreenDpi) {
  // The pixel figures below hold only at 15 twips to the pixel, so another DPI stops the test
  // here.
  ASSERT_EQ(ScreenDpiX(), 96) << "Wine's default DPI";
  HWND button = Ctl("btnLang", 1);
  RECT r;
  GetWindowRect(button, &r);
  // The rectangle is mapped as two points from screen to client coordinates, because a control's
  // position counts from the form's client area. The form's own rectangle further down stays in
  // screen coordinates: 1200 twips give 80.
  MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.left, 64);  // 960 twips
  EXPECT_EQ(r.right - r.left, 65);  // 975 twips
  EXPECT_EQ(r.bottom - r.top, 20);  // 300 twips
  GetWindowRect(form, &r);
  EXPECT_EQ(r.right - r.left, 420);  // 6300 twips, outer width
  EXPECT_EQ(r.left, 80);
  Bounds b = ui.Get<Bounds>([&] { return demo->main.GetBounds(); });
  EXPECT_EQ(b, (Bounds{1200, 1200, 6300, 6510}));
}

TEST_F(FormsTest, ControlArrayHandlerGetsTheIndex) {
  ASSERT_TRUE(drv.Click(Ctl("btnLang", 2)));
  EXPECT_EQ(TakeLog(), Log{"Click btnLang(2)"});
  // The handler makes the clicked button bold and the other members of the array plain, so exactly
  // index 2 may be bold.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(drv.Bold(Ctl("btnLang", i)), i == 2) << i;
  EXPECT_EQ(drv.Caption(Ctl("btnLang", 2)), "French");
}

TEST_F(FormsTest, ScrollBarRaisesChangeFromCodeAndFromTheUser) {
  HWND bar = Ctl("sbSoundI", 0);
  ui.Invoke([&] { C("sbSoundI", 0).SetValue(50); });
  // Setting the same value twice leaves one entry in the log; a second event here would show up in
  // the comparison below.
  ui.Invoke([&] { C("sbSoundI", 0).SetValue(50); });  // unchanged: no event
  EXPECT_EQ(TakeLog(), Log{"Change sbSoundI(0)=50"});
  EXPECT_EQ(drv.Value(bar), 50);
  EXPECT_EQ(drv.Caption(Ctl("lbSound", 0)), "50");

  // Each step starts from the value the step before it left, so their order matters: drag to 70,
  // line down to 71, page up by 10 to 61, drag to 500 held at the maximum 100, line up to 99.
  struct Step {
    int code;  // -1: drag to value
    int value;
    int expected;
  } const steps[] = {{-1, 70, 70}, {SB_LINEDOWN, 0, 71}, {SB_PAGEUP, 0, 61}, {-1, 500, 100}, {SB_LINEUP, 0, 99}};
  for (const Step& s : steps) {
    // A negative code selects the drag, which uses value; with a scroll code, value is ignored.
    ASSERT_TRUE(s.code < 0 ? drv.ScrollTo(bar, s.value) : drv.Scroll(bar, s.code));
    EXPECT_EQ(TakeLog(), Log{"Change sbSoundI(0)=" + std::to_string(s.expected)});
    EXPECT_EQ(drv.Value(bar), s.expected);
  }
  EXPECT_EQ(drv.Value(Ctl("sbSoundI", 1)), 1);  // the other member of the array kept its value
}

TEST_F(FormsTest, CheckBoxSetFromCodeRaisesClick) {
  // The click handler moves the slider to 100 and disables it, so one assignment gives two
  // entries, the click first.
  ui.Invoke([&] { C("cbMaxAnS").SetValue(1); });
  EXPECT_EQ(TakeLog(), (Log{"Click cbMaxAnS=1", "Change sbSoundI(0)=100"}));
  EXPECT_EQ(drv.Value(Ctl("cbMaxAnS")), 1);
  EXPECT_FALSE(drv.Enabled(Ctl("sbSoundI", 0)));
  EXPECT_FALSE(drv.ScrollTo(Ctl("sbSoundI", 0), 40));  // a disabled control takes no input

  ASSERT_TRUE(drv.Click(Ctl("cbMaxAnS")));
  // Clearing the box enables the slider again but leaves its value, hence no Change entry.
  EXPECT_EQ(TakeLog(), Log{"Click cbMaxAnS=0"});
  EXPECT_EQ(drv.Value(Ctl("cbMaxAnS")), 0);
  EXPECT_TRUE(drv.Enabled(Ctl("sbSoundI", 0)));
}

TEST_F(FormsTest, OptionButtonsOfAFrameExcludeEachOther) {
  ASSERT_TRUE(drv.Click(Ctl("optPush", 0)));
  ASSERT_TRUE(drv.Click(Ctl("optPush", 1)));
  ASSERT_TRUE(drv.Click(Ctl("optPush", 1)));  // already set: no event
  // Three clicks leave two entries: the repeated one raises nothing, and neither does the button
  // that is switched off when its neighbour is chosen.
  EXPECT_EQ(TakeLog(), (Log{"Click optPush(0)", "Click optPush(1)"}));
  EXPECT_EQ(drv.Value(Ctl("optPush", 0)), 0);
  EXPECT_EQ(drv.Value(Ctl("optPush", 1)), 1);
}

TEST_F(FormsTest, TextBoxFiltersKeysAndRaisesChange) {
  HWND ip = Ctl("tbIP");
  // The letter and the comma are dropped before they reach the text. The five characters that pass
  // raise one Change each, with the whole text so far.
  ASSERT_TRUE(drv.TypeText(ip, "19a2.,1"));
  EXPECT_EQ(drv.Caption(ip), "192.1");
  EXPECT_EQ(TakeLog(), (Log{"Change tbIP=1", "Change tbIP=19", "Change tbIP=192", "Change tbIP=192.",
                            "Change tbIP=192.1"}));
  // Text set from code arrives as a whole and raises a single Change; setting it again unchanged
  // raises none.
  ui.Invoke([&] { C("tbIP").SetText("10.0.0.1"); });
  ui.Invoke([&] { C("tbIP").SetText("10.0.0.1"); });
  EXPECT_EQ(TakeLog(), Log{"Change tbIP=10.0.0.1"});

  HWND type = Ctl("Text");
  ASSERT_TRUE(drv.SetText(type, "B7378"));  // at most 4 characters
  EXPECT_EQ(drv.Caption(type), "B737");
  // While Tag is "OFF" the new text is shown but not logged, so the last entry remains the
  // driver's "B737". Only that last entry is compared, which leaves open how many changes the
  // driver's text entry raises.
  ui.Invoke([&] {
    C("Text").Tag = "OFF";
    C("Text").SetText("MD11");
    C("Text").Tag = "";
  });
  Log log = TakeLog();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "Change Text=B737");
  EXPECT_EQ(drv.Caption(type), "MD11");
}

TEST_F(FormsTest, UpDownControlStepsAndIsResetWithItsTagOff) {
  HWND bar = Ctl("vScroll");
  ASSERT_TRUE(drv.Scroll(bar, SB_LINEDOWN));
  ASSERT_TRUE(drv.Scroll(bar, SB_LINEUP));
  ASSERT_TRUE(drv.Scroll(bar, SB_LINEUP));
  // The bar serves as a pair of step buttons: down takes 0.05 off, up adds it. It returns to 0
  // after each step, so the running total shows in the label and not in the bar. Three entries for
  // three steps prove that the return itself is not logged.
  EXPECT_EQ(TakeLog(), (Log{"Step -0.05", "Step 0.00", "Step 0.05"}));
  EXPECT_EQ(drv.Value(bar), 0);
  EXPECT_EQ(drv.Caption(Ctl("lbStep")), "0.05");
}

TEST_F(FormsTest, MultiSelectListTicksRowsThroughItemCheck) {
  HWND list = Ctl("lbApt");
  ASSERT_EQ(drv.ListCount(list), 3);
  EXPECT_EQ(drv.ListText(list, 0), "EDDM\tMuenchen");  // sorted
  ASSERT_TRUE(drv.ClickListRow(list, 1));
  EXPECT_TRUE(drv.ListSelected(list, 1));
  EXPECT_EQ(drv.ListIndex(list), 1);
  ASSERT_TRUE(drv.ClickListRow(list, 1));
  EXPECT_FALSE(drv.ListSelected(list, 1));
  ui.Invoke([&] { C("lbApt").SetSelected(2, true); });
  // The data number belongs to the row's entry and not to its position: row 1 carries 3 and row 2
  // carries 2 after sorting. A tick set from code raises the event just like one from a click.
  EXPECT_EQ(TakeLog(), (Log{"ItemCheck lbApt row EDDN data 3 on", "ItemCheck lbApt row EDDN data 3 off",
                            "ItemCheck lbApt row LOWW data 2 on"}));
  // With Tag at "OFF" the tick is removed without a log entry.
  ui.Invoke([&] {
    C("lbApt").Tag = "OFF";
    C("lbApt").SetSelected(2, false);
    C("lbApt").Tag = "";
  });
  EXPECT_EQ(TakeLog(), Log{});
  EXPECT_FALSE(drv.ListSelected(list, 2));
}

TEST_F(FormsTest, ComboBoxSelectionRaisesClick) {
  ASSERT_TRUE(drv.SelectComboRow(Ctl("cboVariation"), 1));
  EXPECT_EQ(TakeLog(), Log{"Click cboVariation=B - Photo scenery"});
  EXPECT_EQ(drv.ListIndex(Ctl("cboVariation")), 1);
}

TEST_F(FormsTest, ColoursAndCaptionsAreReadable) {
  EXPECT_EQ(drv.BackColor(Ctl("lbStatus")), RGB(255, 0, 0));
  EXPECT_EQ(drv.BackColor(Ctl("btnPara", 0)), RGB(255, 255, 128));
  // The clicked button turns green while its neighbour keeps its colour.
  ASSERT_TRUE(drv.Click(Ctl("btnPara", 1)));
  EXPECT_EQ(drv.BackColor(Ctl("btnPara", 0)), RGB(255, 255, 128));
  EXPECT_EQ(drv.BackColor(Ctl("btnPara", 1)), RGB(128, 255, 128));
  // Captions are code page 1252 in the program and proper characters in the window.
  HWND status = Ctl("StatusBar");
  // Asking with the wide message returns the characters the window really holds, while the
  // driver's Caption gives them back in code page 1252. Both views of the same text are compared.
  wchar_t text[64] = {};
  SendMessageW(status, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, L"F\u00FCr Flugh\u00E4fen: Schlie\u00DFen \u00F1 \u00E9");
  EXPECT_EQ(drv.Caption(status), "F\xFCr Flugh\xE4""fen: Schlie\xDF""en \xF1 \xE9");
}

TEST_F(FormsTest, FunctionKeysReachKeyDownWithTheShiftState) {
  HWND ip = Ctl("tbIP");
  // Windows delivers F10 as a system key message, which takes another path than F5. The F5 goes to
  // the form's own window, so both a control and the form must lead to the same handler.
  ASSERT_TRUE(drv.KeyDown(ip, VK_F10));  // a system key for Windows
  ASSERT_TRUE(drv.KeyDown(form, VK_F5));
  EXPECT_EQ(TakeLog(), (Log{"KeyDown F10 shift 0", "KeyDown F5 shift 0"}));
  ASSERT_TRUE(drv.KeyDown(ip, VK_F1, 1));
  EXPECT_EQ(TakeLog(), (Log{"KeyDown F1 shift 1"}));
}

TEST_F(FormsTest, MessageBoxIsAnsweredByTheDriver) {
  struct Case {
    const char* text;
    const char* title;
    UINT flags;
    std::vector<int> buttons;
    UINT icon;
    int answer;
  } const cases[] = {
      {"Save Data?", "New Aircraft loaded !", MB_YESNO | MB_ICONQUESTION, {IDYES, IDNO}, MB_ICONQUESTION, IDNO},
      {"Please stop the FS first!", "FS activ", MB_OK | MB_ICONSTOP, {IDOK}, MB_ICONSTOP, IDOK},
      {"\xC4nderungen beim n\xE4""chsten FS Start aktiviert", "Speichern ...", MB_OK | MB_ICONINFORMATION,
       {IDOK}, MB_ICONINFORMATION, IDOK},
      {"Sollen alle diese Airport im FS bereit gestellt werden?", "Inaktive Airport gefunden!",
       MB_YESNO | MB_ICONINFORMATION, {IDYES, IDNO}, MB_ICONINFORMATION, IDYES},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // The click handler reads these fields on the user-interface thread, so they are set there.
    ui.Invoke([&] {
      demo->askText = c.text;
      demo->askTitle = c.title;
      demo->askFlags = c.flags;
    });
    ASSERT_TRUE(drv.Click(Ctl("btnAsk")));
    // The handler is still inside its message box at this point, although Click has returned. It
    // logs the answer only after AnswerMessageBox closes the box, for example "Answer 7" for IDNO.
    auto box = drv.WaitMessageBox();
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->title, c.title);
    EXPECT_EQ(box->text, c.text);
    EXPECT_EQ(box->buttons, c.buttons);
    EXPECT_EQ(box->icon, c.icon);
    ASSERT_TRUE(drv.AnswerMessageBox(*box, c.answer));
    EXPECT_EQ(TakeLog(), Log{"Answer " + std::to_string(c.answer)});
    EXPECT_FALSE(drv.CurrentMessageBox().has_value());
  }
}

// The manager draws its airport list itself: it replaces the window procedure of the list's
// parent and takes the list's WM_DRAWITEM there, passing everything else on.
WNDPROC g_savedPanelProc = nullptr;
int g_listDraws = 0;
LRESULT CALLBACK PanelProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // The message is tested first because lp points to a DRAWITEMSTRUCT only for WM_DRAWITEM.
  if (msg == WM_DRAWITEM && reinterpret_cast<const DRAWITEMSTRUCT*>(lp)->CtlType == ODT_LISTBOX) {
    ++g_listDraws;
    return 0;
  }
  // The saved value came from SetWindowLongPtrA and may be a handle rather than a plain address,
  // so it has to go through CallWindowProc and must not be called directly.
  return CallWindowProcA(g_savedPanelProc, hwnd, msg, wp, lp);
}

TEST_F(FormsTest, OwnerDrawnListRowsGoToTheSubclassedParent) {
  HWND list = Ctl("lbApt");
  // Swapping the procedure, drawing and restoring it form one call on the user-interface thread,
  // so the counter needs no lock and no other queued message is dispatched by the thread's loop in
  // between.
  int draws = ui.Get<int>([&] {
    g_listDraws = 0;
    g_savedPanelProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(form, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PanelProc)));
    // RDW_UPDATENOW paints the list before the call returns; without it the rows would be drawn
    // after the old procedure is back and the count would stay 0.
    RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    SetWindowLongPtrA(form, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_savedPanelProc));
    return g_listDraws;
  });
  EXPECT_EQ(draws, 3);  // one per row
  // The rest of the form's messages still reach the layer through the saved procedure.
  ASSERT_TRUE(drv.Click(Ctl("btnLang", 1)));
  EXPECT_EQ(TakeLog(), Log{"Click btnLang(1)"});
}

TEST_F(FormsTest, ModalFormHoldsItsOwnerUntilHidden) {
  // The click returns while its handler still waits for the dialog, because sync markers are
  // answered inside a modal loop.
  ASSERT_TRUE(drv.Click(Ctl("btnModal")));
  HWND dialog = drv.FindForm("frmAsk");
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(drv.Shown(dialog));
  EXPECT_FALSE(drv.Enabled(form));
  // The button itself is enabled; it is the disabled form around it that makes the driver refuse.
  EXPECT_FALSE(drv.Click(Ctl("btnAsk")));  // the owner takes no input meanwhile
  HWND ok = drv.FindControl(dialog, "btnVarOK");
  ASSERT_TRUE(drv.Click(ok));  // no row chosen: stays open
  EXPECT_TRUE(drv.Shown(dialog));
  ASSERT_TRUE(drv.ClickListRow(drv.FindControl(dialog, "lbVariation"), 1));
  ASSERT_TRUE(drv.Click(ok));
  EXPECT_FALSE(drv.Shown(dialog));
  // This entry is written after the modal call has returned, so it shows that hiding the dialog
  // let the owner's handler go on.
  EXPECT_EQ(TakeLog(), Log{"Modal returned B - Photo scenery"});
  EXPECT_TRUE(drv.Enabled(form));
}

TEST_F(FormsTest, MenuItemsRaiseClickByName) {
  ASSERT_TRUE(drv.ClickMenu(form, "Check1"));
  ASSERT_TRUE(drv.ClickMenu(form, "About1"));
  // An unknown name is reported as false and leaves no entry.
  EXPECT_FALSE(drv.ClickMenu(form, "Missing1"));
  EXPECT_EQ(TakeLog(), (Log{"Click Check1", "Click About1"}));
}

TEST_F(FormsTest, TimerRaisesItsEventWhileEnabled) {
  ui.Invoke([&] {
    Timer& t = demo->main.GetTimer("TimerAll");
    t.SetInterval(10);
    t.SetEnabled(true);
  });
  // The handler stops the timer at its first event; wait for that event (bounded).
  ASSERT_TRUE(rgw::test::WaitUntil([&] { return ui.Get<bool>([&] { return !demo->log.empty(); }); },
                                    10s, 2ms));
  // At an interval of 10 ms, a timer still running would fire several more times in this pause.
  // The sync then has pending messages handled before the log is read, so a second event would be
  // seen.
  Sleep(50);
  ASSERT_TRUE(drv.Sync(form));
  EXPECT_EQ(TakeLog(), Log{"Timer TimerAll"});
}

TEST_F(FormsTest, DoEventsHandlesPendingMessages) {
  HWND button = Ctl("btnLang", 3);
  Log seen = ui.Get<Log>([&] {
    // The click is posted, not sent, so it waits in the queue. This function occupies the thread,
    // which leaves DoEvents as the one to dispatch it before the log is copied.
    PostMessageW(button, BM_CLICK, 0, 0);
    DoEvents();
    return demo->log;
  });
  EXPECT_EQ(seen, Log{"Click btnLang(3)"});
}

TEST_F(FormsTest, DriverWaitsForAHandlerThatPumpsMessagesWhileItWaits) {
  // As a tool waiting for a reply: the handler handles messages (the driver's sync marker
  // among them) before it sets its result.
  ui.Invoke([&] {
    demo->main.On(Event::Click, "btnAsk", [&](int) {
      const DWORD start = GetTickCount();
      // The unsigned difference stays right when the tick count wraps around. The loop takes the
      // driver's marker off the queue long before its 300 ms are over.
      while (GetTickCount() - start < 300) {
        DoEvents();
        Sleep(5);
      }
      C("lbSound", 0).SetCaption("answered");
    });
  });
  ASSERT_TRUE(drv.Click(Ctl("btnAsk")));
  // Had the marker been answered inside the waiting loop, Click would have returned early and the
  // old caption would be read here.
  EXPECT_EQ(drv.Caption(Ctl("lbSound", 0)), "answered");
  // A modal loop inside a handler is answered at once: the dialog is driven meanwhile.
  ASSERT_TRUE(drv.Click(Ctl("btnModal")));
  HWND dialog = drv.FindForm("frmAsk");
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(drv.Shown(dialog));
  ASSERT_TRUE(drv.ClickListRow(drv.FindControl(dialog, "lbVariation"), 0));
  ASSERT_TRUE(drv.Click(drv.FindControl(dialog, "btnVarOK")));
  EXPECT_FALSE(drv.Shown(dialog));
}

TEST_F(FormsTest, HiddenAndDisabledControlsTakeNoClicks) {
  ui.Invoke([&] {
    C("btnPara", 0).SetVisible(false);
    C("btnLang", 1).SetEnabled(false);
  });
  EXPECT_FALSE(drv.Visible(Ctl("btnPara", 0)));
  EXPECT_FALSE(drv.Click(Ctl("btnPara", 0)));
  EXPECT_FALSE(drv.Click(Ctl("btnLang", 1)));
  EXPECT_EQ(TakeLog(), Log{});
  // A frame's controls are hidden with it.
  ui.Invoke([&] { C("frmPush").SetVisible(false); });
  // Visible reports the control's own setting, Shown also takes its parents into account. Hiding
  // the frame changes just the second for its buttons, and that is enough for a click to be
  // refused.
  EXPECT_TRUE(drv.Visible(Ctl("optPush", 0)));
  EXPECT_FALSE(drv.Shown(Ctl("optPush", 0)));
  EXPECT_FALSE(drv.Click(Ctl("optPush", 0)));
}

TEST_F(FormsTest, UnloadDestroysTheWindowsAndLoadBuildsThemAgain) {
  ASSERT_TRUE(drv.Click(Ctl("btnExit")));
  EXPECT_EQ(drv.FindForm("frmDemo"), nullptr);
  EXPECT_EQ(TakeLog(), Log{"Unload frmDemo"});
  // Unloading destroys the windows but keeps the Form object, so it can be shown again. The new
  // window has a new handle, which must be looked up before Ctl can be used.
  ui.Invoke([&] { demo->main.Show(); });
  form = drv.FindForm("frmDemo");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(TakeLog(), Log{"Load frmDemo"});
  // Three rows again, not six or none: the list is filled once for the new window.
  EXPECT_EQ(drv.ListCount(Ctl("lbApt")), 3);
  ASSERT_TRUE(drv.Close(form));  // the close box unloads too
  EXPECT_EQ(drv.FindForm("frmDemo"), nullptr);
  EXPECT_EQ(TakeLog(), Log{"Unload frmDemo"});
}

// Names that differ only in case stay apart, also when another program put the other
// spelling into the shared atom table first.
TEST(FormsNames, ReadBackExactlyWhateverSpellingCameFirst) {
  // Global atoms ignore case and keep the spelling that was added first. These are therefore added
  // before the form exists, so that a name read straight from an atom would come back in the wrong
  // case.
  for (const wchar_t* other : {L"btnclose", L"BTNCLOSE", L"frmcase", L"^btnclose"}) GlobalAddAtomW(other);
  UiThread ui;
  std::unique_ptr<Form> f;
  ui.Invoke([&] {
    f = std::make_unique<Form>("frmCase", "Case", Bounds{0, 0, 3000, 2000});
    f->Add(ControlKind::CommandButton, "btnClose", 0, {100, 100, 1200, 375}, "Close");
    f->Add(ControlKind::CommandButton, "btnclose", 1, {100, 600, 1200, 375}, "close");
    f->Add(ControlKind::Label, "a^B", 0, {100, 1100, 1200, 255}, "marked");
    f->Show();
  });
  Driver drv;
  const HWND form = drv.FindForm("frmCase");
  ASSERT_NE(form, nullptr);
  // The lookup is exact as well: a name in capitals finds nothing.
  EXPECT_EQ(drv.FindForm("FRMCASE"), nullptr);
  EXPECT_EQ(drv.Caption(drv.FindControl(form, "btnClose")), "Close");
  EXPECT_EQ(drv.Caption(drv.FindControl(form, "btnclose", 1)), "close");
  EXPECT_EQ(drv.FindControl(form, "btnclose"), nullptr);  // index 0 is "btnClose"
  EXPECT_EQ(drv.Caption(drv.FindControl(form, "a^B")), "marked");
  ui.Invoke([&] { f.reset(); });
}

// The driver works on another process's windows as on its own: the demo program is started,
// driven, answered and closed.
TEST(FormsProcess, AnotherProgramIsDrivenThroughItsWindows) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self);
  // The demo program is expected in the bin folder beside the folder of this test program.
  path = path.substr(0, path.find_last_of(L'\\')) + L"\\..\\bin\\forms_demo.exe";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessW(path.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  // A failed ASSERT leaves the test at once, so the clean-up sits in a destructor. The wait of 0
  // ms merely asks whether the program has ended; if not, it is terminated before the handles are
  // closed.
  struct Closer {
    PROCESS_INFORMATION& pi;
    ~Closer() {
      if (WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
      CloseHandle(pi.hThread);
      CloseHandle(pi.hProcess);
    }
  } closer{pi};

  Driver drv(pi.dwProcessId);
  HWND form = nullptr;
  rgw::test::WaitUntil([&] { return (form = drv.FindForm("frmDemo")) != nullptr; }, 30s, 3ms);
  ASSERT_NE(form, nullptr);
  // The window exists from Show on, but the program sets its bold button, slider and address after
  // that. The marker is answered once its message loop runs, so the checks below find these values
  // in place.
  ASSERT_TRUE(drv.Sync(form));  // the program has finished its start
  auto ctl = [&](const char* name, int index = 0) { return drv.FindControl(form, name, index); };

  EXPECT_TRUE(drv.Bold(ctl("btnLang", 0)));
  // Button 0 was made bold at the program's start, so this click must move the bold type and not
  // just add it.
  ASSERT_TRUE(drv.Click(ctl("btnLang", 2)));
  EXPECT_FALSE(drv.Bold(ctl("btnLang", 0)));
  EXPECT_TRUE(drv.Bold(ctl("btnLang", 2)));

  EXPECT_EQ(drv.Value(ctl("sbSoundI", 0)), 60);
  ASSERT_TRUE(drv.ScrollTo(ctl("sbSoundI", 0), 30));
  EXPECT_EQ(drv.Caption(ctl("lbSound", 0)), "30");
  EXPECT_EQ(drv.Caption(ctl("tbIP")), "192.168.1.1");
  EXPECT_EQ(drv.ListText(ctl("lbApt"), 1), "EDDN\tNuernberg");
  EXPECT_TRUE(drv.ListSelected(ctl("lbApt"), 1));
  EXPECT_EQ(drv.BackColor(ctl("btnPara", 1)), RGB(128, 255, 128));
  EXPECT_TRUE(drv.ClickMenu(form, "About1"));

  ASSERT_TRUE(drv.Click(ctl("btnAsk")));
  auto box = drv.WaitMessageBox();
  ASSERT_TRUE(box.has_value());
  EXPECT_EQ(box->title, "New Aircraft loaded !");
  EXPECT_EQ(box->text, "Save Data?");
  EXPECT_EQ(box->buttons, (std::vector<int>{IDYES, IDNO}));
  ASSERT_TRUE(drv.AnswerMessageBox(*box, IDYES));
  EXPECT_FALSE(drv.CurrentMessageBox().has_value());

  ASSERT_TRUE(drv.Click(ctl("btnExit")));  // unloading the main form ends the program
  ASSERT_EQ(WaitForSingleObject(pi.hProcess, 30000), WAIT_OBJECT_0);
  // Starting from 1 keeps a failed query from passing as success. The 0 comes from Run, which
  // returns it when the main form is no longer loaded.
  DWORD code = 1;
  GetExitCodeProcess(pi.hProcess, &code);
  EXPECT_EQ(code, 0u);
}

}  // namespace
}  // namespace rgw::forms

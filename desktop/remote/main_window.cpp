// MAIN: the main window's layout, its scale, status texts, keys, and its load and unload.
#include <windows.h>

#include <cmath>
#include <cstdio>

#include "remote_tool.h"
#include "common/numbers.h"
#include "twips.h"

namespace rgw::remote {

using forms::Bounds;
using forms::ControlKind;
using forms::Event;

namespace {

constexpr COLORREF HeaderBack = RGB(115, 115, 150);
constexpr COLORREF TopBack = RGB(90, 90, 120);
constexpr COLORREF KeyLabelBack = RGB(70, 70, 90);
constexpr COLORREF KeyTextBack = RGB(60, 60, 80);
constexpr int RowHeight = 250;
constexpr int WindowExtraHeight = 315;  // caption and border
// The outer window size: 3252 twips of design height plus the 315 of caption and border, 3567 in
// all. Resizeform adds the same extra whenever it sets the window height.
constexpr Bounds DesignBounds{1200, 1200, 5772, 3252 + WindowExtraHeight};
// Captions of btnCont 0 to 3, in the order of the cases in OnScaleButton; they need the Wingdings
// font set in BuildMain.
const char* const ScaleGlyphs[4] = {"\xFA", "\xF5", "\xF8", "\xA8"};

}  // namespace

// Only creates the controls and handlers. Colours, scale and stored settings follow in OnMainLoad,
// which relies on every control existing by then.
RemoteTool::RemoteTool(RemoteOptions options)
    : MAIN("MAIN", "RGWRemote", DesignBounds, {.minButton = true, .keyPreview = true}),
      Setting("Setting", "Setup RGWRemote", {0, 0, 5400, 2900}, {.centered = true}),
      CONFIG("CONFIG", "RGW Timer and Sound Settings", {0, 0, 7600, 6600}, {.centered = true}),
      options_(std::move(options)),
      net_(toolproto::RemoteToolProfile),
      panel_(CONFIG) {
  net_.SetStatusSink(this);
  BuildMain();
  BuildSetting();
  BuildConfig();
}

RemoteTool::~RemoteTool() = default;

// Everything sits in the frame pbox 0. Its child pbox 1 holds the key rows, and lberror covers the
// same area as pbox 1, so ShowKeyPanel can swap one for the other.
void RemoteTool::BuildMain() {
  const int width = static_cast<int>(BaseSizeX), top = static_cast<int>(BaseTop);
  const int height = static_cast<int>(BaseSizeY);
  forms::Control& strip = MAIN.Add(ControlKind::Frame, "pbox", 0, {0, 0, width, height + top});
  for (int i = 0; i < 4; ++i) {
    // A step of 270 with a width of 255 leaves a 15 twip gap; the fourth button ends at 810 + 255
    // = 1065, just before lbStatus at 1100.
    forms::Control& b = MAIN.Add(ControlKind::CommandButton, "btnCont", i, {i * 270, 0, 255, top},
                                 ScaleGlyphs[i], {.tabStop = false}, &strip);
    b.SetFont({"Wingdings", 8, false});  // the glyph's whole cell inside the strip's height
  }
  MAIN.Add(ControlKind::Label, "lbStatus", 0, {1100, 20, 1100, top - 20}, "Disconnected", {}, &strip);
  MAIN.Add(ControlKind::CommandButton, "btnCont", 4, {2250, 0, 700, top}, "Sound", {.tabStop = false}, &strip);
  MAIN.Add(ControlKind::CommandButton, "btnCont", 5, {3000, 0, 500, top}, "IP", {.tabStop = false}, &strip);
  MAIN.Add(ControlKind::Label, "StatusBar", 0, {3550, 0, width - 3550, top}, "", {.border = true}, &strip);

  forms::Control& keys = MAIN.Add(ControlKind::Frame, "pbox", 1, {0, top, width, height}, {}, {}, &strip);
  MAIN.Add(ControlKind::Label, "tbHeader", 0, {0, 0, width, RowHeight}, "", {}, &keys);
  MAIN.Add(ControlKind::Label, "tbTop", 0, {0, RowHeight, width, RowHeight}, "", {}, &keys);
  for (int i = 0; i < KeyCount; ++i) {
    // Two rows are taken by tbHeader and tbTop, so F1 starts at 500 and F3 at 1000 inside the key
    // frame.
    const int rowTop = 2 * RowHeight + i * RowHeight;
    MAIN.Add(ControlKind::Label, "btnkey", i, {0, rowTop, 600, RowHeight}, "F" + std::to_string(i + 1),
             {.align = forms::Align::Center}, &keys);
    MAIN.Add(ControlKind::Label, "tbKey", i, {700, rowTop, width - 700, RowHeight}, "", {}, &keys);
  }
  forms::Control& error = MAIN.Add(ControlKind::Label, "lberror", 0, {0, top, width, height}, NoConnectionText,
                                   {}, &strip);
  error.SetFont({"MS Sans Serif", 13.5, true});

  MAIN.AddTimer("TimerALL", WatchdogIntervalMs, false);
  MAIN.OnLoad([this] { OnMainLoad(); });
  MAIN.OnUnload([this] { OnMainUnload(); });
  MAIN.On(Event::Timer, "TimerALL", [this](int) { TimerALL(); });
  // Control indexes count from 0, menu keys from 1: a click on the F1 label sends key 1.
  MAIN.On(Event::Click, "btnkey", [this](int i) { SendMenuKey(i + 1); });
  MAIN.On(Event::Click, "btnCont", [this](int i) { OnScaleButton(i); });
  MAIN.OnKeyDown("", [this](int, int& keyCode, int shift) { OnKey(keyCode, shift); });
}

void RemoteTool::OnMainLoad() {
  // The design sizes and the scaled labels with their colours.
  WFaktor = 1;
  // Emptied first so that a repeated load does not enter the same labels twice.
  ScaledControls.clear();
  auto add = [this](forms::Control& c, COLORREF fore, COLORREF back) {
    cControl entry;
    entry.Init(c, fore, back, true);
    ScaledControls.push_back(entry);
  };
  add(MAIN("tbHeader"), LightGrey, HeaderBack);
  add(MAIN("tbTop"), LightGrey, TopBack);
  for (int i = 0; i < KeyCount; ++i) add(MAIN("btnkey", i), LightGrey, KeyLabelBack);
  for (int i = 0; i < KeyCount; ++i) add(MAIN("tbKey", i), LightGrey, KeyTextBack);
  char title[32];
  std::snprintf(title, sizeof title, "RGWRemote %s", StrForm(RemoteVersion).c_str());
  MAIN.SetCaption(title);
  // The no-connection text and the status colours.
  MAIN("lberror").SetCaption(NoConnectionText);
  add(MAIN("lberror"), Red, KeyTextBack);
  MAIN("lbStatus").SetBackColor(StatusBack);
  MAIN("StatusBar").SetBackColor(StatusBack);
  SetStatusBar("", true);
  StatDisconn();
  ShowKeyPanel(false);
  // Settings, processor, layout, watchdog.
  LoadRegistrySettings();
  if (options_.useSecondCpu) UseSecondCpu();
  // Needs both the filled ScaledControls list and the loaded settings, so it comes after them.
  Resizeform();
  Watchdog().SetInterval(WatchdogIntervalMs);
  Watchdog().SetEnabled(true);
}

void RemoteTool::OnMainUnload() {
  if (Setting.Loaded()) Setting.Unload();
  if (CONFIG.Loaded()) CONFIG.Unload();
  Watchdog().SetEnabled(false);
  SetRemoteActive(false);
  // Stopped again so that the timer is off before the link closes, whatever SetRemoteActive did to
  // it.
  Watchdog().SetEnabled(false);
  net_.CloseLink();
  SaveWindowSettings();
}

// Besides showing the state, this turns the watchdog on and marks the link as lost in net_.
void RemoteTool::StatDisconn() {
  Watchdog().SetEnabled(true);
  forms::Control& status = MAIN("lbStatus");
  status.SetCaption("Disconnected");
  status.SetForeColor(Red);
  status.Refresh();
  net_.MarkLinkLost();
}

void RemoteTool::SetStatusBar(const std::string& text, bool success) {
  forms::Control& bar = MAIN("StatusBar");
  bar.SetBackColor(StatusBack);
  // Empty text is grey whatever success says; otherwise yellow means success and red failure.
  bar.SetForeColor(text.empty() ? LightGrey : success ? Yellow : Red);
  bar.SetCaption(text);
}

// Sizes are worked out from the base sizes and WFaktor, not from the present ones, so repeated
// calls add up no rounding errors. The top strip keeps its height at every scale; the window's
// position stays as it is.
void RemoteTool::Resizeform() {
  const int width = static_cast<int>(std::lround(BaseSizeX * WFaktor));
  const int height = static_cast<int>(std::lround(BaseSizeY * WFaktor));
  const int top = static_cast<int>(BaseTop);
  MAIN("pbox", 1).SetBounds({0, top, width, height});
  MAIN("pbox", 0).SetBounds({0, 0, width, height + top});
  Bounds window = MAIN.GetBounds();
  window.width = width;
  window.height = height + top + WindowExtraHeight;
  MAIN.SetBounds(window);
  forms::Control& bar = MAIN("StatusBar");
  Bounds b = bar.GetBounds();
  // The bar keeps its left edge and takes the rest of the width, or 0 when the window is narrower
  // than that edge.
  b.width = std::max(0, width - b.left);
  bar.SetBounds(b);
  for (cControl& c : ScaledControls) c.resize(WFaktor);
  // lberror lies under the key panel in the top strip.
  forms::Control& error = MAIN("lberror");
  Bounds e = error.GetBounds();
  // The loop above also resized lberror, but the strip over it is not scaled, so its top is put
  // back to the fixed height.
  e.top = top;
  error.SetBounds(e);
  // The frames take the key text colour so that the gaps between the labels do not stand out.
  const COLORREF back = MAIN("tbKey", 0).BackColor();
  MAIN("pbox", 0).SetBackColor(back);
  MAIN("pbox", 1).SetBackColor(back);
}

// Cases 0 to 3 change the scale and end in Resizeform; 4 and 5 open a dialog and leave the layout
// alone.
void RemoteTool::OnScaleButton(int index) {
  const int screen = forms::ScreenWidthTwips();
  const Bounds window = MAIN.GetBounds();
  switch (index) {
    case 0:
      WFaktor = 1;
      break;
    case 1:
      // Steps down by a tenth but stops at 1: from 1.05 it goes to 1, not 0.95.
      if (WFaktor > 1) WFaktor = std::max(1.0f, WFaktor - 0.1f);
      break;
    case 2: {
      const float grown = BaseSizeX * (WFaktor + 0.1f);
      // A window starting at or beyond the primary screen's width is measured on a second screen
      // taken to be equally wide. With screen = 15360 and left = 16000 the offset is 640, so the
      // grown width may be at most 14720.
      const bool fits = window.left >= screen ? window.left - screen + grown <= screen
                                              : window.left + grown <= screen;
      if (fits) WFaktor += 0.1f;
      break;
    }
    case 3: {
      Bounds moved = window;
      moved.left = window.left >= screen ? screen : 0;
      moved.top = 0;
      MAIN.SetBounds(moved);
      // Rounded to tenths to match the step buttons: a ratio of 2.53 becomes 25.3, then 25, then
      // 2.5. Resizeform reads the bounds afresh and so keeps the move made above.
      WFaktor = std::round(static_cast<float>(screen) / BaseSizeX * 10.0f) / 10.0f;
      break;
    }
    case 4:
      OpenConfig();
      return;
    case 5:
      OpenSetting();
      return;
    default:
      return;
  }
  Resizeform();
}

void RemoteTool::OnKey(int keyCode, int shift) {
  // Plain F1 to F10 only; with Shift, Ctrl or Alt held nothing is sent. F3 gives i = 2 and sends
  // key 3, provided its label is visible.
  if (shift != 0 || keyCode < VK_F1 || keyCode > VK_F10) return;
  const int i = keyCode - VK_F1;
  if (MAIN("btnkey", i).Visible()) SendMenuKey(i + 1);
}

void RemoteTool::ShowKeyPanel(bool on) {
  MAIN("pbox", 1).SetVisible(on);
  MAIN("lberror").SetVisible(!on);
}

// Also disables the Sound button, while the IP button stays usable, and puts the standard text
// back into lberror.
void RemoteTool::ShowNoConnection() {
  ShowKeyPanel(false);
  MAIN("btnCont", 4).SetEnabled(false);
  MAIN("lberror").SetCaption(NoConnectionText);
}

void RemoteTool::UseSecondCpu() {
  DWORD_PTR process = 0, system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) {
    forms::MsgBox("Error getting CPU's: ", MB_ICONERROR, "Load Error!");
    return;
  }
  // A system mask below 2 has no bit for a second processor, so the affinity is left alone.
  if (system < 2) return;
  // The mask 2 is bit 1 alone, the second logical processor. A failure only shows a message and
  // loading goes on.
  if (!SetProcessAffinityMask(GetCurrentProcess(), 2))
    forms::MsgBox("Error setting CPU's: ", MB_ICONERROR, "Load Error!");
}

}  // namespace rgw::remote

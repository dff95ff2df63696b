// NSCX_AP.dll's user-interface services in the stand-in FSX: interface windows on window.dll's
// objects with the FSX flag values and marked deletion, the message box through the text sink,
// ShellOpen's paths, modal dialogs under dialog mode, the dialog look, the About box's module
// list, and the position offsets.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <fstream>

#include "ui_support.h"

namespace nscxtest {
namespace {

using Strings = std::vector<std::string>;
using rgw::simcommon::TextWindowObject;

// The event numbers Record is given, in order and each followed by a space, so "1 -3 " reads as
// event 1 and then event -3. Windows that share Record write into the same string, which is why a
// test clears it just before the step it checks.
std::string events;
int32_t __stdcall Record(void* window, int32_t event, uint32_t) {
  events += std::to_string(event) + " ";
  (void)window;
  return 0;
}

// A desktop client of the core window: the registered messages it receives, as
// "<name> <wParam>".
Strings clientSeen;
// Registered message numbers are handed out at run time, so they cannot be case labels and are
// looked up by name; the same name gives the same number throughout the session. The wParam is
// cast to a signed 32-bit value so that a negative status is recorded as "-2" and not as a large
// unsigned number.
LRESULT CALLBACK ClientProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == RegisterWindowMessageA("NSCUsrMsgWNDSTATUS"))
    clientSeen.push_back("status " + std::to_string(static_cast<int32_t>(wp)));
  if (m == RegisterWindowMessageA("NSCUsrMsgWNDSEL"))
    clientSeen.push_back("sel " + std::to_string(static_cast<int32_t>(wp)));
  return DefWindowProcA(w, m, wp, lp);
}

TEST(FsxInterfaceWindows, ChosenLineOfAClosingWindowIsDestroyedAtTheNextTimerCall) {
  UiSim ui;
  ASSERT_TRUE(ui.started);
  const UiServices s = ui.services();
  // The text is a list of strings: the first is the prompt, the following ones are the choices.
  // The explicit last \0 and the literal's own terminator together form the empty string that ends
  // the list.
  void* w = s.CreateIfWindow("menu", "Stairs", "Choose\0Front\0Rear\0", 0, &Record, 2);
  WNDCLASSA cls = {};
  cls.lpfnWndProc = &ClientProc;
  cls.hInstance = GetModuleHandleA(nullptr);
  cls.lpszClassName = "NscxUiTestClient";
  RegisterClassA(&cls);
  // A message-only window gets no broadcasts, so what clientSeen collects was sent to this very
  // handle.
  HWND client = CreateWindowA(cls.lpszClassName, "", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr,
                              cls.hInstance, nullptr);
  HWND coreWindow = NscxSim::CoreWindow();
  ASSERT_NE(coreWindow, nullptr);
  // The hello carries the client's handle in wParam, which is how the core window learns whom to
  // notify. It has to come before the key press, and the record is cleared after it so that
  // nothing the hello itself brings is compared below.
  SendMessageA(coreWindow, RegisterWindowMessageA("NSCUsrMsgHELLO"),
               reinterpret_cast<WPARAM>(client), 0);
  clientSeen.clear();
  ASSERT_NE(w, nullptr);
  const auto* object = ui.host().text_windows().Find(static_cast<TextWindowObject*>(w));
  ASSERT_NE(object, nullptr);
  EXPECT_TRUE(object->shown);
  EXPECT_EQ(ui.host().text_windows().Lines(static_cast<TextWindowObject*>(w)),
            (Strings{"Stairs", "Choose", "F1 - Front", "F2 - Rear"}));
  EXPECT_EQ(ui.host().callback_count(rgw::fsx::kSteadyTimer), 1u);
  events.clear();
  // F2 picks the second choice, "Rear", which is reported by its zero-based index: event 1, with
  // -3 right after it. Both arrive during the key message, while the window is still shown.
  SendMessageA(ui.host().main_window(), WM_KEYDOWN, VK_F2, 0);
  EXPECT_EQ(events, "1 -3 ");
  EXPECT_EQ(s.IsShown(w), 1);  // only marked
  // Enough ticks to reach the next steady timer call. That call destroys the marked window, and as
  // no window is left the timer callback is unregistered too.
  ui.host().RunTicks(rgw::fsx::kSteadyTimerTicks);
  EXPECT_EQ(ui.host().text_windows().live_windows(), 0u);
  EXPECT_EQ(ui.host().callback_count(rgw::fsx::kSteadyTimer), 0u);
  EXPECT_EQ(ui.host().trace().Count("error"), 0u) << ui.host().trace().Dump();
  // The clients heard of the choice, and of the last window's end at the timer call.
  EXPECT_EQ(clientSeen, (Strings{"sel 1", "status -2"}));
  DestroyWindow(client);
}

// The second window is created last and is then marked. Marking alone leaves it shown; the timer
// call takes it down and spares the unmarked one, which lives on until Stop.
TEST(FsxInterfaceWindows, MarkedActiveWindowStaysUpUntilTheTimerAndDeinitDestroysTheRest) {
  UiSim ui;
  ASSERT_TRUE(ui.started);
  const UiServices s = ui.services();
  void* kept = s.CreateIfWindow("kept", "Kept", nullptr, 0, &Record, 0);
  void* marked = s.CreateIfWindow("marked", "Marked", nullptr, 0, &Record, 0);
  EXPECT_EQ(s.MarkWindow(marked), 1);
  EXPECT_EQ(s.IsShown(marked), 1);
  ui.host().RunTicks(rgw::fsx::kSteadyTimerTicks);
  EXPECT_EQ(s.IsShown(marked), 0);
  EXPECT_EQ(ui.host().text_windows().live_windows(), 1u);
  EXPECT_NE(ui.host().text_windows().Find(static_cast<TextWindowObject*>(kept)), nullptr);
  ui.sim.Stop();
  EXPECT_EQ(ui.host().text_windows().live_windows(), 0u);
  EXPECT_EQ(ui.sim.LogCount("4 UI system de-inited"), 1u);
}

TEST(FsxMessages, MessageBoxFeedsTheSinkOrTheLog) {
  {
    // The inner scope ends this simulator and the environment setting before the second simulator,
    // the one without a sink, is started.
    UiSim ui;
    ASSERT_TRUE(ui.started);
    ScopedEnv result("RGW_UI_SINK_RESULT", "6");
    auto box = ui.services().ShowMessageBox();
    // %1 takes "L1" and %2!d! takes 12. The three line breaks that open the text do not show up in
    // the record: title and text are parted by exactly two, just as for a text that has none in
    // front.
    EXPECT_EQ(box(0, "Title", "\n\n\nDoor %1 is %2!d! m away", 2, 4, "L1", 12), 6);
    EXPECT_EQ(ui.Records("ui "), (Strings{"ui a=2 b=4 text=Title\\n\\nDoor L1 is 12 m away"}));
  }
  UiSim noSink(false);
  ASSERT_TRUE(noSink.started);
  // Without a sink the call returns 0 and the message goes to the log instead, with the title and
  // the text parted by two CR LF pairs.
  EXPECT_EQ(noSink.services().ShowMessageBox()(0, "Title", "Lost", 2, 4), 0);
  EXPECT_EQ(noSink.sim.LogCount("1 Title\r\n\r\nLost"), 1u);
}

// Texts as a module author writes them, with the one insert "X": the Windows message
// formatter's syntax, but only the inserts given are taken, and a text is never a format.
// The word behind the insert on the caller's stack is 0x10, no text: a missing insert is left
// as it stands.
TEST(FsxMessages, MessageTextsTakeOnlyTheInsertsGiven) {
  UiSim ui;
  ASSERT_TRUE(ui.started);
  // Two lengths on either side of the 255 character mark; both have to come through uncut.
  const std::string t255(255, 'm'), t256(256, 'm');
  struct Case {
    std::string text;
    std::string shown;  // after "C\n\n" in the sink's record; empty: cannot be formatted
  } cases[] = {
      {"No insert", "No insert"},
      {"Load %s now", "Load s now"},
      {"A %s B %s", "A s B s"},
      {"Fuel %s at 50% done", "Fuel s at 50 done"},
      {"%d", "d"},
      {"%n", "\\n"},
      {"% d", " d"},
      {"100%", ""},
      {"%", ""},
      {"%%", "%"},
      {"%1 and %2", "X and %2"},
      {"%2", "%2"},
      {t255, t255},
      {t256, t256},
  };
  auto box = ui.services().ShowMessageBox();
  // The sink's records add up over the loop, so each case is judged by the growth since the one
  // before: one more record if the text was shown, none if it was not.
  size_t records = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const int32_t result = box(0, "C", c.text.c_str(), 2, 4, "X", uintptr_t{0x10});
    const Strings seen = ui.Records("ui ");
    if (c.shown.empty()) {
      // A text that ends in a lone "%", such as "100%", cannot be formatted. No box is recorded
      // and the call returns 2.
      EXPECT_EQ(result, 2);
      EXPECT_EQ(seen.size(), records);
    } else {
      ASSERT_EQ(seen.size(), records + 1);
      EXPECT_EQ(seen.back(), "ui a=2 b=4 text=C\\n\\n" + c.shown);
    }
    records = seen.size();
  }
  // The core's own messages give their inserts counted: a path with "%" in it is shown as it
  // stands (the load error box of a module slot).
  nscx::ModuleSlot slot = {nullptr, "bin\\%1%2!d!%s%n.dll", 0};
  EXPECT_EQ(nscx::ServiceAt<nscx::CallModuleFn>(ui.sim.Services(), nscx::kCallModule)(
                &slot, 0, 0, nullptr),
            0);
  const Strings seen = ui.Records("ui ");
  ASSERT_EQ(seen.size(), records + 1);
  EXPECT_EQ(seen.back(),
            "ui a=2 b=4 text=Neskora Core FS Interface - Error\\n\\n"
            "Could not load the library:\\n\\nbin\\%1%2!d!%s%n.dll");
}

// None of the named files is expected to exist, so each call returns 0 and raises the error box.
// The path quoted in that box is how the test sees what ShellOpen composed: "$" stands for the
// given root, a path with a drive is kept, and a bare name is put in the simulator's folder.
TEST(FsxMessages, ShellOpenComposesPathsAndReportsWhatItCannotOpen) {
  UiSim ui;
  ASSERT_TRUE(ui.started);
  const UiServices s = ui.services();
  const std::string simFolder = ui.host().sim_path();
  struct Case {
    const char* file;
    const char* root;
    std::string opened;
  };
  for (const Case& c : {Case{"$docs\\nothing-a.pdf", "C:\\R\\", "C:\\R\\docs\\nothing-a.pdf"},
                        Case{"D:\\nothing-b.txt", nullptr, "D:\\nothing-b.txt"},
                        Case{"nothing-c.txt", nullptr, simFolder + "nothing-c.txt"}}) {
    SCOPED_TRACE(c.file);
    ui.sim.ClearRecord();
    EXPECT_EQ(s.ShellOpen(c.file, nullptr, nullptr, c.root), 0);
    const Strings shown = ui.Records("ui ");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("ui a=2 b=4 text=Neskora Core FS Interface - Error\\n\\n", 0), 0u)
        << shown[0];
    EXPECT_NE(shown[0].find("\\n\\n" + c.opened + "\\n\\n"), std::string::npos) << shown[0];
  }
  // A composition longer than 259 characters is refused, never cut and opened.
  ui.sim.ClearRecord();
  // The root's 3 characters and the 300 behind the "$" make 303, which is over the limit. The
  // refusal is reported with one box as well.
  EXPECT_EQ(s.ShellOpen(("$" + std::string(300, 'x')).c_str(), nullptr, nullptr, "C:\\"), 0);
  EXPECT_EQ(ui.Records("ui ").size(), 1u);
}

// Dialogs: what the dialog procedures saw.
UiSim* current = nullptr;
// Filled by Nesting in the order things happen: the dialog mode in the outer dialog, the mode in
// the inner one, the inner result, and the mode once the inner dialog has closed.
std::vector<int> modes;
// The procedure serves both dialogs and tells them apart by the size of modes. The outer one finds
// one entry and opens the inner; the inner finds two, opens nothing and ends with 40 + 2 = 42. The
// outer then adds that result and the mode, which makes four entries, and ends with 44. The modes
// vector must be empty at the start, or the inner dialog is never opened.
INT_PTR CALLBACK Nesting(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return FALSE;
  modes.push_back(current->host().dialog_mode());
  if (modes.size() == 1) {
    const int32_t inner = current->services().RunModalDialog(current->core(), 103, &Nesting);
    modes.push_back(inner);
    modes.push_back(current->host().dialog_mode());
  }
  EndDialog(dialog, 40 + static_cast<int>(modes.size()));
  return TRUE;
}

// After a dialog's WM_INITDIALOG: the commands to post to it, and the About list's rows.
std::vector<WPARAM> commands;
Strings rows;
// This hook type is called after the window procedure has returned from a message, so at
// WM_INITDIALOG the dialog has already filled its controls and they can be read.
LRESULT CALLBACK AfterInit(int code, WPARAM wParam, LPARAM lParam) {
  const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
  if (code == HC_ACTION && call->message == WM_INITDIALOG) {
    // Dialogs without a control 1006 add no rows; they still get the commands below.
    if (HWND list = GetDlgItem(call->hwnd, 1006)) {
      const int n = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
      for (int i = 0; i < n; ++i) {
        char name[64] = {}, version[16] = {};
        LVITEMA item = {};
        item.pszText = name;
        item.cchTextMax = sizeof name;
        SendMessageA(list, LVM_GETITEMTEXTA, i, reinterpret_cast<LPARAM>(&item));
        // The item index travels in wParam, while iSubItem picks the column: 0 gave the name, 1
        // gives the version.
        item.iSubItem = 1;
        item.pszText = version;
        item.cchTextMax = sizeof version;
        SendMessageA(list, LVM_GETITEMTEXTA, i, reinterpret_cast<LPARAM>(&item));
        rows.push_back(std::string(name) + " " + version);
      }
      char subtitle[64] = {};
      GetDlgItemTextA(call->hwnd, 1005, subtitle, sizeof subtitle);
      rows.push_back(subtitle);
    }
    // The commands are posted, not sent, so they wait in the queue until the dialog's own message
    // loop runs and are handled there in the order given.
    for (WPARAM c : commands) PostMessageA(call->hwnd, WM_COMMAND, c, 0);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Keeps AfterInit hooked for this thread while the object lives. It must exist before a dialog is
// opened, and its end keeps later dialogs from being sent commands.
class HookAfterInit {
 public:
  HookAfterInit()
      : hook_(SetWindowsHookExA(WH_CALLWNDPROCRET, &AfterInit, nullptr, GetCurrentThreadId())) {}
  ~HookAfterInit() { UnhookWindowsHookEx(hook_); }

 private:
  HHOOK hook_;
};

TEST(FsxDialogs, NestedDialogsSetDialogModeOnceAndDefaultProcedureEndsOnButtonIds) {
  UiSim ui;
  ASSERT_TRUE(ui.started);
  current = &ui;
  modes.clear();
  const UiServices s = ui.services();
  EXPECT_EQ(s.RunModalDialog(ui.core(), 103, &Nesting), 44);
  EXPECT_EQ(modes, (std::vector<int>{1, 1, 42, 1}));
  EXPECT_EQ(ui.host().dialog_mode(), 0);
  // The trace shows one switch on and one switch off for two dialogs: the inner dialog neither
  // sets the mode again nor clears it when it closes.
  EXPECT_EQ(ui.host().trace().Texts("dialogmode"), (Strings{"1", "0"}));

  HookAfterInit hook;
  struct Case {
    std::vector<WPARAM> posted;
    int32_t result;
  };
  // Ids 5 and 7 end the dialog with their own value. In the third case 8 and 1006 are handled
  // first and leave it open, so the result is that of the 2 behind them.
  for (const Case& c : {Case{{5}, 5}, Case{{7}, 7}, Case{{8, 1006, 2}, 2}}) {
    commands = c.posted;
    EXPECT_EQ(s.RunModalDialog(ui.core(), 103, nullptr), c.result);
  }
  EXPECT_EQ(s.RunModalDialog(ui.core(), 999, nullptr), -1);  // no such template
  EXPECT_EQ(ui.host().dialog_mode(), 0);
  commands.clear();
}

TEST(FsxDialogs, AboutBoxListsTheCoreAndTheLoadedModules) {
  UiSim ui(true, [](NscxSim& sim) {  // and a module that a link file names
    sim.Install("nscx_link_probe.dll", "bin");
    CreateDirectoryA((sim.host().root_path() + "K_AP").c_str(), nullptr);
    std::ofstream(sim.host().root_path() + "K_AP\\probe.k_ap", std::ios::binary) << "bin\\nscx_link_probe.dll";
  });
  ASSERT_TRUE(ui.started);
  HookAfterInit hook;
  // The About box is modal, so the menu choice below does not return until this posted OK has
  // closed it.
  commands = {IDOK};
  rows.clear();
  // The menu is walked in two steps: the maker's submenu is found under 0x1010, and its id is then
  // the parent for the About entry.
  const uint32_t maker = ui.MenuId(0x1010, "&Neskora");
  ASSERT_TRUE(ui.host().ChooseMenuItem(ui.MenuId(maker, "About NeskCore")));
  // The module rows come in list order, and the subtitle is last because AfterInit adds it after
  // them. \xA0 is a no-break space; the escape ends there because "M" is not a hexadecimal digit.
  EXPECT_EQ(rows, (Strings{"Neskora CORE 10.14", "Neskora NET 2.3", "Neskora Choreo 1.2", "Link Probe 1.0",
                           "FS X Core\xA0Module"}));
  EXPECT_EQ(ui.host().trace().Texts("dialogmode"), (Strings{"1", "0"}));
  commands.clear();
}

// Rectangles in the parent's client coordinates. A control that was not created keeps an all-zero
// rectangle.
struct Placed {
  RECT logo, title, subtitle;
};

// A window with the controls of the dialog look, laid out by the service.
Placed Layout(const UiServices& s, bool withSubtitle, uint32_t flags) {
  HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr,
                                nullptr, nullptr);
  // All controls start at the same place, x 100 to 250 and y 60 to 80, so a different position
  // afterwards is the service's work.
  auto child = [&](int id, DWORD style) {
    return CreateWindowExA(0, "STATIC", "", WS_CHILD | style, 100, 60, 150, 20, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  };
  HWND logo = child(1003, SS_BITMAP);
  HWND title = child(1004, 0);
  HWND subtitle = withSubtitle ? child(1005, 0) : nullptr;
  s.SetDialogLayout(parent, flags);
  Placed placed = {};
  auto place = [&](HWND w, RECT* r) {
    if (!w) return;
    GetWindowRect(w, r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(r), 2);
  };
  place(logo, &placed.logo);
  place(title, &placed.title);
  place(subtitle, &placed.subtitle);
  // A title that was given no font has its rectangle zeroed, so the position checks also fail when
  // the font was not set.
  if (SendMessageA(title, WM_GETFONT, 0, 0) == 0) placed.title = {};
  DestroyWindow(parent);
  return placed;
}

bool Same(const RECT& r, int left, int top, int right, int bottom) {
  return r.left == left && r.top == top && r.right == right && r.bottom == bottom;
}

TEST(FsxDialogs, DialogLookPlacesTitleLinesBesideTheLogoAndColoursThem) {
  UiSim ui;
  ASSERT_TRUE(ui.started);
  const UiServices s = ui.services();
  // The logo takes the left 42 of 300 units and the title reaches from there to its old right
  // edge, 100 + 150 = 250. Alone, it gets the full height of 52.
  const Placed plain = Layout(s, false, 0);
  EXPECT_TRUE(Same(plain.title, 42, 0, 250, 52));
  EXPECT_TRUE(Same(plain.logo, 0, 0, 42, 52));
  // With flag 1 the logo moves to the right, from 300 - 42 = 258, and the title keeps its old left
  // edge of 100. The subtitle shares the height, so each line gets 26.
  const Placed mirrored = Layout(s, true, 1);
  EXPECT_TRUE(Same(mirrored.title, 100, 0, 258, 26));
  EXPECT_TRUE(Same(mirrored.subtitle, 100, 26, 258, 52));
  EXPECT_TRUE(Same(mirrored.logo, 258, 0, 300, 52));

  HWND dialog = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                nullptr, nullptr);
  HWND title = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, dialog,
                               reinterpret_cast<HMENU>(1004), nullptr, nullptr);
  HWND body = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, dialog,
                              reinterpret_cast<HMENU>(2000), nullptr, nullptr);
  // A memory device context is enough here, as just its background and text colours are read back.
  HDC dc = CreateCompatibleDC(nullptr);
  struct Case {
    HWND control;
    COLORREF background, text;
  };
  // COLORREF holds blue, green, red from the high byte down, so 0x843516 is red 0x16, green 0x35,
  // blue 0x84. The title line has colours of its own; another control and the dialog itself share
  // one pair.
  for (const Case& c : {Case{title, 0x843516, 0xFFFFFF}, Case{body, 0xF8EFE7, 0},
                        Case{dialog, 0xF8EFE7, 0}}) {
    HBRUSH brush = s.SetDialogColors(dialog, c.control, dc);
    LOGBRUSH colour = {};
    GetObjectA(brush, sizeof colour, &colour);
    EXPECT_EQ(colour.lbColor, c.background);
    EXPECT_EQ(GetBkColor(dc), c.background);
    EXPECT_EQ(GetTextColor(dc), c.text);
  }
  DeleteDC(dc);
  DestroyWindow(dialog);
}

TEST(FsxPositions, OffsetsFromABaseAndFromTheUserAircraft) {
  UiSim ui;
  ASSERT_TRUE(ui.started);
  using rgw::fsx::WorldPosition;
  const UiServices s = ui.services();
  // The cast must repeat the service's exact parameter list: under __stdcall the called function
  // removes the arguments, so a wrong count would upset the caller's stack.
  auto offset = s.At<int32_t(__stdcall*)(int32_t, uint32_t, int32_t, const WorldPosition*,
                                         WorldPosition*, uint32_t)>(nscx::kOffsetPosition);
  auto fromUser = s.At<int32_t(__stdcall*)(int32_t, uint32_t, int32_t, WorldPosition*, uint32_t)>(
      nscx::kOffsetFromUser);
  // Positions hold whole units in the upper 32 bits and the fraction in the lower 32.
  const WorldPosition base = {int64_t{1000} << 32, int64_t{5} << 32, 0};
  WorldPosition out = {};
  // North: the cosine 32767 times the distance, shifted by 17, added to the latitude.
  EXPECT_EQ(offset(100, 0, 3 << 16, &base, &out, 0), 0);
  // 32767 << 17 is just under 2^32, so a distance of 100 moves the latitude by slightly less than
  // 100 whole units.
  EXPECT_EQ(out.latitude - base.latitude, (int64_t{32767} * 100) << 17);
  EXPECT_EQ(out.longitude, base.longitude);
  // The altitude argument has 16 fraction bits and the position has 32, hence the second shift by
  // 16.
  EXPECT_EQ(out.altitude, (int64_t{3} << 16) << 16);
  // Flag 4: above the ground, whose elevation comes in feet.
  ui.host().set_ground_elevation(3.280839895013123 * 8);  // 8 m
  EXPECT_EQ(offset(0, 0, 2 << 16, &base, &out, 4), 0);
  // 8 m of ground and the 2 m asked for make 10.
  EXPECT_EQ(out.altitude, (int64_t{10} << 16) * 65536);

  auto& state = ui.host().state();
  state.aircraft_latitude = base.latitude;
  state.aircraft_longitude = base.longitude;
  state.aircraft_altitude = int64_t{50} << 32;
  // Headings divide the full turn into 65536 steps, so 0x4000 is a quarter turn.
  state.aircraft_heading = 0x4000;  // east
  // Relative heading 0xC000 plus the nose's 0x4000: north; the altitude above the aircraft.
  EXPECT_EQ(fromUser(100, 0xFFFFC000, 1 << 16, &out, 0), 0);
  // 0xFFFFC000 + 0x4000 wraps round to 0, so the whole distance goes into the latitude.
  EXPECT_EQ(out.latitude - base.latitude, (int64_t{32767} * 100) << 17);
  // The aircraft's 50 and the 1 asked for make 51.
  EXPECT_EQ(out.altitude, (int64_t{51} << 32));
  // Flag 0x48: the heading and the altitude are absolute.
  EXPECT_EQ(fromUser(100, 0, 7 << 16, &out, 0x48), 0);
  // The aircraft still points east, so a move due north shows that its heading was not added.
  // Likewise the altitude below is 7 and not 50 + 7.
  EXPECT_EQ(out.latitude - base.latitude, (int64_t{32767} * 100) << 17);
  EXPECT_EQ(out.altitude, int64_t{7} << 32);
}

}  // namespace
}  // namespace nscxtest

// The key-assignment dialog on a real NeskCore.CFG: which key sets it lists (applications that
// are gone are dropped from the file), capturing a key through real keyboard input, the
// conflict messages, and what it writes on OK and on Cancel. Also the key-name texts.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "core_fixture.h"

using namespace rgw::fs9;
using coretest::CoreSim;

namespace {

constexpr UINT kBase = 40011;  // 1 + the highest id of the stand-in's own bar
constexpr UINT kKeysCommand = kBase + 166;
constexpr char kKeysCaption[] = "Neskora Core - Hot Keys Assignments";

struct DialogSearch {
  std::string caption;
  HWND found;
};
BOOL CALLBACK MatchDialog(HWND window, LPARAM lParam) {
  auto* s = reinterpret_cast<DialogSearch*>(lParam);
  char cls[32] = {}, text[256] = {};
  GetClassNameA(window, cls, sizeof cls);
  GetWindowTextA(window, text, sizeof text);
  if (lstrcmpA(cls, "#32770") == 0 && IsWindowVisible(window) && s->caption == text) {
    s->found = window;
    return FALSE;
  }
  return TRUE;
}

// Finds a visible dialog of this thread by its caption.
HWND FindDialog(const std::string& caption) {
  DialogSearch search{caption, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), &MatchDialog, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::string Text(HWND dialog, int id) {
  char text[512] = {};
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
bool Visible(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }
void Click(HWND dialog, int id) { PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

std::vector<std::string> Rows(HWND dialog) {
  HWND list = GetDlgItem(dialog, 1000);
  std::vector<std::string> rows;
  const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int r = 0; r < count; ++r) {
    std::string row;
    for (int c = 0; c < 3; ++c) {
      char text[128] = {};
      LVITEMA item = {};
      item.iSubItem = c;
      item.pszText = text;
      item.cchTextMax = sizeof text;
      SendMessageA(list, LVM_GETITEMTEXTA, r, reinterpret_cast<LPARAM>(&item));
      row += (c ? "|" : "") + std::string(text);
    }
    rows.push_back(row);
  }
  return rows;
}

int SelectedRow(HWND dialog) {
  return static_cast<int>(SendMessageA(GetDlgItem(dialog, 1000), LVM_GETNEXTITEM,
                                       static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void Select(HWND dialog, int row) {
  LVITEMA state = {};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  state.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageA(GetDlgItem(dialog, 1000), LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&state));
}

// Real keyboard input: the modifiers held while the key is pressed and released.
void Press(UINT key, uint32_t modifiers) {
  std::vector<INPUT> inputs;
  auto add = [&](WORD vk, bool up) {
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    inputs.push_back(in);
  };
  if (modifiers & 2) add(VK_CONTROL, false);
  if (modifiers & 1) add(VK_SHIFT, false);
  add(static_cast<WORD>(key), false);
  add(static_cast<WORD>(key), true);
  if (modifiers & 1) add(VK_SHIFT, true);
  if (modifiers & 2) add(VK_CONTROL, true);
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// Runs steps from a timer inside the dialogs' modal loops: each step is retried until it
// returns true. A generous bound of timer calls ends every dialog instead of hanging a broken
// build (the test then fails on the steps not done).
class DialogScript {
 public:
  explicit DialogScript(std::vector<std::function<bool()>> steps) : steps_(std::move(steps)) {
    current_ = this;
    timer_ = SetTimer(nullptr, 0, 10, &Tick);
  }
  ~DialogScript() {
    KillTimer(nullptr, timer_);
    current_ = nullptr;
  }
  size_t done() const { return next_; }
  size_t size() const { return steps_.size(); }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    DialogScript* s = current_;
    if (!s || s->busy_) return;
    s->busy_ = true;
    if (s->next_ < s->steps_.size()) {
      if (s->steps_[s->next_]()) ++s->next_;
    }
    if (s->next_ < s->steps_.size() && ++s->calls_ > 3000) {
      for (const char* caption : {"Neskora Core FS Interface - Error",
                                  "Neskora Core FS Interface - Warning", kKeysCaption})
        if (HWND d = FindDialog(caption)) PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
    }
    s->busy_ = false;
  }
  static inline DialogScript* current_ = nullptr;
  std::vector<std::function<bool()>> steps_;
  size_t next_ = 0;
  int calls_ = 0;
  bool busy_ = false;
  UINT_PTR timer_;
};

class HotKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(core.folder().WriteFile("Tools\\Doors.DLL", "present"));
    ASSERT_TRUE(core.folder().WriteFile(
        "Neskora\\NeskCore.CFG",
        "[Keys]\r\nNeskCore=Modules\\NeskCore2004\r\nDoors=Tools\\Doors\r\n"
        "Gone=Tools\\Gone\r\n"
        "[NeskCore]\r\nCode0=855\r\nName0=Cycle transp. interf. windows\r\n"
        "[Doors]\r\nCode0=580\r\nName0=Open doors\r\nCode1=581\r\nName1=Close doors\r\n"
        "[Gone]\r\nCode0=65\r\nName0=Old function\r\n"));
    ASSERT_TRUE(core.Start());
    core.sim().RunTicks(1);
    SendMessageA(core.sim().main_window(), WM_NCPAINT, 1, 0);
  }
  void OpenKeys() {
    core.sim().PostMenuCommand(kKeysCommand);
    core.sim().RunTicks(1);
  }
  // Steps: wait for the dialog, select a row, Edit, press the key.
  std::vector<std::function<bool()>> CaptureSteps(int row, UINT key, uint32_t modifiers) {
    return {
        [=, this] {
          HWND d = FindDialog(kKeysCaption);
          if (!d) return false;
          dialog = d;
          rows = Rows(d);
          firstSelected = SelectedRow(d);
          Select(d, row);
          Click(d, 1001);
          return true;
        },
        [=, this] {
          if (!Visible(dialog, 1010)) return false;  // the capture has begun
          capturing = {Enabled(dialog, 1000), Enabled(dialog, 1001), Enabled(dialog, IDOK),
                       Enabled(dialog, 1007), Enabled(dialog, 1008)};
          Press(key, modifiers);
          return true;
        }};
  }
  CoreSim core;
  HWND dialog = nullptr;
  std::vector<std::string> rows;
  int firstSelected = -2;
  std::vector<bool> capturing;
};

}  // namespace

TEST_F(HotKeysTest, ListsPresentApplicationsAssignsAKeyAndWritesTheFile) {
  std::string keyText, ctrlText, shiftText;
  bool assignEnabled = false, retryEnabled = false, promptAfter = true;
  std::vector<std::function<bool()>> steps = CaptureSteps(1, 'D', 3);
  steps.push_back([&] {
    if (Text(dialog, 1006).empty()) return false;
    keyText = Text(dialog, 1006);
    ctrlText = Text(dialog, 1004);
    shiftText = Text(dialog, 1005);
    assignEnabled = Enabled(dialog, 1007);
    retryEnabled = Enabled(dialog, 1002);
    promptAfter = Visible(dialog, 1010);
    Click(dialog, 1007);
    return true;
  });
  steps.push_back([&] {
    if (!Enabled(dialog, IDOK)) return false;
    rows = Rows(dialog);
    Click(dialog, IDOK);
    return true;
  });
  {
    DialogScript script(steps);
    OpenKeys();
    ASSERT_EQ(script.done(), script.size());
  }
  EXPECT_EQ(firstSelected, 0);
  EXPECT_EQ(capturing, (std::vector<bool>{false, false, false, false, true}));
  EXPECT_EQ(keyText, "D");
  EXPECT_EQ(ctrlText, "Ctrl + ");
  EXPECT_EQ(shiftText, "Shift + ");
  EXPECT_TRUE(assignEnabled);
  EXPECT_TRUE(retryEnabled);
  EXPECT_FALSE(promptAfter);
  EXPECT_EQ(rows, (std::vector<std::string>{"NeskCore|Cycle transp. interf. windows|Ctrl + Shift + W",
                                            "Doors|Open doors|Ctrl + Shift + D",
                                            "Doors|Close doors|Ctrl + E"}));
  // Only the changed application's codes are written; the gone one lost its section.
  EXPECT_EQ(core.ReadSetting("Doors", "Code0"), "836");  // 0x344
  EXPECT_EQ(core.ReadSetting("Doors", "Code1"), "581");
  EXPECT_EQ(core.ReadSetting("Doors", "Name0"), "Open doors");
  EXPECT_EQ(core.ReadSetting("Keys", "Gone"), "");
  EXPECT_EQ(core.ReadSetting("Gone", "Code0"), "<missing>");
  EXPECT_EQ(core.ReadSetting("NeskCore", "Code0"), "855");
}

TEST_F(HotKeysTest, ConflictsWithinAndAcrossApplications) {
  struct Case {
    int row;
    UINT key;
    uint32_t modifiers;
    const char* caption;  // the box shown, or null
    const char* text;
    bool assign;
  };
  const Case cases[] = {
      // Close doors' key for Open doors: the same application uses it.
      {1, 'E', 2, "Neskora Core FS Interface - Error",
       "\n\n\nThis key is already assigned to:\nClose doors", false},
      // The core's key for Open doors: another application uses it.
      {1, 'W', 3, "Neskora Core FS Interface - Warning",
       "\n\n\nThis key is also assigned in the application:\nNeskCore", true},
      // The selected row's own key, and a free key: no box.
      {2, 'E', 2, nullptr, nullptr, true},
      {2, 'Q', 0, nullptr, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    std::string boxText;
    bool assign = !c.assign;
    std::vector<std::function<bool()>> steps = CaptureSteps(c.row, c.key, c.modifiers);
    if (c.caption)
      steps.push_back([&] {
        HWND box = FindDialog(c.caption);
        if (!box) return false;
        boxText = Text(box, 1001);
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        return true;
      });
    steps.push_back([&] {
      if (Text(dialog, 1006).empty() || FindDialog("Neskora Core FS Interface - Error") ||
          FindDialog("Neskora Core FS Interface - Warning") || !Enabled(dialog, 1002))
        return false;
      assign = Enabled(dialog, 1007);
      Click(dialog, 1008);  // Never mind
      return true;
    });
    steps.push_back([&] {
      if (Enabled(dialog, 1008)) return false;
      Click(dialog, IDCANCEL);
      return true;
    });
    DialogScript script(steps);
    OpenKeys();
    ASSERT_EQ(script.done(), script.size());
    EXPECT_EQ(boxText, c.text ? c.text : "");
    EXPECT_EQ(assign, c.assign);
  }
}

TEST_F(HotKeysTest, CancelAfterAChangeWritesNothing) {
  const std::string before = core.folder().ReadFile("Neskora\\NeskCore.CFG");
  std::vector<std::function<bool()>> steps = CaptureSteps(0, 'Z', 0);
  steps.push_back([&] {
    if (!Enabled(dialog, 1007)) return false;
    Click(dialog, 1007);
    return true;
  });
  steps.push_back([&] {
    if (!Enabled(dialog, IDCANCEL)) return false;
    rows = Rows(dialog);
    Click(dialog, IDCANCEL);
    return true;
  });
  {
    DialogScript script(steps);
    OpenKeys();
    ASSERT_EQ(script.done(), script.size());
  }
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], "NeskCore|Cycle transp. interf. windows|Z");
  EXPECT_EQ(core.ReadSetting("NeskCore", "Code0"), "855");
  // The gone application was dropped when the dialog was prepared; nothing else changed.
  EXPECT_EQ(core.ReadSetting("Doors", "Code0"), "580");
}

TEST_F(HotKeysTest, OkReloadsTheCoreHotKey) {
  std::vector<std::function<bool()>> steps = CaptureSteps(0, 'K', 2);
  steps.push_back([&] {
    if (!Enabled(dialog, 1007)) return false;
    Click(dialog, 1007);
    return true;
  });
  steps.push_back([&] {
    if (!Enabled(dialog, IDOK)) return false;
    Click(dialog, IDOK);
    return true;
  });
  {
    DialogScript script(steps);
    OpenKeys();
    ASSERT_EQ(script.done(), script.size());
  }
  EXPECT_EQ(core.ReadSetting("NeskCore", "Code0"), "587");  // Ctrl+K
  // The new key reaches the core's hot key at once: it is consumed, the old one goes on.
  const size_t before = core.sim().trace().Count("key", "down vk=0x4B");
  core.sim().PostKey('K', 2);
  core.sim().RunTicks(1);
  EXPECT_EQ(core.sim().trace().Count("key", "down vk=0x4B"), before);
  core.sim().PostKey('W', 3);
  core.sim().RunTicks(1);
  EXPECT_EQ(core.sim().trace().Count("key", "down vk=0x57"), 1u);
}

TEST(HotKeysList, FirstStartKeySetAndKeysWithoutASystemName) {
  // Only an application whose key 7 has no name of the system's; the core's own key set is
  // written at the first start and listed first.
  CoreSim core;
  ASSERT_TRUE(core.folder().WriteFile("Tools\\Odd.DLL", "present"));
  ASSERT_TRUE(core.folder().WriteFile("Neskora\\NeskCore.CFG",
                                      "[Keys]\r\nOdd=Tools\\Odd\r\n[Odd]\r\nCode0=7\r\n"
                                      "Name0=Unnamed\r\nCode1=519\r\nName1=Ctrl seven\r\n"));
  ASSERT_TRUE(core.Start());
  core.sim().RunTicks(1);
  SendMessageA(core.sim().main_window(), WM_NCPAINT, 1, 0);
  std::vector<std::string> rows;
  DialogScript script({[&] {
    HWND d = FindDialog(kKeysCaption);
    if (!d) return false;
    rows = Rows(d);
    Click(d, IDCANCEL);
    return true;
  }});
  core.sim().PostMenuCommand(kKeysCommand);
  core.sim().RunTicks(1);
  ASSERT_EQ(script.done(), script.size());
  EXPECT_EQ(rows, (std::vector<std::string>{"Odd|Unnamed|VK007", "Odd|Ctrl seven|Ctrl + VK007",
                                            "NeskCore|Cycle transp. interf. windows|"
                                            "Ctrl + Shift + W"}));
}

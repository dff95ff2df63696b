// NeskCore's message box (dialog 103) and the modal-dialog service, driven headless: a
// watcher finds the dialog inside its modal loop, reads it and presses a button.
#include <gtest/gtest.h>

#include <string>

#include "core_fixture.h"
#include "script_assembler.h"

#include <commctrl.h>

using coretest::CoreSim;
using coretest::DialogWatcher;
using coretest::SeenDialog;

namespace {
// The handle goes to each service call below as the instance whose string and dialog resources are
// looked up.
HINSTANCE CoreInstance(CoreSim& core) { return core.core()->handle; }
// MAKEINTRESOURCEA packs the number into a pointer value, so an id fits a parameter that otherwise
// takes text. It must not be read as a string.
const char* Id(int id) { return MAKEINTRESOURCEA(id); }
}  // namespace

// Each type is shown once per button it should have, and each round presses a different one, so
// both the layout and the returned id are checked for every button.
TEST(CoreMessageBox, ButtonSetsOfEveryType) {
  CoreSim core;
  ASSERT_TRUE(core.Start());
  struct Button {
    const char* label;
    int id;
  };
  struct Case {
    uint32_t type;
    std::vector<Button> shown;  // left to right
  } cases[] = {
      {0, {{"OK", 1}}},
      {1, {{"OK", 1}, {"Cancel", 2}}},
      {2, {{"Abort", 3}, {"Retry", 4}, {"Ignore", 5}}},
      {3, {{"Yes", 6}, {"No", 7}, {"Cancel", 2}}},
      {4, {{"Yes", 6}, {"No", 7}}},
      {5, {{"Retry", 4}, {"Cancel", 2}}},
      {6, {}},
      {0x10, {}},
  };
  for (const auto& c : cases) {
    // Types 6 and 0x10 show no button. The maximum with 1 still gives them one round, in which the
    // watcher answers 0.
    for (size_t press = 0; press < std::max<size_t>(c.shown.size(), 1); ++press) {
      DialogWatcher boxes([&](const SeenDialog& d) {
        const auto shown = d.Shown();
        // The answer is the id of the button actually seen at this position, not the expected one.
        // The bounds check covers a box with fewer buttons than the round number.
        return press < shown.size() ? shown[press].id : 0;
      });
      const int32_t result =
          core.services().ShowMessageBox(CoreInstance(core), "Caption", "Text", 0, c.type);
      ASSERT_EQ(boxes.seen.size(), 1u) << c.type;
      const SeenDialog& seen = boxes.seen[0];
      EXPECT_EQ(seen.caption, "Caption");
      EXPECT_EQ(seen.text, "Text");
      EXPECT_FALSE(seen.centred);
      const auto shown = seen.Shown();
      // This has to stop the test on a mismatch, because the loop below and the result check index
      // both lists by the same position.
      ASSERT_EQ(shown.size(), c.shown.size()) << "type " << c.type;
      for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].label, c.shown[i].label) << c.type;
        EXPECT_EQ(shown[i].id, c.shown[i].id) << c.type;
        EXPECT_TRUE(shown[i].enabled);
      }
      // Positions: type 0's single button and type 2's/3's middle one sit in the middle.
      if (c.type == 0) {
        // The buttons list keeps hidden ones too, so a single visible OK still comes with three
        // entries.
        ASSERT_EQ(seen.buttons.size(), 3u);
        EXPECT_FALSE(seen.buttons[0].visible);
        EXPECT_TRUE(seen.buttons[1].visible);
        EXPECT_FALSE(seen.buttons[2].visible);
      }
      // A box without buttons must report IDCANCEL. Otherwise the result is the pressed button's
      // id, so type 2 with press 1 gives 4 for Retry.
      EXPECT_EQ(result, shown.empty() ? IDCANCEL : c.shown[press].id) << c.type;
    }
  }
}

TEST(CoreMessageBox, StringIdsInsertAndCentring) {
  CoreSim core;
  ASSERT_TRUE(core.Start());
  DialogWatcher boxes([](const SeenDialog&) { return IDOK; });
  // Caption and text are given as string ids here, and the fourth argument is a pointer passed as
  // an integer, which lands in the text before ".DLL". The top bit of the type asks for centred
  // text, which the plain types above do not get.
  core.services().ShowMessageBox(CoreInstance(core), Id(21), Id(23),
                                 reinterpret_cast<uintptr_t>("Neskora\\bin\\NeskNET"),
                                 0x80000000u);
  ASSERT_EQ(boxes.seen.size(), 1u);
  EXPECT_EQ(boxes.seen[0].caption, "Neskora Core FS Interface - Error");
  EXPECT_EQ(boxes.seen[0].text, "\n\n\nCould not load:\nNeskora\\bin\\NeskNET.DLL");
  EXPECT_TRUE(boxes.seen[0].centred);
  // Warning caption and a text pointer.
  core.services().ShowMessageBox(CoreInstance(core), Id(22), "plain %s", 0, 0);
  ASSERT_EQ(boxes.seen.size(), 2u);
  EXPECT_EQ(boxes.seen[1].caption, "Neskora Core FS Interface - Warning");
  EXPECT_EQ(boxes.seen[1].text, "plain %s");  // no insert: no formatting
}

TEST(CoreMessageBox, LongTextsAreCutToTheBuffer) {
  CoreSim core;
  ASSERT_TRUE(core.Start());
  const std::string caption(700, 'c');
  // The insert alone is longer than the 1024-byte buffer, so the closing ">" of the format must be
  // lost.
  const std::string insert(3000, 'i');
  DialogWatcher boxes([](const SeenDialog&) { return IDOK; });
  core.services().ShowMessageBox(CoreInstance(core), caption.c_str(), "<%s>",
                                 reinterpret_cast<uintptr_t>(insert.c_str()), 0);
  ASSERT_EQ(boxes.seen.size(), 1u);
  // The 700 characters come through whole and take 701 bytes with the NUL. That leaves 323 for the
  // text: "<", 321 times "i" and its own NUL.
  EXPECT_EQ(boxes.seen[0].caption, caption);
  // Caption, its NUL and the text share 1024 bytes.
  EXPECT_EQ(boxes.seen[0].text, "<" + std::string(1024 - 701 - 2, 'i'));
  // A caption that fills the buffer leaves an empty text, and nothing is overrun.
  const std::string huge(5000, 'h');
  core.services().ShowMessageBox(CoreInstance(core), huge.c_str(), "%s",
                                 reinterpret_cast<uintptr_t>(insert.c_str()), 0);
  ASSERT_EQ(boxes.seen.size(), 2u);
  // 1022 characters are kept because two of the 1024 bytes go to NULs, one ending the caption and
  // one ending the empty text.
  EXPECT_EQ(boxes.seen[1].caption, std::string(1022, 'h'));
  EXPECT_EQ(boxes.seen[1].text, "");
}

// Texts as a package or module author writes them, with the one insert "X": through the
// message box, through script op 16 (whose insert operand is always there) and through
// `ShowUiMessage`. The message box puts the insert in place of the first "%s" and shows every
// other "%" as it stands; `ShowUiMessage` follows the Windows message formatter's syntax but
// takes only the inserts it was given. No text is ever a format, so nothing reads past the
// insert.
struct MessageCase {
  std::string text;
  std::string box;  // the message box and op 16
  std::string ui;   // ShowUiMessage (after "C\r\n\r\n"); empty: the text cannot be formatted
};
std::vector<MessageCase> MessageCases() {
  const std::string t255(255, 'm'), t256(256, 'm');
  return {
      {"No insert", "No insert", "No insert"},
      {"Load %s now", "Load X now", "Load s now"},
      {"A %s B %s", "A X B %s", "A s B s"},
      {"Fuel %s at 50% done", "Fuel X at 50% done", "Fuel s at 50 done"},
      {"%d", "%d", "d"},
      {"%n", "%n", "\r\n"},
      {"% d", "% d", " d"},
      {"100%", "100%", ""},
      {"%", "%", ""},
      {"%%", "%%", "%"},
      {"%1 and %2", "%1 and %2", "X and %2"},
      {"%2", "%2", "%2"},
      {t255, t255, t255},
      {t256, t256, t256},
      {t256 + "%s", t256 + "X", t256 + "s"},
  };
}

TEST(CoreMessageBox, MessageTextsAreShownAsTheyStand) {
  CoreSim core;
  ASSERT_TRUE(core.Start());
  core.sim().RunTicks(1);  // the deferred set-up finds the text sink
  const auto& s = core.services();
  DialogWatcher boxes([](const SeenDialog&) { return IDOK; });
  auto& calls = coretest::SinkCalls();
  for (const MessageCase& c : MessageCases()) {
    SCOPED_TRACE(c.text);
    const size_t before = boxes.seen.size();
    EXPECT_EQ(s.ShowMessageBox(CoreInstance(core), "Caption", c.text.c_str(),
                               reinterpret_cast<uintptr_t>("X"), 0),
              IDOK);
    ASSERT_EQ(boxes.seen.size(), before + 1);
    EXPECT_EQ(boxes.seen.back().text, c.box);

    scripttest::ScriptAssembler a;
    a.Op(neskcore::kOpMessageBox, {scripttest::Rel("caption"), scripttest::Rel("text"),
                                   scripttest::Rel("insert"), scripttest::Imm(1),
                                   scripttest::Rel("result")})
        .Op(neskcore::kOpEnd)
        .String("caption", "Script")
        .String("text", c.text)
        .String("insert", "X")
        .Int("result", 0);
    scripttest::PlacedScript script(a);
    s.RunScriptNow(script.start());
    ASSERT_EQ(boxes.seen.size(), before + 2);
    EXPECT_EQ(boxes.seen.back().caption, "Script");
    EXPECT_EQ(boxes.seen.back().text, c.box);
    EXPECT_EQ(script.Int("result"), IDOK);

    // One insert; the word behind it on the caller's stack is 0x10, no text: a missing insert
    // is left as it stands, whatever the stack holds.
    const size_t sunk = calls.size();
    const int32_t result = s.ShowUiMessage(CoreInstance(core), "C", c.text.c_str(), 2, 4, "X",
                                           uintptr_t{0x10});
    if (c.ui.empty()) {
      EXPECT_EQ(result, 2);
      EXPECT_EQ(calls.size(), sunk);
    } else {
      ASSERT_EQ(calls.size(), sunk + 1);
      EXPECT_EQ(calls.back().text, "C\r\n\r\n" + c.ui);
    }
  }
}

TEST(ModalDialog, DefaultProcedureEndsWithTheCommandId) {
  CoreSim core;
  ASSERT_TRUE(core.Start());
  // Both ends of the accepted range 1-7 and one id inside it.
  for (int id : {1, 4, 7}) {
    DialogWatcher dialogs([id](const SeenDialog&) { return id; });
    // The low word holds the dialog id 103, with a further bit set above it. The null last
    // argument selects the default procedure.
    EXPECT_EQ(core.services().RunModalDialog(CoreInstance(core), 0x10000 | 103, nullptr), id);
    EXPECT_EQ(dialogs.seen.size(), 1u);
  }
  // A command id outside 1-7 does not end it; the watcher's next answer (Cancel) does.
  int answers = 0;
  // The counter makes the first answer 8 and each later one IDCANCEL. A result of 8 would show
  // that the first command had closed the dialog.
  DialogWatcher dialogs([&](const SeenDialog&) { return ++answers == 1 ? 8 : IDCANCEL; });
  EXPECT_EQ(core.services().RunModalDialog(CoreInstance(core), 101, nullptr), IDCANCEL);
}

namespace {
std::vector<UINT> menuLoopMessages;
WNDPROC beneathWatch = nullptr;
// Placed on top of the main window's procedure to note the two menu loop messages in order of
// arrival. It changes nothing, since every message is passed on.
LRESULT CALLBACK WatchMenuLoop(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ENTERMENULOOP || message == WM_EXITMENULOOP)
    menuLoopMessages.push_back(message);
  // The saved value has to be called through CallWindowProcA, as Windows may return a handle here
  // instead of a plain function address.
  return CallWindowProcA(beneathWatch, window, message, wParam, lParam);
}
}  // namespace

// The simulator treats a dialog like an open menu: it is told before (only when its window
// has a child) and always after.
TEST(ModalDialog, TheMainWindowSeesAMenuLoopAroundTheDialog) {
  CoreSim core;
  ASSERT_TRUE(core.Start());
  HWND main = core.sim().main_window();
  beneathWatch = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(main, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WatchMenuLoop)));
  DialogWatcher dialogs([](const SeenDialog&) { return IDOK; });
  // Whether the window starts with a child is looked up, not assumed, and the expectations below
  // follow the answer.
  const bool hasChild = GetWindow(main, GW_CHILD) != nullptr;
  // Without a child, round 0 expects the exit message alone. A child is then added, and round 1
  // expects enter followed by exit.
  for (int round = 0; round < 2; ++round) {
    menuLoopMessages.clear();
    core.services().RunModalDialog(CoreInstance(core), 103, nullptr);
    std::vector<UINT> expected;
    if (hasChild || round == 1) expected.push_back(WM_ENTERMENULOOP);
    expected.push_back(WM_EXITMENULOOP);
    EXPECT_EQ(menuLoopMessages, expected) << round;
    if (round == 0 && !hasChild) {
      ASSERT_NE(CreateWindowA("STATIC", "", WS_CHILD, 0, 0, 1, 1, main, nullptr, nullptr,
                              nullptr),
                nullptr);
    }
  }
  // The earlier procedure goes back before the simulator is torn down, so closing the window no
  // longer passes through the watch.
  SetWindowLongPtrA(main, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(beneathWatch));
}

// The three dialogs of NeskCore's resources, with their captions, sizes and controls.
TEST(ModalDialog, TheCoresDialogs) {
  CoreSim core;
  ASSERT_TRUE(core.Start());
  // A dialog whose template names a list view cannot be created until that window class is
  // registered.
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
  ASSERT_TRUE(InitCommonControlsEx(&controls));
  struct Case {
    int id;
    const char* caption;
    SIZE units;
    std::vector<std::pair<int, std::string>> expected;  // id and text ("*" = any text)
  } cases[] = {
      {101, "About Neskora FS Core Interface", {200, 196},
       {{1013, "2.0.26"}, {1012, "(not present)"}, {1014, "(not present)"},
        {1015, "(not present)"}, {IDOK, "OK"}, {-1, "Neskora\nFS CORE INTERFACE"},
        {-1, "Versions of Neskora modules"}, {-1, "FS Core intf.:"}, {-1, "Choreo:"},
        {-1, "Sound/Dyn. Player:"}, {-1, "NeskCoreNET:"}}},
      {102, "Neskora Core - Hot Keys Assignments", {400, 300},
       {{1000, "*"}, {1001, "Edit"}, {1002, "Try again"}, {1007, "Assign"}, {1008, "Never mind"},
        {IDOK, "OK"}, {IDCANCEL, "Cancel"}, {1004, ""}, {1005, ""}, {1006, ""},
        {1010, "Press the key(s) to assign..."}}},
      {103, "", {246, 173}, {{1001, ""}, {1026, ""}, {1028, ""}, {1030, ""}}},
  };
  for (const auto& c : cases) {
    DialogWatcher dialogs([](const SeenDialog&) { return IDCANCEL; });
    EXPECT_EQ(core.services().RunModalDialog(CoreInstance(core), c.id, nullptr), IDCANCEL);
    ASSERT_EQ(dialogs.seen.size(), 1u) << c.id;
    const SeenDialog& d = dialogs.seen[0];
    EXPECT_EQ(d.caption, c.caption);
    // Two dialog units of tolerance either way: a width of 200 passes from 198 to 202.
    EXPECT_NEAR(d.units.cx, c.units.cx, 2) << c.id;
    EXPECT_NEAR(d.units.cy, c.units.cy, 2) << c.id;
    for (const auto& [id, text] : c.expected) {
      bool found = false;
      // Id and text must match on the same control, because several static texts share the id -1.
      // Controls that are not in the table do not fail the test.
      for (const auto& [seenId, seenText] : d.controls)
        found = found || (seenId == id && (text == "*" || seenText == text));
      EXPECT_TRUE(found) << c.id << ": control " << id << " \"" << text << "\"";
    }
  }
}

// The demo forms and their handlers.
#include "demo_form.h"

namespace rgw::forms::demo {

namespace {
// Builds a main form and a modal one, and wires handlers, many of which add a line to a shared
// log. The constructor adds controls, a timer and menus, then registers handlers by control name;
// the lists are filled later, when each form loads. Handlers look controls up by name and index
// when they run, and some return early while a control's Tag is "OFF", which marks a change made
// by code. They capture this, so the object must outlive its forms' use.
constexpr COLORREF kYellow = RGB(255, 255, 128);
constexpr COLORREF kGreen = RGB(128, 255, 128);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr int kRow = 255;
}  // namespace

DemoForms::DemoForms()
    : main("frmDemo", "RGW Forms Demo", {1200, 1200, 6300, 6510}, FormOptions{.minButton = true, .keyPreview = true}),
      dialog("frmAsk", "Selection of Airport Variation", {0, 0, 3900, 1800},
             FormOptions{.controlBox = true, .centered = true}) {
  Form& f = main;
  const char* langs[] = {"English", "Deutsch", "French", "Spanish"};
  // Buttons are 975 wide but 960 apart, so neighbours share 15 twips: button 1 ends at 1935 and
  // button 2 starts at 1920.
  for (int i = 0; i < 4; ++i) f.Add(ControlKind::CommandButton, "btnLang", i, {i * 960, 0, 975, 300}, langs[i]);
  Control& status = f.Add(ControlKind::Label, "lbStatus", 0, {3960, 30, 2100, 255}, "Disconnected",
                          {.align = Align::Center});
  status.SetBackColor(kRed);

  Control& frame = f.Add(ControlKind::Frame, "frmSound", 0, {120, 420, 5900, 1500}, "Sounds");
  const char* rows[] = {"Announcements", "Vehicles"};
  // Row i sits at 300 + i * 480, so the second is at 780. Bar and number label share the index,
  // which is how the Change handler finds the label to update.
  for (int i = 0; i < 2; ++i) {
    f.Add(ControlKind::Label, "lbRow", i, {120, 300 + i * 480, 1500, 255}, rows[i], {}, &frame);
    Control& bar = f.Add(ControlKind::HScrollBar, "sbSoundI", i, {1680, 300 + i * 480, 2600, 255}, {}, {}, &frame);
    bar.SetRange(1, 100);
    bar.SetSteps(1, 10);
    f.Add(ControlKind::Label, "lbSound", i, {4350, 300 + i * 480, 450, 255}, "1", {}, &frame);
  }
  f.Add(ControlKind::CheckBox, "cbMaxAnS", 0, {4850, 300, 980, 255}, "maximum", {}, &frame);

  Control& push = f.Add(ControlKind::Frame, "frmPush", 0, {120, 2000, 2900, 1000}, "Pushback");
  f.Add(ControlKind::OptionButton, "optPush", 0, {120, 280, 2500, 255}, "Nose in Pushselect", {}, &push);
  f.Add(ControlKind::OptionButton, "optPush", 1, {120, 580, 2500, 255}, "Tail instead of Nose", {}, &push);

  f.Add(ControlKind::Label, "lbIP", 0, {3120, 2060, 2900, 255}, "IP-Address of Flightsim PC:");
  f.Add(ControlKind::TextBox, "tbIP", 0, {3120, 2330, 1800, 300});
  f.Add(ControlKind::Label, "lbStep", 0, {3120, 2700, 900, 300}, "0.00", {.border = true, .align = Align::Right});
  Control& step = f.Add(ControlKind::VScrollBar, "vScroll", 0, {4050, 2680, 255, 340});
  // With a resting value of 0 between -1 and 1, the bar acts as a pair of step buttons; its Change
  // handler puts it back to 0 after each step.
  step.SetRange(-1, 1);
  Control& type = f.Add(ControlKind::TextBox, "Text", 0, {4450, 2700, 900, 300});
  type.SetMaxLength(4);

  f.Add(ControlKind::ListBox, "lbApt", 0, {120, 3120, 3700, 1500}, {},
        {.sorted = true, .multiSelect = true, .ownerDrawn = true});
  Control& combo = f.Add(ControlKind::ComboBox, "cboVariation", 0, {3960, 3120, 2100, 300});
  (void)combo;
  const char* points[] = {"Nosewheel", "Front"};
  for (int i = 0; i < 2; ++i)
    f.Add(ControlKind::CommandButton, "btnPara", i, {3960, 3600 + i * 420, 2100, 375}, points[i],
          {.graphical = true})
        .SetBackColor(kYellow);

  f.Add(ControlKind::CommandButton, "btnAsk", 0, {120, 4800, 1900, 375}, "Ask a question");
  f.Add(ControlKind::CommandButton, "btnModal", 0, {2120, 4800, 1900, 375}, "Variation...");
  f.Add(ControlKind::CommandButton, "btnExit", 0, {4120, 4800, 1900, 375}, "Exit Program");
  f.Add(ControlKind::Label, "StatusBar", 0, {0, 5400, 6200, 255}, "Für Flughäfen: Schließen ñ é",
        {.border = true});
  f.AddTimer("TimerAll", 1000, false);
  f.AddMenu("mnuFile", "RGWDeleter");
  f.AddMenu("Check1", "Delete", "mnuFile");
  f.AddMenu("sep1", "-", "mnuFile");
  f.AddMenu("Close1", "Close", "mnuFile");
  f.AddMenu("About1", "About");

  // Handlers capture this lambda by copy, because the local one is gone once the constructor
  // returns.
  auto note = [this](std::string s) { log.push_back(std::move(s)); };

  f.OnLoad([this, note] {
    note("Load frmDemo");
    Control& list = main("lbApt");
    const char* rows[][2] = {{"EDDN\tNuernberg", "3"}, {"EDDM\tMuenchen", "1"}, {"LOWW\tWien", "2"}};
    // Makes the ItemCheck handler return early, so filling the list cannot add lines to the log.
    list.Tag = "OFF";
    for (auto& r : rows) {
      list.AddItem(r[0]);
      // The list is sorted, so a new row can land ahead of earlier ones. EDDM is added after EDDN
      // but sorts before it, so its number 1 has to be stored at NewIndex, not at the loop
      // position.
      list.SetItemData(list.NewIndex(), std::stoi(r[1]));
    }
    list.Tag = "";
    Control& combo = main("cboVariation");
    for (const char* v : {"A - Original", "B - Photo scenery"}) combo.AddItem(v);
  });
  f.OnUnload([note] { note("Unload frmDemo"); });

  f.On(Event::Click, "btnLang", [this, note](int index) {
    note("Click btnLang(" + std::to_string(index) + ")");
    for (int i = 0; i < 4; ++i) main("btnLang", i).SetBold(i == index);
  });
  f.On(Event::Change, "sbSoundI", [this, note](int index) {
    int v = main("sbSoundI", index).Value();
    note("Change sbSoundI(" + std::to_string(index) + ")=" + std::to_string(v));
    main("lbSound", index).SetCaption(std::to_string(v));
  });
  f.On(Event::Click, "cbMaxAnS", [this, note](int) {
    Control& box = main("cbMaxAnS");
    note("Click cbMaxAnS=" + std::to_string(box.Value()));
    // The bar goes to 100 whether the box was ticked or cleared; only the enabling depends on the
    // box, so clearing it leaves the bar at 100 but movable.
    main("sbSoundI", 0).SetValue(100);
    main("sbSoundI", 0).SetEnabled(box.Value() == 0);
  });
  f.On(Event::Click, "optPush", [note](int index) { note("Click optPush(" + std::to_string(index) + ")"); });
  f.OnKeyPress("tbIP", [](int, int& key) {
    // Backspace (8) and Enter (13) also arrive as characters, so they must be let through along
    // with digits and the dot; without 8 the user could not delete.
    bool ok = (key >= '0' && key <= '9') || key == '.' || key == 8 || key == 13;
    if (!ok) key = 0;
  });
  f.On(Event::Change, "tbIP", [this, note](int) { note("Change tbIP=" + main("tbIP").Text()); });
  f.On(Event::Change, "Text", [this, note](int) {
    if (main("Text").Tag != "OFF") note("Change Text=" + main("Text").Text());
  });
  f.On(Event::Change, "vScroll", [this, note](int) {
    Control& bar = main("vScroll");
    if (bar.Tag == "OFF") return;
    // The label's caption is the only store of the running value, so it must always hold a number:
    // std::stod throws on other text. It starts as "0.00".
    double v = std::stod(main("lbStep").Caption());
    // The upper arrow of a vertical bar moves towards the minimum, so -1 means up: "0.00" becomes
    // "0.05" on the upper arrow and "-0.05" on the lower one.
    v += bar.Value() == 1 ? -0.05 : 0.05;
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    main("lbStep").SetCaption(text);
    note(std::string("Step ") + text);
    // Guards against a Change raised by the reset itself. The value would then be 0, which is not
    // 1, so a nested call would add 0.05 and cancel a step down.
    bar.Tag = "OFF";
    bar.SetValue(0);
    bar.Tag = "";
  });
  f.On(Event::ItemCheck, "lbApt", [this, note](int) {
    Control& list = main("lbApt");
    if (list.Tag == "OFF") return;
    int row = list.EventRow();
    // The first four characters are the code before the tab, so ticking the first airport added
    // logs "ItemCheck lbApt row EDDN data 3 on".
    note("ItemCheck lbApt row " + list.List(row).substr(0, 4) + " data " + std::to_string(list.ItemData(row)) +
         (list.Selected(row) ? " on" : " off"));
  });
  f.On(Event::Click, "cboVariation", [this, note](int) { note("Click cboVariation=" + main("cboVariation").Text()); });
  f.On(Event::Click, "btnPara", [this, note](int index) {
    note("Click btnPara(" + std::to_string(index) + ")");
    for (int i = 0; i < 2; ++i) main("btnPara", i).SetBackColor(i == index ? kGreen : kYellow);
  });
  f.On(Event::Click, "btnAsk", [this, note](int) {
    // The call blocks until a button is chosen, so the texts and flags must be set before the
    // click, and lastAnswer changes only after the box closes.
    lastAnswer = MsgBox(askText, askFlags, askTitle);
    note("Answer " + std::to_string(lastAnswer));
  });
  f.On(Event::Click, "btnModal", [this, note](int) {
    dialog.ShowModal(&main);
    note("Modal returned " + dialog("lbVariation").Caption());
  });
  f.On(Event::Click, "btnExit", [this](int) { main.Unload(); });
  f.On(Event::Timer, "TimerAll", [this, note](int) {
    // Switching itself off makes the timer fire once per enabling instead of every 1000 ms.
    main.GetTimer("TimerAll").SetEnabled(false);
    note("Timer TimerAll");
  });
  f.On(Event::Click, "Check1", [note](int) { note("Click Check1"); });
  f.On(Event::Click, "About1", [note](int) { note("Click About1"); });
  // The empty name registers this for the form itself, and keyPreview, set at construction, lets
  // it see keys while a control has the focus. It leaves key unchanged, so the key carries on to
  // the control. Shift+F3 logs "KeyDown F3 shift 1".
  f.OnKeyDown("", [note](int, int& key, int shift) {
    if (key >= VK_F1 && key <= VK_F10)
      note("KeyDown F" + std::to_string(key - VK_F1 + 1) + " shift " + std::to_string(shift));
  });

  Form& d = dialog;
  d.Add(ControlKind::Label, "lbVair", 0, {120, 120, 3500, 255}, "Airport: EDDN");
  d.Add(ControlKind::ListBox, "lbVariation", 0, {120, 420, 2400, 700});
  d.Add(ControlKind::CommandButton, "btnVarOK", 0, {2640, 420, 975, 375}, "OK");
  d.OnLoad([this] {
    for (const char* v : {"A - Original", "B - Photo scenery"}) dialog("lbVariation").AddItem(v);
  });
  d.On(Event::Click, "btnVarOK", [this](int) {
    // Without a chosen row the index is negative and OK does nothing. Hiding ends ShowModal but
    // keeps the windows, so the caller can still read the dialog's controls.
    if (dialog("lbVariation").ListIndex() >= 0) dialog.Hide();
  });
}

}  // namespace rgw::forms::demo

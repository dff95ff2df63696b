// The door and gear editor frmInfo: the user aircraft's record shown point by point, every
// change sent at once as the 92-byte door geometry preview with the edit-mode command word,
// the profile file saved on request, and the aircraft.cfg pushback buttons.
#include <cstdio>
#include <cstring>

#include "block_layouts.h"
#include "common/numbers.h"
#include "common/text_helpers.h"
#include "config_tool.h"
#include "link/door_geometry.h"
#include "language_texts.h"

namespace rgw::config {
namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kYellow = RGB(255, 255, 0);
// Buttons and Para entries count the points 0..6, while EditPoint counts them 1..7 and keeps 0 for
// "none selected".
constexpr int kPoints = 7;
// Mask bits by EditPoint (1 NW, 2 D1 ... 7 C2).
constexpr uint16_t kMaskBit[] = {0, 0x40, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20};
constexpr int16_t kDoorProfileClosed = static_cast<int16_t>(0x8000);

std::string Format(double v, bool whole) {
  char text[64];
  std::snprintf(text, sizeof text, whole ? "%.0f" : "%.2f", v);
  std::string s = text;
  // snprintf takes the decimal sign from the C locale, so a comma is turned into a point: 1.5
  // always reads "1.50".
  for (char& c : s)
    if (c == ',') c = '.';
  return s;
}

// A folder the simulator names must stay inside the simulator folder: relative, without a
// drive, a leading backslash or a ".." step.
bool SafeAircraftFolder(const std::string& folder) {
  if (folder.empty() || folder.find(':') != std::string::npos || folder[0] == '\\' || folder[0] == '/') return false;
  size_t start = 0;
  // The bound is <= so that a trailing separator leaves one last empty step, which is refused:
  // "Aircraft\" fails, "Aircraft\Jet1" passes.
  while (start <= folder.size()) {
    size_t end = folder.find_first_of("\\/", start);
    if (end == std::string::npos) end = folder.size();
    if (Trim(folder.substr(start, end - start), " .").empty()) return false;  // "", ".", ".." and the like
    start = end + 1;
  }
  return true;
}

}  // namespace

// The pointer goes into the AircraftRecords vector and is valid only until that vector grows;
// CurrentRecord is the lasting reference. A null result means no aircraft is shown.
cISData* ConfigTool::Record() {
  return CurrentRecord >= 0 && CurrentRecord < static_cast<int>(AircraftRecords.size()) ? &AircraftRecords[CurrentRecord]
                                                                                        : nullptr;
}

// Null when no aircraft is shown or EditPoint is 0; callers take that as "nothing to store".
cPara* ConfigTool::SelectedPara() {
  cISData* r = Record();
  return r && EditPoint > 0 && EditPoint <= static_cast<int>(r->Para.size()) ? &r->Para[EditPoint - 1] : nullptr;
}

double ConfigTool::FieldValue(int k) { return ReadLeadingNumber(C("value1", k).Text()); }

bool ConfigTool::AskSave() {
  const bool german = lang == LangGerman;
  return forms::MsgBox(german ? "Daten speichen?" : "Save Data?", MB_YESNO | MB_ICONQUESTION,
                       german ? "Neues Flugzeug geladen !" : "New Aircraft loaded !") == IDYES;
}

// Runs on every watchdog tick while the link is up and the editor is wanted, so an unchanged
// folder returns early and leaves the fields alone. False makes the watchdog show the error panel.
bool ConfigTool::LoadSimAircraft() {
  if (!LinkUp()) return false;
  auto failure = [this] {
    C("error").SetCaption("Error to get Data from FS");
    // With the folder forgotten, the next successful request counts as a new aircraft and loads
    // everything again.
    CurrentAircraftFolder.clear();
    C("lbName").SetCaption("Error!!!");
    return false;
  };
  if (!net_.RequestText(1)) return failure();
  const std::string folder = net_.ReplyText();
  if (!SafeAircraftFolder(folder)) return failure();
  C("error").SetCaption("");
  const std::string previous = CurrentAircraftFolder;
  CurrentAircraftFolder = folder;
  if (folder == previous) return true;
  // Only a Yes followed by a failed save stops the change. The old folder is then put back, so the
  // next tick sees the difference again and asks once more. A No goes on to the new aircraft.
  if (DataChanged && AskSave() && !SaveAircraft()) {
    CurrentAircraftFolder = previous;
    return true;
  }
  ShowAircraft(folder);
  if (!net_.RequestText(2)) return failure();
  C("error").SetCaption("");
  C("lbName").SetCaption(net_.ReplyText());

  AirCfg = std::make_unique<cAircraftCFG>(sink_);
  // Both buttons start hidden because at most one applies: the repair when the values are wrong
  // and were computed without error, otherwise the reset if there are first values to go back to.
  C("btnPush").SetVisible(false);
  C("btnPushdef").SetVisible(false);
  if (AirCfg->ReadCfg(FSPath + "\\" + folder)) {
    if (AirCfg->wrong && !AirCfg->error)
      C("btnPush").SetVisible(true);
    else if (AirCfg->CanReset())
      C("btnPushdef").SetVisible(true);
  }
  return true;
}

void ConfigTool::ShowAircraft(const std::string& folder) {
  cISData& record = AddAircraftFolder(folder);
  // The index is taken from the reference's place in the vector, as the reference itself would not
  // survive a later push_back.
  CurrentRecord = static_cast<int>(&record - AircraftRecords.data());
  forms::Control& text = C("Text");
  // While the tag is OFF, TypeChanged sends nothing; otherwise the new type could go out with the
  // point selection of the previous aircraft.
  text.Tag = "OFF";
  text.SetText(record.Typename);
  text.Tag = "";
  C("cbA").SetVisible(false);
  for (int k = 0; k < 4; ++k) C("frm", k).SetVisible(false);
  // Must be cleared before SelectPoint, which first stores the fields into the selected point: the
  // old aircraft's numbers would end up in the new record.
  EditPoint = 0;
  for (int i = 0; i < kPoints; ++i) C("btnPara", i).SetBackColor(kYellow);
  C("btnSave").SetBackColor(forms::kDefaultColor);
  C("error").SetCaption("");
  // The buttons of D2 and D3 depend on their neighbours: D2 is offered only while D1 is active, D3
  // only while D4 is.
  C("btnPara", 2).SetVisible(record.Para[1].act);
  C("btnPara", 3).SetVisible(record.Para[4].act);
  SelectPoint(0);
  SendGeometry();
  // Comes last, because filling the controls can set the flag through TypeChanged, which marks a
  // change even while its tag is OFF.
  DataChanged = false;
}

// Stores the fields into the point being left, then fills them from point i (0..6). Without a link
// EditPoint stays as it was.
void ConfigTool::SelectPoint(int i) {
  // DoorActive sets this tag while it rearranges the panels and sends, so a click in that time is
  // ignored.
  if (C("btnPara", i).Tag == "OFF") return;
  for (int j = 0; j < kPoints; ++j) C("btnPara", j).SetBackColor(j == i ? kGreen : kYellow);
  if (!LinkUp()) return;
  // A non-empty text from SetValue is a refusal: it is shown, and EditPoint stays on the point
  // whose values must be corrected.
  if (cPara* current = SelectedPara()) {
    const std::string refusal =
        current->SetValue(C("cbA").Value() == 1, static_cast<float>(FieldValue(0)), static_cast<float>(FieldValue(1)),
                          static_cast<float>(FieldValue(2)), static_cast<float>(FieldValue(3)), errtext);
    if (!refusal.empty()) {
      C("error").SetCaption(refusal);
      return;
    }
  }
  cISData* record = Record();
  if (!record) return;
  EditPoint = i + 1;
  cPara& para = record->Para[i];
  for (int k = 0; k < 4; ++k) C("value1", k).SetText(Format(para.Wert[k], k == 3));
  forms::Control& box = C("cbA");
  // The tag of the box steers DoorActive: OFF ignores the call, empty runs it without marking a
  // change, ON runs it and marks one. Here the box is set under OFF, the panels are brought in
  // line once under the empty tag, and later clicks count as edits.
  box.Tag = "OFF";
  // Point 1 cannot be switched off: it is made active here, and frame 4 is hidden for it.
  if (i == 0 && !para.act) para.act = true;
  C("frm", 4).SetVisible(i != 0);
  box.SetValue(para.act ? 1 : 0);
  box.SetVisible(true);
  box.Tag = "";
  DoorActive();
  box.Tag = "ON";
}

void ConfigTool::DoorActive() {
  forms::Control& box = C("cbA");
  if (box.Tag == "OFF") return;
  if (box.Tag == "ON") DataChanged = true;
  cPara* para = SelectedPara();
  if (!para) return;
  // Set only after the early returns above, so the buttons cannot stay locked; the loop at the end
  // releases them.
  for (int j = 0; j < kPoints; ++j) C("btnPara", j).Tag = "OFF";
  const bool nose = EditPoint == 1, d1 = EditPoint == 2, d4 = EditPoint == 5;
  if (box.Value() == 1) {
    C("lbl", 5).SetForeColor(forms::kDefaultColor);
    para->act = true;
    if (d1) C("btnPara", 2).SetVisible(true);
    if (d4) C("btnPara", 3).SetVisible(true);
    C("frm", 1).SetVisible(true);
    // Point 1 keeps only frame 1, the other points get frames 0 to 2, and D1 and D4 have frame 3
    // as well.
    C("frm", 0).SetVisible(!nose);
    C("frm", 2).SetVisible(!nose);
    C("frm", 3).SetVisible(d1 || d4);
  } else {
    para->act = false;
    C("lbl", 5).SetForeColor(kRed);
    for (int k = 0; k < 4; ++k) C("frm", k).SetVisible(false);
    if (d1) C("btnPara", 2).SetVisible(false);
    if (d4) C("btnPara", 3).SetVisible(false);
  }
  SendGeometry();
  for (int j = 0; j < kPoints; ++j) C("btnPara", j).Tag = "";
}

// The scroll bar serves as a pair of buttons: position 1 lowers the field, -1 raises it, and it
// then returns to 0. From "2.00", a fine step up gives "2.05", a coarse one "3.00".
void ConfigTool::StepValue(int k, bool coarse) {
  forms::Control& control = C(coarse ? "vScroll1" : "vScroll", k);
  if (control.Tag == "OFF") return;
  DataChanged = true;
  double v = FieldValue(k);
  // Setting the bar back to 0 below may call this method again; the tag makes that call return at
  // once.
  control.Tag = "OFF";
  const double step = coarse ? 1.0 : 0.05;
  if (control.Value() == 1) v -= step;
  if (control.Value() == -1) v += step;
  // ApplyValue reads the number back from the field, so the text has to be written first.
  C("value1", k).SetText(Format(v, k == 3));
  ApplyValue(k);
  control.SetValue(0);
  control.Tag = "";
}

// Checks the sign of field k for the selected point, then stores all four fields and sends the
// preview. Zero passes every rule.
void ConfigTool::ApplyValue(int k) {
  cPara* para = SelectedPara();
  if (!para) return;
  const double v = FieldValue(k);
  const int p = EditPoint;  // 1 NW, 2 D1, 3 D2, 4 D3, 5 D4, 6 C1, 7 C2
  const bool door = p >= 2 && p <= 5, cargo = p == 6 || p == 7;
  int message = -1;  // -1 none broken, 0 broken without a message
  // At most one rule can match. For D1 (p 2) a value of 1.5 in field 0 breaks the door rule, so
  // message is 2 and errtext[1] is shown; a negative field 2 is refused for each point without a
  // text.
  if (p == 1 && k == 1 && v < 0) message = 1;
  else if (door && k == 0 && v > 0) message = 2;
  else if (cargo && k == 0 && v < 0) message = 3;
  else if ((p == 2 || p == 3) && k == 1 && v < 0) message = 4;
  else if ((p == 4 || p == 5) && k == 1 && v > 0) message = 5;
  else if (p == 6 && k == 1 && v < 0) message = 6;
  else if (p == 7 && k == 1 && v > 0) message = 7;
  else if (k == 2 && v < 0) message = 0;
  if (message >= 0) {
    if (message > 0) C("error").SetCaption(errtext[message - 1]);
    // Only the field is reset; the method returns before the record is written or anything is
    // sent.
    C("value1", k).SetText("0.00");
    return;
  }
  para->SetValue(C("cbA").Value() == 1, static_cast<float>(FieldValue(0)), static_cast<float>(FieldValue(1)),
                 static_cast<float>(FieldValue(2)), static_cast<float>(FieldValue(3)), errtext);
  SendGeometry();
}

void ConfigTool::TypeChanged() {
  DataChanged = true;
  if (C("Text").Tag != "OFF") SendGeometry();
}

// Sends the whole geometry first and the edit-mode command only after the block was accepted with
// result 0. A failure at any step shows the same error text.
bool ConfigTool::SendGeometry() {
  auto failure = [this] {
    C("error").SetCaption("Error to send Data to FS");
    return false;
  };
  if (!LinkUp()) return failure();
  // With EditPoint 0 no point bit is added; with 2 (D1) the bit is 0x01.
  const int16_t command = static_cast<int16_t>(toolproto::EditModeCommand | kMaskBit[EditPoint]);
  DoorGeometry image{};
  std::string type = C("Text").Text().substr(0, 4);
  // The type field holds exactly four characters without a terminator: "A3" is sent with two
  // blanks behind it, longer texts are cut.
  type.resize(4, ' ');
  std::memcpy(image.type, type.data(), 4);
  uint8_t* bytes = reinterpret_cast<uint8_t*>(&image);
  if (cISData* record = Record())
    for (const cPara& para : record->Para) para.SetBuffer(bytes);
  auto tx = net_.TxBuffer();
  // The data goes behind the space for the write header and must be in the buffer before
  // WriteBlock is called.
  std::memcpy(tx.data() + toolproto::NetFunctions::WriteHeadSize, &image, sizeof image);
  if (!net_.WriteBlock(0, sizeof image, toolproto::DoorProfileKey.key0, toolproto::DoorProfileKey.key1, 0) ||
      net_.ReplyResult() != 0)
    return failure();
  C("error").SetCaption("");
  if (!WriteWord(toolproto::CommandWordOffset, command, toolproto::ServiceCommandKey)) return failure();
  return true;
}

bool ConfigTool::SaveAircraft() {
  cISData* record = Record();
  // Nothing to save counts as success, so a caller that asked first can go on.
  if (!record) return true;
  const std::string type = Trim(C("Text").Text());
  if (type.empty()) {
    C("error").SetCaption(errtext[11]);
    return false;
  }
  record->Typename = UpperCase(type);
  const bool ok = record->WriteCfg(FSPath, sink_);
  // Message n stands at index n - 1: message 9 after a successful write, message 8 after a failed
  // one.
  C("error").SetCaption(errtext[ok ? 8 : 7]);
  return ok;
}

bool ConfigTool::LeaveEditor() {
  // The editor stays open only if the user chose Yes and the save failed.
  if (DataChanged && AskSave() && !SaveAircraft()) return false;
  // The edit mode is ended first; the door profile is closed only if that write went through.
  // Without a link both are left out and the editor still closes.
  if (LinkUp() && WriteWord(toolproto::CommandWordOffset, toolproto::NoCommand, toolproto::ServiceCommandKey))
    WriteWord(toolproto::DoorProfileStateOffset, kDoorProfileClosed, toolproto::DoorProfileKey);
  // The watchdog brings the editor back only while this tag is ON.
  C("frmInfo").Tag = "OFF";
  C("frmError").SetVisible(false);
  C("frmInfo").SetVisible(false);
  return true;
}

}  // namespace rgw::config

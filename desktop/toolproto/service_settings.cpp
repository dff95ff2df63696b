// The service settings block: reading it, writing the changed part, the timer rules and the
// filling of the panel.
#include "service_settings.h"

#include <algorithm>
#include <cstring>

namespace rgw::toolproto {
namespace {

// The six used sound words of the block, in block order, as (side, category).
constexpr int SoundWords[SoundWordCount][2] = {
    {SoundInside, SoundAnnouncements}, {SoundInside, SoundBoarding},
    {SoundInside, SoundJetwayWarning}, {SoundOutside, SoundJetwayWarning},
    {SoundInside, SoundVehicles},      {SoundOutside, SoundVehicles}};

int16_t ReadWord(const uint8_t* p) {
  // Copied bytewise because a word in the byte buffer need not be aligned for int16_t.
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
void PutWord(uint8_t* p, int16_t v) { std::memcpy(p, &v, 2); }

}  // namespace

cCONF::cCONF(NetFunctions& net, bool requireNonzero) : net_(net), requireNonzero_(requireNonzero) {}

bool cCONF::Filling() const { return panel_ != nullptr && panel_->Tag() == PanelFilling; }

bool cCONF::readData() {
  if (!net_.ReadBlock(link::SpaceBlockElement0, 0, ServiceSettingsSize, ServiceSettingsKey.key0,
                      ServiceSettingsKey.key1, 0))
    return false;
  // A block too short to hold the used words cannot be taken: the bytes would be stale.
  const auto data = net_.ReplyData();
  if (data.size() < ServiceSettingsUsedEnd) return false;
  const uint8_t* p = data.data();
  TailPush = ReadWord(p + TailPushOffset);
  // Each service takes four bytes, minimum first: service 1 has its minimum at 36 and its maximum
  // at 38 of the block.
  for (int i = 0; i < ServiceCount; ++i) {
    timer[TimerMinimum][i] = ReadWord(p + TimersOffset + 4 * i);
    timer[TimerMaximum][i] = ReadWord(p + TimersOffset + 4 * i + 2);
  }
  for (int w = 0; w < SoundWordCount; ++w)
    sound[SoundWords[w][0]][SoundWords[w][1]] = ReadWord(p + SoundsOffset + 2 * w);
  // The fields are already overwritten when this check fails, so false does not mean the old
  // values remain. TailPush is left out, since 0 is an ordinary value for it.
  if (!requireNonzero_) return true;
  for (int i = 0; i < ServiceCount; ++i)
    if (timer[TimerMinimum][i] == 0 || timer[TimerMaximum][i] == 0) return false;
  for (const auto& w : SoundWords)
    if (sound[w[0]][w[1]] == 0) return false;
  return true;
}

bool cCONF::sendData(int part) {
  if (net_.LinkState() == NoLink) return false;
  // A write that is suppressed during filling, or that names no known part, counts as success;
  // only a missing link, a short buffer or a failed write gives false.
  if (Filling() || part < PartSounds || part > PartTailPush) return true;
  auto tx = net_.TxBuffer();
  // The largest part is the timers: five services with two 2-byte words each make 20 bytes.
  if (tx.size() < NetFunctions::WriteHeadSize + 20) return false;
  uint8_t* data = tx.data() + NetFunctions::WriteHeadSize;
  uint16_t offset = 0;
  uint16_t count = 0;
  if (part == PartSounds) {
    // The same table drives readData, so each value returns to the word it came from. All six
    // words go out, 12 bytes from offset 96, even if one changed.
    for (int w = 0; w < SoundWordCount; ++w) PutWord(data + 2 * w, sound[SoundWords[w][0]][SoundWords[w][1]]);
    offset = SoundsOffset;
    count = 2 * SoundWordCount;
  } else if (part == PartTimers) {
    for (int i = 0; i < ServiceCount; ++i) {
      PutWord(data + 4 * i, timer[TimerMinimum][i]);
      PutWord(data + 4 * i + 2, timer[TimerMaximum][i]);
    }
    offset = TimersOffset;
    count = 4 * ServiceCount;
  } else {
    PutWord(data, TailPush);
    offset = TailPushOffset;
    count = 2;
  }
  return net_.WriteBlock(offset, count, ServiceSettingsKey.key0, ServiceSettingsKey.key1, 0);
}

void cCONF::PushText(bool ticked) {
  if (Filling()) return;
  TailPush = ticked ? 1 : 0;
  sendData(PartTailPush);
}

void cCONF::soundVol(int category, int side, int value) {
  if (Filling() || category < 0 || category > 3 || side < 0 || side > 1) return;
  // The array is indexed by side first, the reverse of the parameter order.
  sound[side][category] = static_cast<int16_t>(value);
  sendData(PartSounds);
}

void cCONF::TimerSet(int service, int which, int value) {
  if (Filling() || service < 0 || service >= ServiceCount || which < 0 || which > 1) return;
  timer[which][service] = static_cast<int16_t>(value);
  // The slider moved here reports its change back through TimerSet, which stores and sends it.
  if (which == TimerMaximum && value <= timer[TimerMinimum][service]) {
    if (panel_) panel_->SetTimerSlider(service, TimerMinimum, value - 1);
  } else if (which == TimerMinimum && value >= timer[TimerMaximum][service]) {
    if (panel_) panel_->SetTimerSlider(service, TimerMaximum, value + 1);
  }
  sendData(PartTimers);
}

void cCONF::FillForm() {
  if (panel_ == nullptr) return;
  struct ReadyAtEnd {  // the tag goes back to "ON" however the filling ends
    SettingsPanel* panel;
    ~ReadyAtEnd() { panel->SetTag(PanelReady); }
  } readyAtEnd{panel_};
  // Set before any control is touched: change reports that arrive during filling then return
  // early, and nothing is stored or sent back to the scenery.
  panel_->SetTag(PanelFilling);
  for (int i = 0; i < ServiceCount; ++i) {
    panel_->SetTimerSlider(i, TimerMinimum, timer[TimerMinimum][i]);
    panel_->SetTimerSlider(i, TimerMaximum, timer[TimerMaximum][i]);
  }
  panel_->SetTailBox(TailPush == 1);
  auto show = [this](int category, int side) {
    const SliderRange r = panel_->SoundSliderRange(category, side);
    int16_t& v = sound[side][category];
    // The clamped value is stored as well as shown, so the next sound write sends it: 120 with a
    // slider maximum of 100 becomes 100.
    v = static_cast<int16_t>(std::clamp<int>(v, r.min, r.max));
    panel_->SetSoundSlider(category, side, v);
  };
  // The -1 stays in the array while the slider is shown at its maximum and disabled. Going through
  // show would clamp it to the slider's range and lose the marker.
  if (sound[SoundInside][SoundAnnouncements] == -1) {
    panel_->SetMaximumBox(true);
    panel_->SetSoundSlider(SoundAnnouncements, SoundInside,
                           panel_->SoundSliderRange(SoundAnnouncements, SoundInside).max);
    panel_->EnableSoundSlider(SoundAnnouncements, SoundInside, false);
  } else {
    panel_->SetMaximumBox(false);
    panel_->EnableSoundSlider(SoundAnnouncements, SoundInside, true);
    show(SoundAnnouncements, SoundInside);
  }
  for (const auto& w : SoundWords) {
    // Already handled above, where -1 must escape the clamping.
    if (w[0] == SoundInside && w[1] == SoundAnnouncements) continue;
    show(w[1], w[0]);
  }
}

}  // namespace rgw::toolproto

// The main window's link work: the once-a-second watchdog that connects, reconnects and
// refreshes the menu, the activation word, the menu read and the key send. Each of them waits
// for replies while window events run; a guard keeps a tick, a key or a timer event that
// arrives inside such a wait from starting a second request or a second connect.
#include <windows.h>

#include <cstring>

#include "block_layouts.h"
#include "remote_tool.h"

namespace rgw::remote {

using toolproto::RemoteMenuHead;
using toolproto::RemoteMenuKey;

namespace {

// Marks the tool busy for one link job; nested jobs of the same job keep the mark.
class BusyScope {
 public:
  explicit BusyScope(bool& flag) : flag_(flag), outer_(flag) { flag_ = true; }
  ~BusyScope() { flag_ = outer_; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  bool& flag_;
  bool outer_;
};

}  // namespace

void RemoteTool::TimerALL() {
  // Not configured: the timer goes on ticking without doing anything.
  if (ConfigIP.empty() || ConfigPort.empty()) return;
  // A tick inside another link job's wait would start a second request or connect.
  if (inTick_) return;
  Tick();
  SendPendingKey();
}

void RemoteTool::SendPendingKey() {
  while (!inTick_ && !pendingKeys_.empty()) {
    const int k = pendingKeys_.front();
    pendingKeys_.pop_front();
    SendKeyNow(k);
  }
}

void RemoteTool::Tick() {
  BusyScope busy(inTick_);
  forms::Timer& timer = Watchdog();
  timer.SetEnabled(false);
  forms::Control& status = MAIN("lbStatus");

  // A request still waits: overdue for more than 15 seconds drops the link.
  if (net_.LinkState() != toolproto::NoLink && !net_.ReplyArrived()) {
    if (std::time(nullptr) - LastWatchdogTick <= OverdueSeconds) {
      status.SetForeColor(Yellow);
      timer.SetEnabled(true);
      return;
    }
    LastChangeCount = 0;
    net_.MarkLinkLost();
  }
  // This tick is the last one that found no request waiting.
  LastWatchdogTick = std::time(nullptr);
  // (Re)connect.
  if (net_.LinkState() == toolproto::NoLink) {
    LastChangeCount = 0;
    net_.CloseLink();
    StatDisconn();
    timer.SetEnabled(false);  // StatDisconn starts it; this tick is not over
    status.SetCaption("Connecting...");
    status.SetForeColor(Yellow);
    status.Refresh();
    net_.OpenLink(ConfigIP, ConfigPort);
    if (net_.LinkState() == toolproto::NoLink) {
      LastChangeCount = 0;
      timer.SetInterval(RetryIntervalMs);
      ShowNoConnection();
      StatDisconn();
      return;
    }
    timer.SetInterval(WatchdogIntervalMs);
    RemoteActive = false;  // the active word is written once per connection
    ShowKeyPanel(true);
    MAIN("btnCont", 4).SetEnabled(ReadServiceSettings());
  }
  // A request of the connect ran out of time.
  if (net_.LinkState() == toolproto::NoLink) {
    ShowNoConnection();
    RemoteActive = false;
    StatDisconn();
    return;
  }
  // Connected: the status shows the transport.
  status.SetCaption(net_.LinkState() == toolproto::WindowLink ? "Local" : "Remote");
  status.SetForeColor(Green);
  // The scenery learns once per connection that the remote tool is active.
  if (!RemoteActive) SetRemoteActive(true);
  // The last request was answered: read the menu anew.
  if (net_.ReplyArrived()) {
    RefreshMenu();
    SetStatusBar("", true);
    if (!MAIN("btnCont", 4).Enabled()) MAIN("btnCont", 4).SetEnabled(ReadServiceSettings());
  }
  // The next tick.
  timer.SetEnabled(true);
}

bool RemoteTool::ReadServiceSettings() {
  if (net_.LinkState() == toolproto::NoLink) return false;
  cfgData = std::make_unique<toolproto::cCONF>(net_, true);
  cfgData->Bind(&panel_);
  return cfgData->readData();
}

void RemoteTool::SetRemoteActive(bool on) {
  BusyScope busy(inTick_);
  const bool running = Watchdog().Enabled();
  Watchdog().SetEnabled(false);
  const int16_t word = !on ? 0 : ConfigHide == 1 ? 3 : 1;
  net_.PlaceWord(word);
  if (!net_.WriteBlock(offsetof(RemoteMenuHead, active), 2, RemoteMenuKey.key0, RemoteMenuKey.key1, 0)) {
    SetStatusBar("Activate Remote faild", false);
    RemoteActive = false;
  } else {
    RemoteActive = on;
  }
  Watchdog().SetEnabled(running || on);
}

void RemoteTool::RefreshMenu() {
  // The head.
  if (!net_.ReadBlock(1, 0, 12, RemoteMenuKey.key0, RemoteMenuKey.key1, 0) || net_.ReplyData().size() < 12) {
    LastChangeCount = 0;
    return;
  }
  RemoteMenuHead head{};
  std::memcpy(&head, net_.ReplyData().data(), 12);
  // A menu switched off by the scenery needs the active word again.
  if (head.active == 0) RemoteActive = false;
  RequiredVersion = head.requiredVersion;
  // Not ready, or meant for a newer tool.
  if (MenuRefused(RequiredVersion)) {
    if (RequiredVersion > 0) MAIN("lberror").SetCaption(VersionTooOldText(RequiredVersion));
    LastChangeCount = 0;
    ShowKeyPanel(false);
    return;
  }
  // A menu is there; its texts are read only when they changed.
  ShowKeyPanel(true);
  if (head.changeCounter == LastChangeCount) return;
  LastChangeCount = head.changeCounter;
  // The texts.
  if (!net_.ReadBlock(1, offsetof(RemoteMenuHead, unused), TextAreaLength(head.textLength), RemoteMenuKey.key0,
                      RemoteMenuKey.key1, 0)) {
    LastChangeCount = 0;
    return;
  }
  // The header, the top line and the key lines; keys without a text are hidden.
  const MenuTexts texts = SplitMenuTexts(net_.ReplyData());
  MAIN("tbHeader").SetCaption(WithoutCloseMarker(texts.header));
  MAIN("tbTop").SetCaption(texts.top);
  for (int i = 0; i < KeyCount; ++i) {
    const bool shown = KeyLineShown(texts.keys[i]);
    MAIN("btnkey", i).SetVisible(shown);
    MAIN("tbKey", i).SetVisible(shown);
    if (shown) MAIN("tbKey", i).SetCaption(texts.keys[i]);
  }
}

void RemoteTool::SendMenuKey(int k) {
  if (k < 1 || k > KeyCount) return;
  if (inTick_) {
    // Pressed while a link job waits for its reply: sent when that job is over.
    if (pendingKeys_.size() < MaxPendingKeys) pendingKeys_.push_back(k);
    return;
  }
  SendKeyNow(k);
  SendPendingKey();
}

void RemoteTool::SendKeyNow(int k) {
  BusyScope busy(inTick_);
  Watchdog().SetEnabled(false);
  net_.PlaceWord(static_cast<int16_t>(k));
  if (!net_.WriteBlock(offsetof(RemoteMenuHead, key), 2, RemoteMenuKey.key0, RemoteMenuKey.key1, 0))
    SetStatusBar("Key send faild", false);
  WaitMilliseconds(100);
  RefreshMenu();
  Watchdog().SetEnabled(true);
}

void RemoteTool::WaitMilliseconds(DWORD ms) {
  const ULONGLONG end = GetTickCount64() + ms;
  while (GetTickCount64() <= end) {
    forms::DoEvents();
    Sleep(1);
  }
}

}  // namespace rgw::remote

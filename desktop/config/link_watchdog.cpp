// The link watchdog TimerAll: keeps the window link to the simulator up, checks that the
// running simulator is the one the tool was installed for, and turns the editor into the
// connection error panel and back as the link goes and comes.
#include <cstdio>
#include <ctime>

#include "block_layouts.h"
#include "common/wait_seconds.h"
#include "config_tool.h"

namespace rgw::config {
namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr int kOverdueSeconds = 15;

std::string HexWord(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", value);
  return text;
}

}  // namespace

void ConfigTool::ReArm() { MAINC.GetTimer("TimerAll").SetEnabled(true); }

void ConfigTool::ShowDisconnected() {
  MAINC.GetTimer("TimerAll").SetEnabled(true);
  forms::Control& status = C("lbStatus");
  status.SetCaption("Disconnected");
  status.SetBackColor(kRed);
  status.Refresh();
  net_.MarkLinkLost();
  C("frmInfo").SetVisible(false);
}

void ConfigTool::WatchdogTick() {
  forms::Timer& timer = MAINC.GetTimer("TimerAll");
  timer.SetEnabled(false);
  const ULONGLONG now = static_cast<ULONGLONG>(time(nullptr));
  // A request waits for its reply: leave it alone for a while.
  if (LinkUp() && !net_.ReplyArrived()) {
    if (now - NetStatusDate <= kOverdueSeconds) {
      StatusColor(kYellow);
      ReArm();
      return;
    }
    net_.MarkLinkLost();
  }
  // Start a new round of ten seconds.
  NetStatusDate = now;
  timer.SetInterval(10000);
  // Reconnect and check the simulator.
  bool linked = LinkUp();
  if (!linked) {
    net_.CloseLink();
    ShowDisconnected();
    timer.SetEnabled(false);  // this tick re-arms on every path below
    net_.OpenLink("", "");
    linked = net_.LinkState() == toolproto::WindowLink;
    if (linked) {
      WaitSeconds(1);
      linked = net_.ReadBlock(0, toolproto::FSVersionIDOffset, 2, 0, 0, 0) && net_.ReplyData().size() >= 2;
    }
    if (linked) {
      const auto data = net_.ReplyData();
      const unsigned id = data[0] | (data[1] << 8);
      std::string text, title;
      if (id == 0) {
        text = "RGWConfig connected, but could not read FS Version ID!\nWait until FS is full up and Running and "
               "then try to restart RGWConfig.\nOtherwise check " +
               std::string(SupportForumAddress) + " for support";
        title = "Version Read Error";
      } else if (((id & 0xF00) == 0xA00) != IsFSX) {
        text = "RGWConfig does not fit to the running FS Version: " + HexWord(id);
        title = "Wrong RGWConfig running";
      }
      if (!title.empty()) {
        forms::MsgBox(text, MB_OK | MB_ICONERROR, title);
        net_.MarkLinkLost();
        StatusColor(kYellow);
        ReArm();
        return;
      }
    }
  }
  // The link is up: bring the editor back when it is wanted.
  if (linked && net_.LinkState() == toolproto::WindowLink) {
    forms::Control& status = C("lbStatus");
    status.SetCaption("Local");
    status.SetBackColor(kGreen);
    if (C("frmInfo").Tag != "ON") {
      ReArm();
      return;
    }
    if (LoadSimAircraft()) {
      C("frmInfo").SetVisible(true);
      C("frmError").SetVisible(false);
      ReArm();
      return;
    }
  }
  // No link: the editor gives way to the error panel.
  if (C("frmInfo").Tag == "ON") {
    C("frmInfo").SetVisible(false);
    C("frmError").SetVisible(true);
  }
  ReArm();
  ShowDisconnected();
}

}  // namespace rgw::config

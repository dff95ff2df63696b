// Setting: the connection dialog. It edits the address, the port and the hide option, stores
// them under the tool's registry key and makes the watchdog connect to the new address.
#include "common/registry_functions.h"
#include "remote_tool.h"
#include "common/text_helpers.h"

namespace rgw::remote {

using forms::ControlKind;

namespace {

constexpr int Backspace = 8;
constexpr int Enter = 13;

bool AddressKey(int c) { return (c >= '0' && c <= '9') || c == '.' || c == Backspace || c == Enter; }
bool PortKey(int c) { return (c >= '0' && c <= '9') || c == Backspace || c == Enter; }

}  // namespace

void RemoteTool::BuildSetting() {
  Setting.Add(ControlKind::Label, "lbIP", 0, {120, 150, 2400, 250}, "IP-Address of Flightsim PC:");
  Setting.Add(ControlKind::TextBox, "tbIP", 0, {2600, 120, 1500, 300});
  Setting.Add(ControlKind::Label, "lbIPExample", 0, {2600, 450, 2400, 250}, "(Example: 192.168.1.1)");
  Setting.Add(ControlKind::Label, "lbPort", 0, {120, 850, 2400, 250}, "Port of RGW on Flightsim PC:");
  Setting.Add(ControlKind::TextBox, "tbPort", 0, {2600, 820, 900, 300});
  Setting.Add(ControlKind::Label, "lbPortDefault", 0, {2600, 1150, 2400, 250}, "(Default is 19540)");
  Setting.Add(ControlKind::Label, "lbRGWWindow", 0, {120, 1550, 3300, 250}, "Hide RGW Window while Remotecontrol:");
  Setting.Add(ControlKind::CheckBox, "cbRGWWindow", 0, {3480, 1520, 300, 300}).SetValue(1);
  Setting.Add(ControlKind::CommandButton, "btnSaveConfig", 0, {1800, 1950, 1600, 400}, "Save Config");
  Setting("tbIP").SetMaxLength(64);
  Setting("tbPort").SetMaxLength(5);
  Setting.OnKeyPress("tbIP", [](int, int& c) { if (!AddressKey(c)) c = 0; });
  Setting.OnKeyPress("tbPort", [](int, int& c) { if (!PortKey(c)) c = 0; });
  Setting.On(forms::Event::Click, "btnSaveConfig", [this](int) {
    if (SaveSetting()) Setting.Unload();
  });
}

void RemoteTool::OpenSetting() {
  if (Setting.Loaded() && Setting.Visible()) return;
  Setting.Load();
  Setting("tbIP").SetText(ConfigIP);
  Setting("tbPort").SetText(ConfigPort);
  Setting("cbRGWWindow").SetValue(ConfigHide == 1 ? 1 : 0);
  // The watchdog waits while the dialog is open: a tick would connect to the old address.
  const bool running = Watchdog().Enabled();
  Watchdog().SetEnabled(false);
  Setting.ShowModal(&MAIN);
  if (Setting.Loaded()) Setting.Unload();
  if (running && !Watchdog().Enabled() && !ConfigIP.empty() && !ConfigPort.empty())
    Watchdog().SetEnabled(true);
}

bool RemoteTool::SaveSetting() {
  // The dialog's values.
  ConfigIP = Trim(Setting("tbIP").Text());
  ConfigPort = Trim(Setting("tbPort").Text());
  ConfigHide = static_cast<int16_t>(Setting("cbRGWWindow").Value() == 1 ? 1 : 0);
  // The key is written anew with the three values.
  const HKEY root = options_.registryRoot;
  const std::string& key = options_.registryKey;
  DeleteRegKey(root, key);
  if (WriteRegistry(root, key, "RemoteIP", ConfigIP, true) != 0) return false;
  if (WriteRegistry(root, key, "RemotePort", ConfigPort, true) != 0) return false;
  if (WriteRegistry(root, key, "HideWindow", std::string(ConfigHide == 1 ? "1" : "0"), true) != 0) return false;
  // The next tick connects to the new address.
  net_.CloseLink();
  StatDisconn();
  Watchdog().SetEnabled(!ConfigIP.empty() && !ConfigPort.empty());
  return true;
}

}  // namespace rgw::remote

// RGWRemote: the main window MAIN with the service menu of the simulator PC, its watchdog and
// key sends, and the two dialogs Setting (connection) and CONFIG (sound and timer settings).
// One object holds the three forms, the request layer and the state they share; its members
// are spread over one file per concern (main_window.cpp, watchdog.cpp, remote_registry.cpp,
// setting_dialog.cpp, config_dialog.cpp).
#pragma once

#include <windows.h>

#include <cstdint>
#include <ctime>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "config_panel.h"
#include "forms.h"
#include "net_functions.h"
#include "remote_menu.h"
#include "scaled_control.h"
#include "service_settings.h"

namespace rgw::remote {

struct RemoteOptions {
  HKEY registryRoot = HKEY_LOCAL_MACHINE;
  std::string registryKey = "SOFTWARE\\Tarvolen\\RGW\\RGWRemote";
  bool useSecondCpu = true;  // bind the process to the second processor at start
};

// Colours of the main window.
constexpr COLORREF LightGrey = RGB(200, 200, 200);
constexpr COLORREF StatusBack = RGB(60, 60, 80);
constexpr COLORREF Red = RGB(200, 0, 0);
constexpr COLORREF Yellow = RGB(200, 200, 0);
constexpr COLORREF Green = RGB(0, 200, 0);

constexpr int WatchdogIntervalMs = 1000;
constexpr int RetryIntervalMs = 15000;
constexpr int OverdueSeconds = 15;

class RemoteTool : public toolproto::StatusSink {
 public:
  explicit RemoteTool(RemoteOptions options = {});
  ~RemoteTool() override;
  RemoteTool(const RemoteTool&) = delete;
  RemoteTool& operator=(const RemoteTool&) = delete;

  forms::Form MAIN;
  forms::Form Setting;
  forms::Form CONFIG;

  // MAIN's public members.
  float BaseSizeX = 5772, BaseSizeY = 3000, BaseTop = 252;
  float WFaktor = 1;
  std::string ConfigIP, ConfigPort;
  int16_t ConfigHide = 1;
  std::unique_ptr<toolproto::cCONF> cfgData;
  std::vector<cControl> ScaledControls;
  bool RemoteActive = false;
  int16_t LastChangeCount = 0;
  float RequiredVersion = 0;
  std::time_t LastWatchdogTick = 0;

  void StatDisconn();
  void SetStatusBar(const std::string& text, bool success) override;
  void Resizeform();

  // The watchdog and the menu.
  void TimerALL();
  bool ReadServiceSettings();
  void SetRemoteActive(bool on);
  void RefreshMenu();
  void SendMenuKey(int k);

  // Start and end.
  void LoadRegistrySettings();
  void UseSecondCpu();
  void SaveWindowSettings();

  // The dialogs.
  void OpenSetting();
  bool SaveSetting();  // false: a registry write failed and the dialog stays open
  void OpenConfig();
  void SaveConfig();

  // No tick, key send or activation is running (their reply waits dispatch window events, so
  // whatever runs then runs inside them).
  bool Idle() const { return !inTick_; }
  toolproto::NetFunctions& Net() { return net_; }
  forms::Timer& Watchdog() { return MAIN.GetTimer("TimerALL"); }
  const RemoteOptions& Options() const { return options_; }

 private:
  void BuildMain();
  void BuildSetting();
  void BuildConfig();
  void OnMainLoad();
  void OnMainUnload();
  void OnScaleButton(int index);
  void OnKey(int keyCode, int shift);
  void ShowNoConnection();
  void ShowKeyPanel(bool on);
  void WaitMilliseconds(DWORD ms);
  void Tick();
  void SendKeyNow(int k);
  void SendPendingKey();

  RemoteOptions options_;
  toolproto::NetFunctions net_;
  ConfigPanel panel_;
  bool inTick_ = false;   // a tick, key send or activation is running (their waits pump events)
  static constexpr size_t MaxPendingKeys = 10;
  std::deque<int> pendingKeys_;  // keys pressed meanwhile, sent when that job is over
};

}  // namespace rgw::remote

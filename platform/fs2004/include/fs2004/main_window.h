// The simulator's main window: a top-level window with a menu bar, owned by the thread that
// runs the ticks. Our modules subclass it; what reaches its own window procedure (keys and
// menu commands that no module consumed) is recorded in the trace. Its own menu commands:
// Options > Pause toggles the simulation-state pause word, Flights > Exit closes the window.
// Its view shows no scenery, only the text windows that are shown (the interface windows of
// our cores), drawn again whenever what they show changed.
#pragma once

#include <windows.h>

#include <cstdint>

namespace rgw::fs9 {

class SimHost;

inline constexpr WORD kMenuCommandPause = 40010;
inline constexpr WORD kMenuCommandExit = 40001;
inline constexpr const char* kMainWindowClass = "RgwFs2004SimMain";
inline constexpr const char* kMainWindowTitle = "Flight Simulator (RGW stand-in)";

class MainWindow {
 public:
  explicit MainWindow(SimHost& host) : host_(host) {}
  ~MainWindow() { Destroy(); }
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  bool Create();
  void Destroy();
  HWND handle() const { return hwnd_; }
  HMENU menu_bar() const { return hwnd_ ? GetMenu(hwnd_) : nullptr; }
  bool closed() const { return closed_; }
  // Asks for the view to be drawn again when the shown text windows changed (once a tick).
  void RefreshView();

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);

  SimHost& host_;
  HWND hwnd_ = nullptr;
  bool closed_ = false;
  uint64_t drawn_version_ = 0;
};

}  // namespace rgw::fs9

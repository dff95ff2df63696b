// NeskCore's interface windows: the shared window set (core/interface_window_set.h) over the
// simulator's text-window module, a host growable list, the periodic callback for the hide
// count-down and the core window's client posts. A window closed by a choice is destroyed at
// once; flag 4 keeps lines without seconds quiet and flag 8 hides after a choice.
#include "interface_windows.h"

#include "core/interface_window_set.h"
#include "core_window.h"
#include "sim_imports.h"

namespace neskcore {
namespace {

using rgw::coreui::InterfaceWindowRecord;

// The registered messages of the core window that the windows post (`PostToClients` index).
constexpr uint32_t kClientWndStatus = 3;
constexpr uint32_t kClientWndSel = 4;

// With kFlagCountDownAtCreation and seconds 0, the count starts at 10, so the tenth timer step
// that finds the window shown hides it.
constexpr rgw::coreui::InterfaceWindowRules kRules = {
    .quietLinesFlag = 1u << 2,
    .hideAfterChoiceFlag = 1u << 3,
    .defaultCountDown = 10,
    .markAfterChoice = false,
};

// Declared ahead because the host class below registers its address, while its body needs
// `windows`, defined after that class.
uint32_t __stdcall CountDownCallback(uint32_t, uint32_t);

class Fs2004WindowHost final : public rgw::coreui::InterfaceWindowHost {
 public:
  void* CreateObject(const char* name, const void* parameters) override {
    return sim::CreateTextWindow(name, parameters);
  }
  void DestroyObject(void* object) override { sim::DestroyTextWindow(object); }
  bool Append(const InterfaceWindowRecord& record) override {
    return sim::ListAppend(&list_, &record) != nullptr;
  }
  void Remove(InterfaceWindowRecord* record) override { sim::ListRemove(&list_, record); }
  InterfaceWindowRecord* Records() override {
    return static_cast<InterfaceWindowRecord*>(list_.Data);
  }
  uint32_t Count() override { return list_.Count; }
  // Count and Data are zeroed so that later lookups find no window and a new Create starts from an
  // empty list.
  void ReleaseList() override {
    sim::ListRelease(&list_);
    list_.Count = 0;
    list_.Data = nullptr;
  }
  // The set remembers the result: after a false, the next Create tries to register again.
  bool RegisterTimer() override {
    return sim::RegisterCallback(sim::kCallbackPeriodic, &CountDownCallback);
  }
  void UnregisterTimer() override {
    sim::UnregisterCallback(sim::kCallbackPeriodic, &CountDownCallback);
  }
  // The value is signed: -1 (none shown) travels as 0xFFFFFFFF, so a receiver must cast it back to
  // int32_t.
  void PostStatus(int32_t value) override {
    PostToClients(kClientWndStatus, static_cast<WPARAM>(value), 0);
  }
  void PostChosen(int32_t index) override {
    PostToClients(kClientWndSel, static_cast<WPARAM>(index), 0);
  }

 private:
  sim::HostList list_ = {0, sizeof(InterfaceWindowRecord), nullptr};
};

// Must stay above `windows`, which works through this object; one file's globals are constructed
// in order of definition.
Fs2004WindowHost host;
rgw::coreui::InterfaceWindowSet windows(host, kRules);

uint32_t __stdcall CountDownCallback(uint32_t, uint32_t) {
  windows.CountDownStep();
  return 0;
}

}  // namespace

// Null when the object or its list record cannot be made, or when a callback destroyed the window
// meanwhile. A non-empty title or block shows the window even without the count-down flag.
void* __stdcall CreateInterfaceWindow(const void* parameters, const char* name,
                                      const char* title, const char* block, int32_t seconds,
                                      InterfaceCallback callback, uint32_t flags) {
  return windows.Create(parameters, name, title, block, seconds, callback, flags);
}

// The window's own callback is not told; an unknown handle gives 0.
int32_t __stdcall DestroyInterfaceWindow(void* window) { return windows.Destroy(window); }

int32_t __stdcall SetInterfaceTexts(void* window, const char* title, const char* block,
                                    int32_t seconds) {
  return windows.SetTexts(window, title, block, seconds, 3);
}

int32_t __stdcall SetInterfaceTextsEx(void* window, const char* title, const char* block,
                                      int32_t seconds, int32_t showMode) {
  return windows.SetTexts(window, title, block, seconds, showMode);
}

// Clearing the items also restarts their numbering at F1.
int32_t __stdcall ClearInterfaceWindow(void* window, int32_t title, int32_t message,
                                       int32_t items) {
  return windows.Clear(window, title, message, items);
}

// Non-zero seconds restart the one count-down shared by all windows, even with kind 0, which adds
// no line.
int32_t __stdcall AddInterfaceLine(void* window, uint32_t kind, const char* text,
                                   int32_t seconds) {
  return windows.AddLine(window, kind, text, seconds, 3);
}

// Modes other than 1 to 3 leave visibility alone and return showMode - 3, so 5 gives 2.
int32_t __stdcall AddInterfaceLineEx(void* window, uint32_t kind, const char* text,
                                     int32_t seconds, int32_t showMode) {
  return windows.AddLine(window, kind, text, seconds, showMode);
}

int32_t __stdcall ShowInterfaceWindow(void* window, int32_t hide) {
  return windows.Show(window, hide);
}

int32_t __stdcall IsInterfaceWindowShown(void* window) { return windows.IsShown(window); }

int32_t __stdcall GetInterfaceStatus(int32_t* count, int32_t* items) {
  windows.Status(count, items);
  return 0;
}

// 0 means the choice was taken; any other answer lets the key go on to the simulator.
int32_t ChooseInterfaceLine(uint32_t index, uint32_t modifiers) {
  return windows.ChooseLine(index, modifiers);
}

// With windows A and B and A shown, successive calls show B, hide B, then show A again.
void CycleInterfaceWindows() { windows.Cycle(); }

// Stops the timer before the objects go, and calls no window callbacks.
void ReleaseInterfaceWindows() { windows.Release(); }

}  // namespace neskcore

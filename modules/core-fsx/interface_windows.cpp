// The FSX core's interface windows: the shared window set (core/interface_window_set.h) over
// the objects of window.dll (28 creates, 29 destroys), a `HostList` of records, the steady
// timer (callback kind 3) for the hide count-down, and the core window's client posts.
// Unlike FS2004, flag 4 hides after a choice and flag 8 keeps lines without seconds quiet;
// the count-down of flag 1 without seconds is 86000 timer calls; and a window closed by a
// choice is only marked: the next timer call destroys every marked window.
#include "interface_windows.h"

#include "core_state.h"
#include "core_window.h"
#include "sim_bindings.h"

namespace nscx {
namespace {

using rgw::coreui::InterfaceWindowRecord;

// The registered messages of the core window that the windows post (`PostToClients` index).
constexpr uint32_t kClientWndStatus = 3;
constexpr uint32_t kClientWndSel = 4;

constexpr rgw::coreui::InterfaceWindowRules kRules = {
    .quietLinesFlag = 1u << 3,
    .hideAfterChoiceFlag = 1u << 2,
    .defaultCountDown = 86000,
    .markAfterChoice = true,
};

void __stdcall InterfaceTimer(uint32_t, uint32_t);

class FsxWindowHost final : public rgw::coreui::InterfaceWindowHost {
 public:
  void* CreateObject(const char* name, const void* parameters) override {
    return reinterpret_cast<void*>(
        static_cast<uintptr_t>(sim::Window28(sim::Word(name), sim::Word(parameters), 0)));
  }
  void DestroyObject(void* object) override { sim::Window29(sim::Word(object)); }
  bool Append(const InterfaceWindowRecord& record) override {
    return sim::ListAppend(&list_, &record) != nullptr;
  }
  void Remove(InterfaceWindowRecord* record) override { sim::ListRemove(&list_, record); }
  InterfaceWindowRecord* Records() override {
    return reinterpret_cast<InterfaceWindowRecord*>(list_.data);
  }
  uint32_t Count() override { return list_.count; }
  void ReleaseList() override {
    sim::ListEmpty(&list_);
    sim::ListRelease(&list_);
    list_ = kEmptyList;
  }
  bool RegisterTimer() override {
    return sim::RegisterCallback(rgw::fsx::kSteadyTimer, &InterfaceTimer);
  }
  void UnregisterTimer() override {
    sim::UnregisterCallback(rgw::fsx::kSteadyTimer, &InterfaceTimer);
  }
  void PostStatus(int32_t value) override {
    PostToClients(kClientWndStatus, static_cast<WPARAM>(value));
  }
  void PostChosen(int32_t index) override {
    PostToClients(kClientWndSel, static_cast<WPARAM>(index));
  }

 private:
  static constexpr HostList kEmptyList = {0, 0, 4, sizeof(InterfaceWindowRecord), 0, 0, nullptr};
  HostList list_ = kEmptyList;
};

FsxWindowHost host;
rgw::coreui::InterfaceWindowSet windows(host, kRules);

void __stdcall InterfaceTimer(uint32_t, uint32_t) {
  windows.CountDownStep();
  windows.DestroyMarked();
}

}  // namespace

void* __stdcall CreateInterfaceWindow(const void* parameters, const char* name,
                                      const char* title, const char* block, int32_t seconds,
                                      InterfaceCallback callback, uint32_t flags) {
  return windows.Create(parameters, name, title, block, seconds, callback, flags);
}

int32_t __stdcall DestroyInterfaceWindow(void* window) { return windows.Destroy(window); }

int32_t __stdcall MarkInterfaceWindow(void* window) { return windows.Mark(window); }

int32_t __stdcall SetInterfaceTexts(void* window, const char* title, const char* block,
                                    int32_t seconds) {
  return windows.SetTexts(window, title, block, seconds, 3);
}

int32_t __stdcall SetInterfaceTextsEx(void* window, const char* title, const char* block,
                                      int32_t seconds, int32_t showMode) {
  return windows.SetTexts(window, title, block, seconds, showMode);
}

int32_t __stdcall ShowInterfaceWindow(void* window, int32_t hide) {
  return windows.Show(window, hide);
}

int32_t __stdcall ClearInterfaceWindow(void* window, int32_t title, int32_t message,
                                       int32_t items) {
  return windows.Clear(window, title, message, items);
}

int32_t __stdcall AddInterfaceLine(void* window, uint32_t kind, const char* text,
                                   int32_t seconds) {
  return windows.AddLine(window, kind, text, seconds, 3);
}

int32_t __stdcall AddInterfaceLineEx(void* window, uint32_t kind, const char* text,
                                     int32_t seconds, int32_t showMode) {
  return windows.AddLine(window, kind, text, seconds, showMode);
}

int32_t __stdcall IsInterfaceWindowShown(void* window) { return windows.IsShown(window); }

void GetInterfaceStatus(int32_t* count, int32_t* items) { windows.Status(count, items); }

int32_t ChooseInterfaceLine(uint32_t index, uint32_t modifiers) {
  return windows.ChooseLine(index, modifiers);
}

void CycleInterfaceWindows() { windows.Cycle(); }

void ReleaseInterfaceWindows() { windows.Release(); }

}  // namespace nscx

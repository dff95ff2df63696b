// What the FSX core's menu and user-interface tests share: the stand-in FSX with the core
// started and its deferred set-up run, the text sink installed, the services typed, and the
// outside record read as lines.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "fsx/module_header.h"
#include "fsx/fsx_interface.h"
#include "nscx_fixture.h"

namespace nscxtest {

struct KeySet {
  uint32_t code;
  char name[32];
};
using InterfaceCallback = int32_t(__stdcall*)(void* window, int32_t event, uint32_t zero);
using KeyListener = int32_t(__stdcall*)(uint32_t key, uint32_t modifiers);

struct UiServices {
  explicit UiServices(const nscx::CoreServiceTable* t) : table(t) {}
  template <class Fn>
  Fn At(nscx::ServiceSlot slot) const { return nscx::ServiceAt<Fn>(table, slot); }

  uint16_t AddMenuItem(uint16_t parent, const char* text, uint32_t script, uint32_t flags) const {
    return At<uint16_t(__stdcall*)(uint16_t, const char*, uint32_t, uint32_t)>(
        nscx::kAddMenuItem)(parent, text, script, flags);
  }
  uint16_t SetMenuItem(uint16_t id, const char* text, uint32_t script, uint32_t flags) const {
    return At<uint16_t(__stdcall*)(uint16_t, const char*, uint32_t, uint32_t)>(
        nscx::kSetMenuItem)(id, text, script, flags);
  }
  int32_t ReadKeySet(const char* application, KeySet* entries, int32_t count) const {
    return At<int32_t(__stdcall*)(const char*, KeySet*, int32_t)>(nscx::kReadKeySet)(
        application, entries, count);
  }
  int32_t WriteKeySet(const char* application, const char* path, const KeySet* entries,
                      int32_t count) const {
    return At<int32_t(__stdcall*)(const char*, const char*, const KeySet*, int32_t)>(
        nscx::kWriteKeySet)(application, path, entries, count);
  }
  int32_t AddKeyListener(KeyListener down, KeyListener up) const {
    return At<int32_t(__stdcall*)(KeyListener, KeyListener)>(nscx::kAddKeyListener)(down, up);
  }
  void* CreateIfWindow(const char* name, const char* title, const char* block, int32_t seconds,
                     InterfaceCallback callback, uint32_t flags) const {
    static const uint32_t parameters[18] = {0x600};
    return At<void*(__stdcall*)(const void*, const char*, const char*, const char*, int32_t,
                                InterfaceCallback, uint32_t)>(nscx::kCreateInterfaceWindow)(
        parameters, name, title, block, seconds, callback, flags);
  }
  int32_t MarkWindow(void* w) const {
    return At<int32_t(__stdcall*)(void*)>(nscx::kMarkInterfaceWindow)(w);
  }
  int32_t IsShown(void* w) const {
    return At<int32_t(__stdcall*)(void*)>(nscx::kIsInterfaceWindowShown)(w);
  }
  int32_t ShellOpen(const char* file, const char* parameters, const char* folder,
                    const char* root) const {
    return At<int32_t(__stdcall*)(const char*, const char*, const char*, const char*)>(
        nscx::kShellOpen)(file, parameters, folder, root);
  }
  int32_t RunModalDialog(HINSTANCE instance, uint32_t id, DLGPROC procedure) const {
    return At<int32_t(__stdcall*)(HINSTANCE, uint32_t, DLGPROC)>(nscx::kRunModalDialog)(
        instance, id, procedure);
  }
  int32_t SetDialogLayout(HWND dialog, uint32_t flags) const {
    return At<int32_t(__stdcall*)(HWND, uint32_t, uint32_t)>(nscx::kSetDialogLayout)(dialog, 0,
                                                                                     flags);
  }
  HBRUSH SetDialogColors(HWND dialog, HWND control, HDC dc) const {
    return At<HBRUSH(__stdcall*)(HWND, HWND, HDC)>(nscx::kSetDialogColors)(dialog, control, dc);
  }
  nscx::ShowMessageBoxFn ShowMessageBox() const {
    return At<nscx::ShowMessageBoxFn>(nscx::kShowMessageBox);
  }

  const nscx::CoreServiceTable* table;
};

// The stand-in FSX with NSCX_AP.dll started, the text sink NeskUiX.dll in bin (unless told
// otherwise) and the deferred set-up run.
class UiSim {
 public:
  // prepare runs before the start (to lay out more files in the simulator folder).
  explicit UiSim(bool withSink = true, const std::function<void(NscxSim&)>& prepare = {}) {
    if (withSink) sim.Install("NeskUiX.dll", "bin");
    if (prepare) prepare(sim);
    started = sim.Start() && sim.host().init_result() == 0;
    if (started) sim.host().RunTicks(1);
  }
  rgw::fsx::FsxHost& host() { return sim.host(); }
  UiServices services() { return UiServices(sim.Services()); }
  HINSTANCE core() { return GetModuleHandleA("NSCX_AP.dll"); }
  // The outside record's lines that start with prefix.
  std::vector<std::string> Records(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& line : sim.Record())
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
  }
  // The menu items under a host menu or item, as texts ("-" for a separator).
  std::vector<std::string> MenuTexts(uint32_t parent) {
    std::vector<std::string> out;
    for (const auto& item : host().MenuItemsOf(parent))
      out.push_back(item.kind == rgw::fsx::kMenuKindSeparator ? "-" : item.text);
    return out;
  }
  // The host id of the item with this text under parent, 0 when none.
  uint32_t MenuId(uint32_t parent, const std::string& text) {
    for (const auto& item : host().MenuItemsOf(parent))
      if (item.text == text) return item.id;
    return 0;
  }
  std::string Setting(const char* section, const char* key) {
    return host().profiles().Read(host().root_path() + "NeskCore.CFG", section, key).value_or("");
  }

  NscxSim sim;
  bool started = false;
};

}  // namespace nscxtest

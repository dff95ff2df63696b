// NeskNET's `ImportTable` and the wrappers over the entries it calls in the host services and
// in NeskCore's service table.
#include "net_imports.h"

using namespace rgw::fs9;

extern "C" {
// Exported as DATA through NeskNet.def; the simulator fills the targets when it binds us.
ImportEntry ImportTable[] = {
    {kHostServicesModule, nullptr},
    {kNeskCoreModuleId, nullptr},
    {kNoModuleId, nullptr},
};
}

namespace nesknet::imports {
namespace {

// Read afresh at each call, as the target is null until the simulator has bound the module.
const Linkage* Host() { return ::ImportTable[0].Target; }
const neskcore::CoreServiceTable* Core() {
  const Linkage* core = ::ImportTable[1].Target;
  return core ? &reinterpret_cast<const neskcore::CoreLinkage*>(core)->Services : nullptr;
}

// Gives the host entry at this offset as a function pointer of type F, or null while the host is
// unbound; callers test it before the call.
template <class F>
F HostEntry(uint32_t offset) {
  return Host() ? LinkageEntry<F>(Host(), offset) : nullptr;
}

}  // namespace

HWND SimMainWindow() { return Host() ? host::MainWindow(Host()) : nullptr; }
const char* SimFolder() { return Host() ? host::SimFolder(Host()) : nullptr; }

int32_t ReadSettingInt(const char* path, const char* section, const char* key, int32_t preset) {
  // The entry writes through the pointer, so the preset remains when the host is unbound or
  // nothing is written.
  int32_t value = preset;
  if (auto f = HostEntry<host::ReadIntFn>(host::kReadInt))
    f(path, kProfileFileSelector, section, key, &value);
  return value;
}

// False both when the host is unbound and when it refuses. The menu queue relies on this to take
// its request back.
bool RegisterDataCallback(SimCallbackFn fn, uint32_t data1, uint32_t data2) {
  auto f = HostEntry<host::DataCallbackFn>(host::kRegisterDataCallback);
  return f && f(fn, data1, data2) != 0;
}

void UnregisterDataCallback(SimCallbackFn fn, uint32_t data1, uint32_t data2) {
  if (auto f = HostEntry<host::DataCallbackFn>(host::kUnregisterDataCallback)) f(fn, data1, data2);
}

// As in the wrappers below, both the table and the entry are tested, since either can be null.
void ShowTimedText(const char* text, int32_t seconds, uint32_t style, uint32_t option) {
  if (Core() && Core()->ShowTimedText) Core()->ShowTimedText(text, seconds, style, option);
}

HWND CreateFloatingWindow(uint32_t style) {
  return Core() && Core()->CreateFloatingWindow ? Core()->CreateFloatingWindow(style) : nullptr;
}

// 0 means that the version could not be asked for.
uint32_t GetSimVersion() { return Core() && Core()->GetSimVersion ? Core()->GetSimVersion() : 0; }

// Null also when NeskCore is unbound, so callers need only one test for failure.
void* CreateInterfaceWindow(const void* parameters, const char* name, const char* title,
                            const char* block, int32_t seconds,
                            neskcore::InterfaceCallback callback, uint32_t flags) {
  if (!Core() || !Core()->CreateInterfaceWindow) return nullptr;
  return Core()->CreateInterfaceWindow(parameters, name, title, block, seconds, callback, flags);
}

void DestroyInterfaceWindow(void* window) {
  if (Core() && Core()->DestroyInterfaceWindow) Core()->DestroyInterfaceWindow(window);
}

void SetInterfaceTexts(void* window, const char* title, const char* block, int32_t seconds) {
  if (Core() && Core()->SetInterfaceTexts) Core()->SetInterfaceTexts(window, title, block, seconds);
}

// `hide` is 0 to show the window and 1 to hide it.
void ShowInterfaceWindow(void* window, int32_t hide) {
  if (Core() && Core()->ShowInterfaceWindow) Core()->ShowInterfaceWindow(window, hide);
}

}  // namespace nesknet::imports

// The FSX core's environment of the shared script interpreter: the FSX dialect, the memory
// guard over this process, and each instruction of the FSX set bound to the core service that
// carries it out (menus, module slots, the settings files and the shell with the "$" root,
// nested and started scripts). `ScriptInterpreter` runs FSX threads on it.
#include <cstring>

#include "core/memory_guard.h"
#include "module_loader.h"
#include "script_interpreter.h"
#include "script_service_calls.h"
#include "scripts.h"
#include "sim_bindings.h"

namespace nscx {
namespace {

// A package menu entry as op 13 names it: the item id is the u16 at byte 14.
constexpr uint32_t kMenuEntrySize = 16;
constexpr uint32_t kMenuEntryIdOffset = 14;

ModuleSlot* FsxSlot(neskcore::ModuleSlot* slot) { return reinterpret_cast<ModuleSlot*>(slot); }

class FsxScriptEnvironment final : public neskcore::ScriptEnvironment {
 public:
  neskcore::ScriptDialect Dialect() const override { return neskcore::ScriptDialect::kFsx; }

  bool Readable(const void* address, uint32_t size) override {
    return rgw::MemoryReadable(address, size);
  }
  bool Writable(const void* address, uint32_t size) override {
    return rgw::MemoryWritable(address, size);
  }
  bool TextReadable(const char* text) override { return rgw::TextInReadableMemory(text); }
  bool Callable(const void* function) override { return rgw::MemoryExecutable(function); }

  void SetMenuItem(void* entry, const char* text, const void* script, uint32_t flags) override {
    if (!Readable(entry, kMenuEntrySize)) return;
    uint16_t id;
    std::memcpy(&id, static_cast<const uint8_t*>(entry) + kMenuEntryIdOffset, sizeof id);
    SetMenuItemOf(id, text, sim::Word(script), flags);
  }
  void UnloadModule(neskcore::ModuleSlot* slot) override { UnloadHeader(&FsxSlot(slot)->Header); }
  uint32_t CallModuleWithRoot(neskcore::ModuleSlot* slot, int32_t n, uint32_t argument,
                              uint32_t root) override {
    return static_cast<uint32_t>(nscx::CallModule(FsxSlot(slot), static_cast<uint32_t>(n),
                                                  argument, RootText(root)));
  }
  int32_t ReadSettingIntWithRoot(const char* file, const char* section, const char* key,
                                 int32_t preset, uint32_t root) override {
    char path[kComposedPathSize];
    if (!ComposeRootPath(file, RootText(root), path)) return preset;
    int32_t value = preset;  // the host leaves it when the key is missing
    sim::Api49(sim::Word(section), sim::Word(key), sim::Word(&value), sim::Word(path),
               rgw::fsx::kProfileFileSelector);
    return value;
  }
  void WriteSettingIntWithRoot(const char* file, const char* section, const char* key,
                               int32_t value, uint32_t root) override {
    char path[kComposedPathSize];
    if (!ComposeRootPath(file, RootText(root), path)) return;
    sim::Api50(sim::Word(section), sim::Word(key), static_cast<uint32_t>(value), sim::Word(path),
               rgw::fsx::kProfileFileSelector);
  }
  int32_t ShellOpenWithRoot(const char* file, const char* parameters, const char* folder,
                            uint32_t root) override {
    // A root that is no readable text is passed as none.
    return ShellOpenOf(file, parameters, folder, RootText(root));
  }
  void RunScriptNow(const void* script) override { nscx::RunScriptNow(sim::Word(script)); }
  void StartScript(const void* script) override { nscx::StartScript(sim::Word(script)); }

 private:
  // The value of a root variable as a text: 0, or a pointer that must reach a NUL in readable
  // memory (a wrong value in a script is taken as no root rather than read through).
  const char* RootText(uint32_t root) {
    const char* text = reinterpret_cast<const char*>(root);
    return root != 0 && TextReadable(text) ? text : nullptr;
  }
};

}  // namespace

int32_t ScriptInterpreter(ScriptThread* thread, int32_t mode) {
  if (!thread) return neskcore::kScriptEnded;
  FsxScriptEnvironment environment;
  return neskcore::RunScript(neskcore::ScriptCursor{thread->ip, thread->wait, nullptr}, mode,
                             environment);
}

}  // namespace nscx

// Loading NeskCli by name, the callback recorder and the message pump of the tests.
#include "neskcli_library.h"

#include "wait_until.h"

namespace rgw::link::test {
namespace {

// Binds the library's exports at run time and logs its callbacks in one process-wide list, guarded
// because the library's receive thread and the test thread both reach it. Tests pump messages
// until a condition on that list holds, then examine a copy. The list outlives a load of the
// library, so it must be cleared between tests.
std::mutex g_mutex;
std::vector<CallbackEvent> g_events;

}  // namespace

bool NeskCliLibrary::Load() {
  module = LoadLibraryA(NESKCLI_PATH);
  if (module == nullptr) return false;
  Connect = reinterpret_cast<ConnectFn>(reinterpret_cast<void*>(GetProcAddress(module, "Connect")));
  SendData = reinterpret_cast<SendDataFn>(reinterpret_cast<void*>(GetProcAddress(module, "SendData")));
  Disconnect = reinterpret_cast<DisconnectFn>(reinterpret_cast<void*>(GetProcAddress(module, "Disconnect")));
  return Connect && SendData && Disconnect;
}

void NeskCliLibrary::Unload() {
  // The null module makes a second call harmless, as when a test unloads before TearDown; the
  // three function pointers stay set but must not be called until the next Load.
  if (module) FreeLibrary(module);
  module = nullptr;
}

int32_t __stdcall Recorder::Callback(int32_t channel, int32_t kind, int32_t length, const void* payload) {
  // payloadNull keeps a null pointer distinguishable from an empty payload, since both leave the
  // copied bytes empty.
  CallbackEvent e{channel, kind, length, payload == nullptr, {}, GetCurrentThreadId()};
  if (payload && length > 0) {
    const auto* p = static_cast<const uint8_t*>(payload);
    e.payload.assign(p, p + length);
  }
  std::lock_guard lock(g_mutex);
  g_events.push_back(std::move(e));
  return 0;
}

std::vector<CallbackEvent> Recorder::Events() {
  std::lock_guard lock(g_mutex);
  // The copy is made under the lock, so a test can index it while callbacks go on appending.
  return g_events;
}

size_t Recorder::Count() {
  std::lock_guard lock(g_mutex);
  return g_events.size();
}

size_t Recorder::CountOf(int32_t channel, int32_t kind) {
  std::lock_guard lock(g_mutex);
  size_t n = 0;
  for (const auto& e : g_events) n += e.channel == channel && e.kind == kind;
  return n;
}

void Recorder::Clear() {
  std::lock_guard lock(g_mutex);
  g_events.clear();
}

void PumpPending() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

bool PumpUntil(const std::function<bool()>& done) {
  return rgw::test::WaitUntilPumping(done, std::chrono::seconds(20), std::chrono::milliseconds(20));
}

HWND FindClientWindow() { return FindWindowA("NeskCliClass", nullptr); }

}  // namespace rgw::link::test

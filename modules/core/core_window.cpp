// The hidden core window through which desktop programs on this desktop reach the simulator
// modules: the routine both cores share (core/core_window_common.h) with NeskCore's list of
// client windows and the posts to them, and the link messages (tagged WM_COPYDATA) that it
// hands to NeskNET. Also the start of
// NeskNET and its TCP server, `GetNetModule`, the floating window that NeskCore makes for
// NeskNET's clients, and the network shutdown at deinit. All of it runs on the simulator's
// window thread.
#include "core_window.h"

#include "call_module.h"
#include "core/core_window_common.h"
#include "core_module.h"
#include "hotkeys.h"
#include "interface_windows.h"
#include "link/link_header.h"
#include "sim_imports.h"

namespace neskcore {
namespace {

// Supplies NeskCore's side of the core window and runs NeskNET's life. `NetworkStart` creates the
// window, attaches it to the module and may start the server; `DeliverLinkMessage` then passes
// tagged messages on, and `NetworkShutdown` undoes it all. The client list, the network flags and
// the floating window are shared state without a lock, which holds only because everything stays
// on one thread.
constexpr char kFloatingClass[] = "NSCFSWClass";
constexpr char kFloatingTitle[] = "NSCFSW";
constexpr DWORD kFloatingExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
static_assert(kFloatingExStyle == 0x88);

namespace cw = rgw::corewindow;
using cw::kBye;

// Network flags.
constexpr uint32_t kNetAttached = 1u << 0;
// Set only after the server start returned 0, so a failed start is tried again on the next
// `NetworkStart`.
constexpr uint32_t kNetStarted = 1u << 1;

// NeskNET's entries that the core calls directly (beside those it reaches through CallModule).
constexpr uint32_t kNetStartServer = 2;
// Called through `CallModule` with the core window's handle as the argument, which also loads the
// module when it isn't loaded yet.
constexpr uint32_t kNetAttachWindow = 1;
constexpr uint32_t kNetShutdown = 3;
constexpr uint32_t kNetDeliverCopyData = 5;
using NetStartServerFn = int32_t(__stdcall*)(const char* address, int32_t port);
using NetDeliverCopyDataFn = int32_t(__stdcall*)(HWND sender, const COPYDATASTRUCT* data);

// Room for the longest dotted IPv4 address, 15 characters, and its terminator.
constexpr uint32_t kAddressSize = 20;

sim::HostList clients = {0, sizeof(HWND), nullptr};
uint32_t netFlags = 0;
HWND floatingWindow = nullptr;
bool floatingClassRegistered = false;

HWND* ClientWindows() { return static_cast<HWND*>(clients.Data); }

template <class Fn>
Fn NetEntry(uint32_t n) {
  // Null while the module is not loaded, so callers test the result before calling it.
  return NetSlot.Linkage ? rgw::fs9::LinkageEntry<Fn>(NetSlot.Linkage, rgw::fs9::ServiceOffset(n))
                         : nullptr;
}

// The floating window as long as it is still the window this core made.
bool FloatingWindowIsOurs() {
  // A window handle can be reused after its window is gone, so a live handle alone proves nothing;
  // the process and the class name must match too.
  if (!floatingWindow || !IsWindow(floatingWindow)) return false;
  DWORD process = 0;
  GetWindowThreadProcessId(floatingWindow, &process);
  char cls[32] = {};
  GetClassNameA(floatingWindow, cls, sizeof cls);
  return process == GetCurrentProcessId() && lstrcmpA(cls, kFloatingClass) == 0;
}

bool HasClient(HWND client) { return sim::ListFind(&clients, &client, sizeof client) != nullptr; }
bool AddClient(HWND client) { return sim::ListAppend(&clients, &client) != nullptr; }
void RemoveClient(HWND client) {
  if (void* at = sim::ListFind(&clients, &client, sizeof client)) sim::ListRemove(&clients, at);
}
void InterfaceStatus(int32_t* count, int32_t* items) { GetInterfaceStatus(count, items); }
void ChooseLine(uint32_t index) { ChooseInterfaceLine(index, 0); }

HWND CoreWindowHandle() { return cw::CoreWindow(); }

LRESULT DeliverLinkMessage(HWND sender, const COPYDATASTRUCT* data) {
  // Makes sure that NeskNET is loaded and knows the window before its entry is fetched. Delivery
  // then bypasses `CallModule`, which can pass only one argument of its own.
  CallModule(&NetSlot, kNetAttachWindow,
             static_cast<uint32_t>(reinterpret_cast<uintptr_t>(CoreWindowHandle())));
  auto deliver = NetEntry<NetDeliverCopyDataFn>(kNetDeliverCopyData);
  return deliver ? deliver(sender, data) : 0;
}

// The order must match the members of `CoreWindowParts`.
const cw::CoreWindowParts kParts = {&HasClient,       &AddClient,  &RemoveClient,
                                    &InterfaceStatus, &ChooseLine, &CycleInterfaceWindows,
                                    &DeliverLinkMessage};

bool CreateCoreWindow() { return cw::CreateCoreWindow(CoreInstance(), kParts); }

// The flag alone isn't enough, because `CallModule` may have unloaded the module since it was set.
bool NetAttached() { return (netFlags & kNetAttached) && NetSlot.Linkage; }

}  // namespace

int32_t NetworkStart(int32_t forced) {
  // Returns -3 when the module is not on disk, -1 when the window or the load fails, and 0
  // otherwise, even if the server was not started.
  if (!sim::PathExists(NetSlot.Path)) return -3;
  if (!CreateCoreWindow()) return -1;
  if (!NetAttached()) {
    CallModule(&NetSlot, kNetAttachWindow,
               static_cast<uint32_t>(reinterpret_cast<uintptr_t>(CoreWindowHandle())));
    if (!NetSlot.Linkage) return -1;
    netFlags |= kNetAttached;
  }
  const int32_t start = sim::ReadSettingInt(kCoreSettingsPath, "Net", "Start", 0);
  // With Start at 0 only a forced call goes on; a server already started is left alone in either
  // case.
  if ((start == 0 && forced == 0) || (netFlags & kNetStarted)) return 0;
  char address[kAddressSize] = {};
  sim::ReadSettingText(kCoreSettingsPath, "Net", "IPAddr", address, sizeof address);
  const int32_t port =
      sim::ReadSettingInt(kCoreSettingsPath, "Net", "Port", rgw::link::DefaultPort);
  auto startServer = NetEntry<NetStartServerFn>(kNetStartServer);
  if (startServer && startServer(address, port) == 0) netFlags |= kNetStarted;
  return 0;
}

int32_t __stdcall GetNetModule(const void** out) {
  const bool ok = NetworkStart(1) == 0 && NetSlot.Linkage;
  if (out) *out = ok ? NetSlot.Linkage : nullptr;
  return ok ? 0 : -1;
}

HWND __stdcall CreateFloatingWindow(uint32_t style) {
  if (!floatingClassRegistered) {
    WNDCLASSA cls = {};
    cls.style = CS_DBLCLKS;
    cls.lpfnWndProc = &DefWindowProcA;
    cls.hInstance = CoreInstance();
    cls.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    cls.lpszClassName = kFloatingClass;
    if (!RegisterClassA(&cls)) return nullptr;
    floatingClassRegistered = true;
  }
  HWND window = CreateWindowExA(kFloatingExStyle, kFloatingClass, kFloatingTitle, style, 0, 100,
                                100, 100, nullptr, nullptr, CoreInstance(), nullptr);
  if (!window) {
    // Withdraws the class and its flag together, so the next call registers it afresh.
    UnregisterClassA(kFloatingClass, CoreInstance());
    floatingClassRegistered = false;
    return nullptr;
  }
  floatingWindow = window;
  return window;
}

void ShowFloatingWindowAgain() {
  if (FloatingWindowIsOurs()) ShowWindow(floatingWindow, SW_SHOWNA);
}

void PostToClients(uint32_t index, WPARAM wParam, LPARAM lParam) {
  const UINT message = cw::ClientMessageId(index);
  // Index out of range or message not registered; posting 0 would send clients WM_NULL.
  if (message == 0) return;
  for (uint32_t i = 0; i < clients.Count; ++i)
    PostMessageA(ClientWindows()[i], message, wParam, lParam);
}

void NetworkShutdown() {
  if (NetSlot.Linkage) {
    uint32_t scratch = 0;
    // Entry 3 gets the address of a local word, which is valid only during the call.
    CallModule(&NetSlot, kNetShutdown, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&scratch)));
  }
  netFlags = 0;
  if (const HWND gone = cw::DestroyCoreWindow(CoreInstance())) {
    // The farewell needs the client list, so it goes out before the release. The handle is already
    // dead and serves clients only as the name of the core that left.
    PostToClients(kBye, reinterpret_cast<WPARAM>(gone), 0);
    sim::ListRelease(&clients);
  }
  if (FloatingWindowIsOurs()) DestroyWindow(floatingWindow);
  floatingWindow = nullptr;
  if (floatingClassRegistered) {
    // Comes after `DestroyWindow`, since a class can't be unregistered while a window of it
    // exists.
    UnregisterClassA(kFloatingClass, CoreInstance());
    floatingClassRegistered = false;
  }
}

}  // namespace neskcore

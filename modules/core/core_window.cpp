// The hidden core window through which desktop programs on this desktop reach the simulator
// modules: its five registered messages, the list of client windows and the posts to them,
// and the link messages (tagged WM_COPYDATA) that it hands to NeskNET. Also the start of
// NeskNET and its TCP server, `GetNetModule`, the floating window that NeskCore makes for
// NeskNET's clients, and the network shutdown at deinit. All of it runs on the simulator's
// window thread.
#include "core_window.h"

#include <cstring>
#include <iterator>

#include "call_module.h"
#include "core_module.h"
#include "hotkeys.h"
#include "interface_windows.h"
#include "link/link_header.h"
#include "link/link_tag.h"
#include "sim_imports.h"

namespace neskcore {
namespace {

constexpr char kCoreClass[] = "NeskCoreFSClass";
constexpr char kCoreTitle[] = "NeskCoreFS";
constexpr DWORD kCoreStyle = WS_POPUP | WS_DISABLED | WS_CAPTION;
static_assert(kCoreStyle == 0x88C00000);

constexpr char kFloatingClass[] = "NSCFSWClass";
constexpr char kFloatingTitle[] = "NSCFSW";
constexpr DWORD kFloatingExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
static_assert(kFloatingExStyle == 0x88);

// The registered messages, in the order of their `PostToClients` index.
constexpr const char* kMessageNames[] = {"NSCUsrMsgHELLO", "NSCUsrMsgBYE",
                                         "NSCUsrMsgWNDSTATUSGET", "NSCUsrMsgWNDSTATUS",
                                         "NSCUsrMsgWNDSEL"};
enum ClientMessage : uint32_t { kHello, kBye, kStatusGet, kStatus, kSelect, kMessageCount };
static_assert(std::size(kMessageNames) == kMessageCount);

constexpr WPARAM kSelectCycle = 10;
constexpr uint32_t kLineChoices = 10;

// Network flags.
constexpr uint32_t kNetAttached = 1u << 0;
constexpr uint32_t kNetStarted = 1u << 1;

// NeskNET's entries that the core calls directly (beside those it reaches through CallModule).
constexpr uint32_t kNetStartServer = 2;
constexpr uint32_t kNetAttachWindow = 1;
constexpr uint32_t kNetShutdown = 3;
constexpr uint32_t kNetDeliverCopyData = 5;
using NetStartServerFn = int32_t(__stdcall*)(const char* address, int32_t port);
using NetDeliverCopyDataFn = int32_t(__stdcall*)(HWND sender, const COPYDATASTRUCT* data);

constexpr uint32_t kAddressSize = 20;
// A desktop client that does not take the status within this time is given up on for it.
constexpr UINT kClientSendTimeoutMs = 2000;

UINT messages[kMessageCount] = {};
HWND coreWindow = nullptr;
sim::HostList clients = {0, sizeof(HWND), nullptr};
uint32_t netFlags = 0;
HWND floatingWindow = nullptr;
bool floatingClassRegistered = false;

HWND* ClientWindows() { return static_cast<HWND*>(clients.Data); }

template <class Fn>
Fn NetEntry(uint32_t n) {
  return NetSlot.Linkage ? rgw::fs9::LinkageEntry<Fn>(NetSlot.Linkage, rgw::fs9::ServiceOffset(n))
                         : nullptr;
}

// The floating window as long as it is still the window this core made.
bool FloatingWindowIsOurs() {
  if (!floatingWindow || !IsWindow(floatingWindow)) return false;
  DWORD process = 0;
  GetWindowThreadProcessId(floatingWindow, &process);
  char cls[32] = {};
  GetClassNameA(floatingWindow, cls, sizeof cls);
  return process == GetCurrentProcessId() && lstrcmpA(cls, kFloatingClass) == 0;
}

LRESULT AddClient(WPARAM wParam) {
  HWND client = reinterpret_cast<HWND>(wParam);
  if (!IsWindow(client)) return 0;  // a hello must name a window
  if (sim::ListFind(&clients, &client, sizeof client)) return 1;
  return sim::ListAppend(&clients, &client) ? 1 : -1;
}

LRESULT RemoveClient(WPARAM wParam) {
  HWND client = reinterpret_cast<HWND>(wParam);
  if (void* at = sim::ListFind(&clients, &client, sizeof client)) sim::ListRemove(&clients, at);
  return 1;
}

LRESULT AnswerStatus(WPARAM wParam) {
  HWND client = reinterpret_cast<HWND>(wParam);
  int32_t count = 0, items = -1;
  GetInterfaceStatus(&count, &items);
  const int32_t status = count == 0 ? -2 : items;
  DWORD_PTR ignored = 0;
  if (IsWindow(client))
    SendMessageTimeoutA(client, messages[kStatus], static_cast<WPARAM>(status), 0,
                        SMTO_NORMAL | SMTO_ABORTIFHUNG, kClientSendTimeoutMs, &ignored);
  return 1;
}

LRESULT Select(WPARAM wParam) {
  if (wParam < kLineChoices)
    ChooseInterfaceLine(static_cast<uint32_t>(wParam), 0);
  else if (wParam == kSelectCycle)
    CycleInterfaceWindows();
  return 1;
}

LRESULT DeliverLinkMessage(WPARAM wParam, const COPYDATASTRUCT* data) {
  CallModule(&NetSlot, kNetAttachWindow, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(coreWindow)));
  auto deliver = NetEntry<NetDeliverCopyDataFn>(kNetDeliverCopyData);
  return deliver ? deliver(reinterpret_cast<HWND>(wParam), data) : 0;
}

LRESULT CALLBACK CoreWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != 0) {
    if (message == messages[kHello]) return AddClient(wParam);
    if (message == messages[kBye]) return RemoveClient(wParam);
    if (message == messages[kStatusGet]) return AnswerStatus(wParam);
    if (message == messages[kSelect]) return Select(wParam);
  }
  if (message == WM_COPYDATA && lParam) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (data->dwData == rgw::link::LinkTag) return DeliverLinkMessage(wParam, data);
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

bool CreateCoreWindow() {
  if (coreWindow) return true;
  for (uint32_t i = 0; i < kMessageCount; ++i) messages[i] = RegisterWindowMessageA(kMessageNames[i]);
  WNDCLASSA cls = {};
  cls.style = CS_DBLCLKS;
  cls.lpfnWndProc = &CoreWindowProc;
  cls.hInstance = CoreInstance();
  cls.lpszClassName = kCoreClass;
  if (!RegisterClassA(&cls)) return false;
  coreWindow = CreateWindowExA(0, kCoreClass, kCoreTitle, kCoreStyle, 0, 0, 10, 30, nullptr,
                               nullptr, CoreInstance(), nullptr);
  if (!coreWindow) {
    UnregisterClassA(kCoreClass, CoreInstance());
    return false;
  }
  return true;
}

bool NetAttached() { return (netFlags & kNetAttached) && NetSlot.Linkage; }

}  // namespace

int32_t NetworkStart(int32_t forced) {
  if (!sim::PathExists(NetSlot.Path)) return -3;
  if (!CreateCoreWindow()) return -1;
  if (!NetAttached()) {
    CallModule(&NetSlot, kNetAttachWindow,
               static_cast<uint32_t>(reinterpret_cast<uintptr_t>(coreWindow)));
    if (!NetSlot.Linkage) return -1;
    netFlags |= kNetAttached;
  }
  const int32_t start = sim::ReadSettingInt(kCoreSettingsPath, "Net", "Start", 0);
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
  if (index >= kMessageCount || messages[index] == 0) return;
  for (uint32_t i = 0; i < clients.Count; ++i)
    PostMessageA(ClientWindows()[i], messages[index], wParam, lParam);
}

void NetworkShutdown() {
  if (NetSlot.Linkage) {
    uint32_t scratch = 0;
    CallModule(&NetSlot, kNetShutdown, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&scratch)));
  }
  netFlags = 0;
  if (coreWindow) {
    const HWND gone = coreWindow;
    DestroyWindow(coreWindow);
    coreWindow = nullptr;
    PostToClients(kBye, reinterpret_cast<WPARAM>(gone), 0);
    sim::ListRelease(&clients);
    UnregisterClassA(kCoreClass, CoreInstance());
  }
  if (FloatingWindowIsOurs()) DestroyWindow(floatingWindow);
  floatingWindow = nullptr;
  if (floatingClassRegistered) {
    UnregisterClassA(kFloatingClass, CoreInstance());
    floatingClassRegistered = false;
  }
}

}  // namespace neskcore

// NeskNET's exported `Linkage` with its nine entries, the module's init and deinit, and the
// entries that NeskCore and the modules with a channel call. The module state lives here.
#include <winsock2.h>
#include <windows.h>

#include <cstdio>

#include "fs2004/module_records.h"
#include "dispatch.h"
#include "link/link_header.h"
#include "link/channel0.h"
#include "link/link_tag.h"
#include "link_menus.h"
#include "net_imports.h"
#include "net_log.h"
#include "net_state.h"
#include "tcp_server.h"

namespace nesknet {
namespace {

using namespace rgw::link;

constexpr char kCoreSettings[] = "Neskora\\NeskCore";
constexpr int32_t kWrongTagSeconds = 6;
constexpr uint32_t kWrongTagStyle = 4;

// A caller may pass null for the out word; the value is then not stored.
void SetOut(uint32_t* out, uint32_t value) {
  if (out) *out = value;
}

}  // namespace

// Built on first use, so early callers such as DllMain at process attach find it ready.
NetState& State() {
  static NetState state;
  return state;
}

// The out word is 1 while the module is attached, serving or both, and 0 otherwise.
uint32_t __stdcall NetGetVersion(uint32_t, uint32_t* out) {
  SetOut(out, State().flags != 0 ? 1 : 0);
  return LinkVersion;
}

uint32_t __stdcall NetAttachWindow(HWND coreWindow, uint32_t* out) {
  State().coreWindow = coreWindow;
  // The bit is set whatever the handle is; a second call replaces the window.
  State().flags |= kFlagAttached;
  SetOut(out, 1);
  return 0;
}

int32_t __stdcall NetStartServer(const char* address, int32_t port) {
  // The serving bit is set only after a successful start, so a failure leaves the flags as they
  // were.
  if (StartTcpServer(address, port) != 0) return -1;
  State().flags |= kFlagServing;
  return 0;
}

// The order matters: handlers are told while the client table is still filled, and the TCP server
// stops after the byes, which need its connections.
uint32_t __stdcall NetShutdown(uint32_t, uint32_t* out) {
  NetState& s = State();
  // The entries leave the table before any handler runs, so a handler that unregisters its channel
  // during the call cannot disturb the loop.
  std::vector<ChannelEntry> channels = s.channels.TakeAll();
  for (auto e = channels.rbegin(); e != channels.rend(); ++e)
    if (e->handler) e->handler(0, 0, nullptr, 0);
  // Waiting requests are known to the simulator by raw pointer, so they must be unregistered
  // before the module goes away.
  CancelMenuRequests();
  std::vector<LinkClient> clients = s.clients.TakeAll();
  const LinkBye bye{{LinkBye::Kind, LinkChannel}};
  for (auto c = clients.rbegin(); c != clients.rend(); ++c) {
    // Destroyed at once rather than through QueueMenuClose, whose callback would come after the
    // shutdown.
    if (c->menu) imports::DestroyInterfaceWindow(c->menu);
    Reply(c->source, static_cast<int32_t>(c->transport), bye);
  }
  s.flags &= ~kFlagAttached;
  StopTcpServer();
  s.flags &= ~kFlagServing;
  SetOut(out, s.flags != 0 ? 1 : 0);
  return 0;
}

// The sender's window handle becomes the client number; handles have 32 significant bits, so the
// narrowing loses nothing.
int32_t __stdcall NetDeliverCopyData(HWND sender, const COPYDATASTRUCT* data) {
  if (!data) return -1;
  const auto source = static_cast<int32_t>(reinterpret_cast<intptr_t>(sender));
  if (data->dwData == LinkTag)
    return NetDispatch(source, static_cast<int32_t>(data->cbData), data->lpData,
                       TransportWindow);
  // The longest text is 42 characters (eight hex digits) and a terminator; a short number is
  // padded, so 0x1A2B shows as 001A2B.
  char text[64];
  std::snprintf(text, sizeof text, "Magic number from client %06X is wrong",
                static_cast<unsigned>(source));
  imports::ShowTimedText(text, kWrongTagSeconds, kWrongTagStyle, 0);
  return -1;
}

// Only the low 16 bits of the channel count, here and in the two entries below: 0x10001 means
// channel 1.
int32_t __stdcall NetRegisterChannel(ChannelHandler handler, uint32_t channel,
                                     ChannelHandler* previous) {
  return State().channels.Register(handler, static_cast<uint16_t>(channel), previous);
}

ChannelHandler __stdcall NetFindChannel(uint32_t channel) {
  return State().channels.Find(static_cast<uint16_t>(channel));
}

int32_t __stdcall NetUnregisterChannel(uint32_t channel) {
  return State().channels.Unregister(static_cast<uint16_t>(channel));
}

void __stdcall NetModuleInit() {
  // The preset 0 keeps the log off unless the setting turns it on.
  if (imports::ReadSettingInt(kCoreSettings, "Net", "Log", 0) != 0)
    OpenNetLog(imports::SimFolder());
}

// The log is closed last because the shutdown still sends byes.
void __stdcall NetModuleDeinit() {
  uint32_t scratch = 0;
  NetShutdown(0, &scratch);
  CloseNetLog();
}

}  // namespace nesknet

namespace fs9 = rgw::fs9;

// NeskNET's `Linkage`: the six-word head, the nine entries, then a 0 word.
struct NetLinkage {
  fs9::Linkage Head;
  const void* Entries[9];
  uint32_t End;
};
// Callers reach an entry by its offset, so these checks and the order of the entries must hold; a
// new entry also moves End.
static_assert(offsetof(NetLinkage, Entries) == fs9::kServicesOffset);
static_assert(offsetof(NetLinkage, End) == fs9::ServiceOffset(9));
static_assert(sizeof(NetLinkage) == fs9::ServiceOffset(10));

extern "C" {
// Exported as DATA through NeskNet.def.
extern const NetLinkage Linkage;
// A const object has internal linkage in C++ unless it was first declared extern, as above;
// without that the export would not find it.
const NetLinkage Linkage = {
    {fs9::kNoModuleId, &nesknet::NetModuleInit, &nesknet::NetModuleDeinit, 0, 0,
     fs9::kLinkageVersion},
    {
        reinterpret_cast<const void*>(&nesknet::NetGetVersion),         // 0
        reinterpret_cast<const void*>(&nesknet::NetAttachWindow),       // 1
        reinterpret_cast<const void*>(&nesknet::NetStartServer),        // 2
        reinterpret_cast<const void*>(&nesknet::NetShutdown),           // 3
        reinterpret_cast<const void*>(&nesknet::NetSend),               // 4
        reinterpret_cast<const void*>(&nesknet::NetDeliverCopyData),    // 5
        reinterpret_cast<const void*>(&nesknet::NetRegisterChannel),    // 6
        reinterpret_cast<const void*>(&nesknet::NetFindChannel),        // 7
        reinterpret_cast<const void*>(&nesknet::NetUnregisterChannel),  // 8
    },
    0,
};
}  // extern "C"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    nesknet::State().instance = instance;
    // Thread notices are not used here, so they are turned off. Real setup and teardown stay in
    // the init and deinit entries, outside the loader lock.
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

// The FSX core window and the start of the outside network module NeskNET_AP in the stand-in
// FSX: what `Init` starts by the settings, what `GetNetModule` adds, retries of a failed
// attach or server start, a missing module, the registered messages of desktop clients, the
// link messages handed to the module, and the shutdown that tells the clients goodbye.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "link/link_tag.h"
#include "nscx_fixture.h"

namespace nscxtest {
namespace {

using namespace nscx;

std::string Hex8(const void* value) {
  char text[16];
  snprintf(text, sizeof text, "%08X", static_cast<unsigned>(reinterpret_cast<uintptr_t>(value)));
  return text;
}

HWND CoreWindow() { return NscxSim::CoreWindow(); }

int32_t GetNet(NscxSim& sim, ModuleHeader** out) {
  return ServiceAt<GetNetModuleFn>(sim.Services(), kGetNetModule)(out);
}

TEST(NetStart, WithoutStartTcpTheModuleIsAttachedAndGetNetModuleStartsTheServer) {
  NscxSim sim;
  ASSERT_TRUE(sim.Start());
  ASSERT_EQ(sim.host().init_result(), 0);
  HWND window = CoreWindow();
  ASSERT_NE(window, nullptr);
  // The module got the core's log routines before the attach: its own lines reach the log.
  EXPECT_EQ(sim.RecordCount("net attach " + Hex8(window) + " scratch set log set result 0"), 1u);
  EXPECT_EQ(sim.LogCount("4 NeskNET_AP attach"), 1u);
  EXPECT_EQ(sim.LogCount("4 NeskNET_AP window " + Hex8(window) + " result 0"), 1u);
  EXPECT_EQ(sim.RecordCount("net start"), 0u);

  ModuleHeader* header = nullptr;
  EXPECT_EQ(GetNet(sim, &header), 0);
  EXPECT_EQ(header, NscxSim::HeaderOf("NeskNET_AP.dll"));
  EXPECT_EQ(sim.RecordCount("net start '' 19540 result 0"), 1u);
  EXPECT_EQ(GetNet(sim, &header), 0);  // started once, attached once
  EXPECT_EQ(sim.RecordCount("net start"), 1u);
  EXPECT_EQ(sim.RecordCount("net attach"), 1u);
}

TEST(NetStart, StartTcpStartsTheServerAtInitWithTheAddressAndPortOfTheSettings) {
  struct Case {
    const char* address;  // nullptr: no IPAddr line
    const char* port;
    std::string started;
  };
  const Case cases[] = {
      {"127.0.0.2", "19999", "net start '127.0.0.2' 19999 result 0"},
      {nullptr, nullptr, "net start '' 19540 result 0"},
      // IPAddr holds at most 19 characters.
      {"123456789.123456789.99", "1", "net start '123456789.123456789' 1 result 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.started);
    NscxSim sim;
    sim.SetSetting("Net", "StartTCP", "1");
    if (c.address) sim.SetSetting("Net", "IPAddr", c.address);
    if (c.port) sim.SetSetting("Net", "Port", c.port);
    ASSERT_TRUE(sim.Start());
    EXPECT_EQ(sim.RecordCount(c.started), 1u);
    ModuleHeader* header = nullptr;
    EXPECT_EQ(GetNet(sim, &header), 0);
    EXPECT_EQ(sim.RecordCount("net start"), 1u);
  }
}

TEST(NetStart, AFailedAttachOrServerStartIsTriedAgainAtTheNextStart) {
  NscxSim sim;
  {
    ScopedEnv attach("RGW_OUTSIDE_NET_ATTACH", "7");
    ScopedEnv start("RGW_OUTSIDE_NET_START", "-1");
    ASSERT_TRUE(sim.Start());
    EXPECT_EQ(sim.host().init_result(), 0);
    ModuleHeader* header = nullptr;
    EXPECT_EQ(GetNet(sim, &header), 0);  // neither failure stops the start
    EXPECT_NE(header, nullptr);
    EXPECT_EQ(sim.RecordCount("result 7"), 2u);
    EXPECT_EQ(sim.RecordCount("net start '' 19540 result -1"), 1u);
  }
  ModuleHeader* header = nullptr;
  EXPECT_EQ(GetNet(sim, &header), 0);
  EXPECT_EQ(sim.RecordCount("net attach"), 3u);
  EXPECT_EQ(sim.RecordCount("net start"), 2u);
  EXPECT_EQ(GetNet(sim, &header), 0);  // both done now
  EXPECT_EQ(sim.RecordCount("net attach"), 3u);
  EXPECT_EQ(sim.RecordCount("net start"), 2u);
}

TEST(NetStart, AMissingModuleIsAFailedLoadEachTimeAndLeavesNoWindow) {
  NscxSim sim(false);
  ASSERT_TRUE(sim.Start());
  EXPECT_EQ(sim.host().init_result(), 0);
  const std::string line = "1 Module FAILED to load with error 126: " +
                           sim.host().root_path() + "bin\\NeskNET_AP.dll";
  EXPECT_EQ(sim.LogCount(line), 1u);
  EXPECT_EQ(CoreWindow(), nullptr);
  sim.host().RunTicks(1);
  // The scene module is there to hand out the table.
  ASSERT_TRUE(sim.Install("NeskChorX_AP.dll", "bin"));
  sim.Stop();
  ASSERT_TRUE(sim.Start());
  sim.host().RunTicks(1);
  const ModuleHeader* scene = NscxSim::HeaderOf("NeskChorX_AP.dll");
  ASSERT_NE(scene, nullptr);
  ModuleHeader* header = reinterpret_cast<ModuleHeader*>(1);
  EXPECT_EQ(ServiceAt<GetNetModuleFn>(scene->Services, kGetNetModule)(&header), -1);
  EXPECT_EQ(header, reinterpret_cast<ModuleHeader*>(1));
  EXPECT_EQ(sim.LogCount(line), 3u);  // Init of each start, then GetNetModule
  EXPECT_EQ(CoreWindow(), nullptr);
}

// A desktop client window that records the core window's registered messages.
class Client {
 public:
  Client() {
    WNDCLASSA cls = {};
    cls.lpfnWndProc = &Proc;
    cls.hInstance = GetModuleHandleA(nullptr);
    cls.lpszClassName = "NscxTestClient";
    RegisterClassA(&cls);
    window_ = CreateWindowA("NscxTestClient", "", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr,
                            GetModuleHandleA(nullptr), nullptr);
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~Client() { DestroyWindow(window_); }
  HWND window() const { return window_; }
  struct Seen {
    UINT message;
    WPARAM wParam;
  };
  std::vector<Seen> seen;

 private:
  static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<Client*>(GetWindowLongPtrA(w, GWLP_USERDATA));
    if (self && m >= 0xC000 && m <= 0xFFFF) self->seen.push_back({m, wp});
    return DefWindowProcA(w, m, wp, lp);
  }
  HWND window_ = nullptr;
};

void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

TEST(CoreWindow, IsTheSharedHiddenWindowWithItsClassStyleAndPlace) {
  NscxSim sim;
  ASSERT_TRUE(sim.Start());
  HWND window = CoreWindow();
  ASSERT_NE(window, nullptr);
  // Popup, disabled, caption (Windows adds clip-siblings to a top-level window itself).
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)) & 0x88C00000u, 0x88C00000u);
  EXPECT_EQ(GetParent(window), nullptr);
  RECT r = {};
  GetWindowRect(window, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right - r.left, 10);
  EXPECT_EQ(r.bottom - r.top, 30);
  WNDCLASSA cls = {};
  ASSERT_TRUE(GetClassInfoA(GetModuleHandleA("NSCX_AP.dll"), "NeskCoreFSClass", &cls));
  EXPECT_TRUE(cls.style & CS_DBLCLKS);
  sim.Stop();
  EXPECT_EQ(CoreWindow(), nullptr);
}

TEST(CoreWindow, ClientsLinkMessagesAndGoodbye) {
  NscxSim sim;
  ASSERT_TRUE(sim.Start());
  HWND window = CoreWindow();
  ASSERT_NE(window, nullptr);
  const UINT hello = RegisterWindowMessageA("NSCUsrMsgHELLO");
  const UINT bye = RegisterWindowMessageA("NSCUsrMsgBYE");
  const UINT status_get = RegisterWindowMessageA("NSCUsrMsgWNDSTATUSGET");
  const UINT status = RegisterWindowMessageA("NSCUsrMsgWNDSTATUS");
  const UINT select = RegisterWindowMessageA("NSCUsrMsgWNDSEL");
  Client a, b, c;
  const WPARAM wa = reinterpret_cast<WPARAM>(a.window());
  EXPECT_EQ(SendMessageA(window, hello, wa, 0), 1);
  EXPECT_EQ(SendMessageA(window, hello, wa, 0), 1);  // once in the list
  EXPECT_EQ(SendMessageA(window, hello, reinterpret_cast<WPARAM>(b.window()), 0), 1);
  EXPECT_EQ(SendMessageA(window, hello, reinterpret_cast<WPARAM>(c.window()), 0), 1);
  EXPECT_EQ(SendMessageA(window, bye, reinterpret_cast<WPARAM>(b.window()), 0), 1);
  EXPECT_EQ(SendMessageA(window, bye, reinterpret_cast<WPARAM>(b.window()), 0), 1);  // not there

  // No interface windows: the status is -2, sent at once to the asking client.
  EXPECT_EQ(SendMessageA(window, status_get, reinterpret_cast<WPARAM>(c.window()), 0), 1);
  ASSERT_EQ(c.seen.size(), 1u);
  EXPECT_EQ(c.seen[0].message, status);
  EXPECT_EQ(static_cast<int32_t>(c.seen[0].wParam), -2);
  for (WPARAM choice : {WPARAM{0}, WPARAM{9}, WPARAM{10}, WPARAM{11}})
    EXPECT_EQ(SendMessageA(window, select, choice, 0), 1);
  EXPECT_EQ(SendMessageA(window, status, 5, 0), 0);  // default processing

  // Link messages go to the network module, whose answer comes back to the sender.
  char bytes[12] = "hello link";
  COPYDATASTRUCT link = {rgw::link::LinkTag, sizeof bytes, bytes};
  EXPECT_EQ(SendMessageA(window, WM_COPYDATA, wa, reinterpret_cast<LPARAM>(&link)),
            0x4E000000 + static_cast<LRESULT>(sizeof bytes));
  EXPECT_EQ(sim.RecordCount("net deliver from " + Hex8(a.window()) + " bytes 12"), 1u);
  COPYDATASTRUCT other = {0x1234, sizeof bytes, bytes};
  EXPECT_EQ(SendMessageA(window, WM_COPYDATA, wa, reinterpret_cast<LPARAM>(&other)), 0);
  EXPECT_EQ(sim.RecordCount("net deliver"), 1u);

  // Shutdown: the module is unloaded, the window goes, the clients in the list hear bye.
  const ModuleHeader* net = NscxSim::HeaderOf("NeskNET_AP.dll");
  ASSERT_NE(net, nullptr);
  const std::string unloaded = "4 Module unloaded from " + Hex8(reinterpret_cast<void*>(net->ModuleHandle));
  const HINSTANCE core = GetModuleHandleA("NSCX_AP.dll");
  a.seen.clear();
  c.seen.clear();
  sim.Stop();
  Pump();
  EXPECT_EQ(sim.RecordCount("net deinit"), 1u);
  EXPECT_EQ(sim.LogCount(unloaded), 1u);
  EXPECT_EQ(CoreWindow(), nullptr);
  for (Client* client : {&a, &c}) {
    ASSERT_EQ(client->seen.size(), 1u);
    EXPECT_EQ(client->seen[0].message, bye);
    EXPECT_EQ(client->seen[0].wParam, reinterpret_cast<WPARAM>(window));
  }
  EXPECT_TRUE(b.seen.empty());
  WNDCLASSA cls = {};
  EXPECT_FALSE(GetClassInfoA(core, "NeskCoreFSClass", &cls));  // unregistered
}

}  // namespace
}  // namespace nscxtest

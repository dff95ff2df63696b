// NeskCore's core window in the stand-in simulator with (and without) the NeskNET file: the
// window itself, the registered messages and the client list, the network start by the
// settings and by `GetNetModule`, the floating window, and the network shutdown at deinit.
#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <memory>
#include <vector>

#include "link/link_tag.h"
#include "message_bytes.h"
#include "net_sim.h"
#include "private_desktop.h"
#include "skip_in_ci.h"
#include "wait_until.h"

using namespace std::chrono_literals;

namespace nettest {
namespace {

using rgw::link::test::MessageBytes;

// One recorded message. Sent and posted messages look the same here; a test tells them apart by
// whether it had to pump the queue first.
struct Posted {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// A desktop client window that records the registered messages of the core window.
class DesktopClient {
 public:
  DesktopClient()
      : window_([this](UINT m, WPARAM wp, LPARAM lp, LRESULT*) {
          // RegisterWindowMessage gives out ids from 0xC000 to 0xFFFF, so this range keeps
          // ordinary window messages out of the record.
          if (m >= 0xC000 && m <= 0xFFFF) seen.push_back({m, wp, lp});
          return false;
        }) {}
  HWND window() const { return window_.handle(); }
  size_t CountOf(UINT message) const {
    size_t n = 0;
    for (const Posted& p : seen) n += p.message == message;
    return n;
  }
  // Declared before window_, so the list exists before the window can receive its first message
  // and is destroyed after it.
  std::vector<Posted> seen;

 private:
  TestWindow window_;
};

// Posted messages reach a window procedure only when this thread dispatches them. The null window
// filter takes those of all the thread's windows, so one call serves every DesktopClient of a
// test.
void PumpOwnMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

// Left, top, width, height.
std::array<LONG, 4> Placement(HWND window) {
  RECT r = {};
  GetWindowRect(window, &r);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

UINT Registered(const char* name) { return RegisterWindowMessageA(name); }

class CoreWindowTest : public testing::Test {
 protected:
  // A fatal failure in SetUp keeps gtest from running the test body, so no window is made without
  // the private desktop.
  void SetUp() override { ASSERT_TRUE(rgw::test::UsePrivateDesktop()); }
  void Start(const NetSimOptions& options = {}) {
    net = std::make_unique<NetSim>(options);
    ASSERT_TRUE(net->Start());
  }
  // The text block is a header and two items. The literal's own terminating null follows the last
  // written one, which gives the double null that ends the list. The two items are the 2 that the
  // status messages report while this window is shown.
  void* MakeInterfaceWindow() {
    static const uint32_t parameters[18] = {0x600, 0x4C0, 0x1400, 0x400};
    return net->core().CreateInterfaceWindow(parameters, "Test", nullptr, "Head\0One\0Two\0", 0x7FFFFFFF,
                                             nullptr, 1);
  }
  std::unique_ptr<NetSim> net;
};

// The expected style 0x88C00000 is WS_POPUP, WS_DISABLED and WS_CAPTION together. The ticks near
// the end check that running the simulator does not show the window later.
TEST_F(CoreWindowTest, HiddenWindowWithItsClassTitleAndStyle) {
  Start();
  HWND core = net->CoreWindow();
  ASSERT_NE(core, nullptr);
  // Windows adds WS_CLIPSIBLINGS to every top-level window.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(core, GWL_STYLE)) & ~DWORD{WS_CLIPSIBLINGS},
            0x88C00000u);
  EXPECT_FALSE(IsWindowVisible(core));
  EXPECT_EQ(GetClassLongA(core, GCL_STYLE) & CS_DBLCLKS, static_cast<DWORD>(CS_DBLCLKS));
  EXPECT_EQ(Placement(core), (std::array<LONG, 4>{0, 0, 10, 30}));
  EXPECT_EQ(GetParent(core), nullptr);
  net->Ticks(3);
  EXPECT_FALSE(IsWindowVisible(core));
}

TEST_F(CoreWindowTest, WithoutTheNetFileThereIsNoWindowAndNoNetModule) {
  NetSimOptions options;
  options.withNet = false;
  Start(options);
  EXPECT_EQ(net->CoreWindow(), nullptr);
  // Starts as a non-null value so that the null check below proves that GetNetModule wrote to the
  // pointer even though it returned -1.
  const void* linkage = reinterpret_cast<const void*>(1);
  EXPECT_EQ(net->core().GetNetModule(&linkage), -1);
  EXPECT_EQ(linkage, nullptr);
  net->Ticks(3);
  EXPECT_EQ(net->CoreWindow(), nullptr);
}

TEST_F(CoreWindowTest, ClientListHelloByeAndPosts) {
  Start();
  HWND core = net->CoreWindow();
  ASSERT_NE(core, nullptr);
  DesktopClient a, b;
  const UINT hello = Registered("NSCUsrMsgHELLO"), bye = Registered("NSCUsrMsgBYE");
  const UINT status = Registered("NSCUsrMsgWNDSTATUS");
  EXPECT_EQ(SendMessageA(core, hello, reinterpret_cast<WPARAM>(a.window()), 0), 1);
  EXPECT_EQ(SendMessageA(core, hello, reinterpret_cast<WPARAM>(a.window()), 0), 1);  // once
  EXPECT_EQ(SendMessageA(core, hello, reinterpret_cast<WPARAM>(b.window()), 0), 1);
  EXPECT_EQ(SendMessageA(core, hello, 0x4321, 0), 0);  // not a window: not a client

  void* window = MakeInterfaceWindow();  // changes of the interface windows are posted
  ASSERT_NE(window, nullptr);
  // The status messages wait in this thread's queue until they are dispatched; without the pump
  // both counts would still miss them.
  PumpOwnMessages();
  const size_t posts = b.CountOf(status);
  // How many posts a new window causes is left open. What counts is that both clients get the same
  // number: had the second hello listed a twice, a would have double the count of b.
  EXPECT_GE(posts, 1u);
  EXPECT_EQ(a.CountOf(status), posts);  // listed once: every post once
  ASSERT_FALSE(a.seen.empty());
  EXPECT_EQ(static_cast<int32_t>(a.seen.back().wParam), 2);  // the shown window's two items

  // b leaves before the window is destroyed, so the change that follows must raise the count of a
  // and leave that of b as it was.
  EXPECT_EQ(SendMessageA(core, bye, reinterpret_cast<WPARAM>(b.window()), 0), 1);
  net->core().DestroyInterfaceWindow(window);
  PumpOwnMessages();
  EXPECT_GT(a.CountOf(status), posts);
  // The value is negative and travels in an unsigned WPARAM, hence the cast to int32_t before
  // comparing.
  EXPECT_EQ(static_cast<int32_t>(a.seen.back().wParam), -2);
  EXPECT_EQ(b.CountOf(status), posts);  // gone from the list
}

TEST_F(CoreWindowTest, StatusRequestAndLineSelection) {
  Start();
  HWND core = net->CoreWindow();
  ASSERT_NE(core, nullptr);
  DesktopClient a;
  const UINT get = Registered("NSCUsrMsgWNDSTATUSGET"), status = Registered("NSCUsrMsgWNDSTATUS");
  const UINT select = Registered("NSCUsrMsgWNDSEL");
  EXPECT_EQ(SendMessageA(core, get, reinterpret_cast<WPARAM>(a.window()), 0), 1);
  ASSERT_EQ(a.CountOf(status), 1u);  // sent inside the request, not posted
  EXPECT_EQ(static_cast<int32_t>(a.seen[0].wParam), -2);
  EXPECT_EQ(a.seen[0].lParam, 0);

  void* window = MakeInterfaceWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(net->core().IsInterfaceWindowShown(window), 1);
  EXPECT_EQ(SendMessageA(core, get, reinterpret_cast<WPARAM>(a.window()), 0), 1);
  EXPECT_EQ(static_cast<int32_t>(a.seen.back().wParam), 2);

  EXPECT_EQ(SendMessageA(core, select, 10, 0), 1);  // cycles: the only window goes
  EXPECT_EQ(net->core().IsInterfaceWindowShown(window), 0);
  EXPECT_EQ(SendMessageA(core, get, reinterpret_cast<WPARAM>(a.window()), 0), 1);
  // The three states differ in wParam: -2 with no interface window at all, 2 with the two-item
  // window shown, and -1 with the window still existing but hidden.
  EXPECT_EQ(static_cast<int32_t>(a.seen.back().wParam), -1);
  EXPECT_EQ(SendMessageA(core, select, 11, 0), 1);  // nothing
  EXPECT_EQ(net->core().IsInterfaceWindowShown(window), 0);
  EXPECT_EQ(SendMessageA(core, select, 10, 0), 1);  // and comes back
  EXPECT_EQ(net->core().IsInterfaceWindowShown(window), 1);
  EXPECT_EQ(SendMessageA(core, Registered("NSCUsrMsgWNDSTATUS"), 5, 0), 0);  // default procedure
}

TEST_F(CoreWindowTest, ForeignCopyDataNeverReachesTheNetModule) {
  NetSimOptions options;
  options.log = true;
  Start(options);
  HWND core = net->CoreWindow();
  DesktopClient a;
  uint8_t hello[8] = {1, 0, 0, 0, 0, 0, 0, 0};
  // The first member, dwData, is the sender's own mark for the kind of data. 0x5A5A stands for
  // some other program's data here, and the expected answer is 0.
  COPYDATASTRUCT foreign{0x5A5A, sizeof hello, hello};
  EXPECT_EQ(SendMessageA(core, WM_COPYDATA, reinterpret_cast<WPARAM>(a.window()),
                         reinterpret_cast<LPARAM>(&foreign)),
            0);
  // Shut down first, so that the log is read after the module has finished with it.
  net->Shutdown();
  EXPECT_EQ(net->folder().ReadFile("Neskora\\NetLog.txt"), "");
}

TEST_F(CoreWindowTest, NetStartOneStartsTheServerAtInitOnItsAddressAndPort) {
  Start();  // Net/Start 1, 127.0.0.1, a free port
  TcpClient c;
  // Nothing has run since Start, so a connection that succeeds here shows that init itself opened
  // the port.
  ASSERT_TRUE(c.Connect(net->port()));  // before the first tick
  ASSERT_TRUE(c.Send(MessageBytes(0, 1).U32(0)));
  ASSERT_TRUE(AwaitMessages(*net, {&c}, 1));
  EXPECT_EQ(c.messages[0], Bytes(MessageBytes(0, 2).U32(0)));
}

TEST_F(CoreWindowTest, NetStartZeroWaitsForGetNetModuleOnTheDefaultPort) {
  if (!PortIsFree(19540))
    RGW_SKIP_OR_FAIL_IN_CI("port 19540 is in use here; the default port is not tested");
  NetSimOptions options;
  options.start = 0;
  options.address = "";
  options.port = -1;  // Net/Port left out: 19540
  Start(options);
  ASSERT_NE(net->CoreWindow(), nullptr);
  net->Ticks(3);
  EXPECT_TRUE(PortIsFree(19540));  // no server at init

  const void* first = nullptr;
  ASSERT_EQ(net->core().GetNetModule(&first), 0);
  ASSERT_NE(first, nullptr);
  const void* second = nullptr;
  ASSERT_EQ(net->core().GetNetModule(&second), 0);
  EXPECT_EQ(second, first);
  TcpClient c;
  ASSERT_TRUE(c.Connect(19540));
  ASSERT_TRUE(c.Send(MessageBytes(0, 1).U32(0)));
  ASSERT_TRUE(AwaitMessages(*net, {&c}, 1));
  ASSERT_EQ(c.messages.size(), 1u);
}

TEST_F(CoreWindowTest, FailedServerStartIsTriedAgainAtTheNextForcedStart) {
  const uint16_t port = FreePort();
  // Winsock must be started before socket() is called. Being declared first, the session also
  // outlives the blocker socket.
  rgw::link::WsaSession wsa;
  rgw::link::UniqueSocket blocker(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  sockaddr_in at = {};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  at.sin_port = htons(port);
  ASSERT_EQ(bind(blocker.get(), reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
  ASSERT_EQ(listen(blocker.get(), 1), 0);
  NetSimOptions options;
  options.port = port;
  Start(options);  // Net/Start 1, but the port is taken: the start fails silently
  blocker.reset();
  // The port is free here and taken right after GetNetModule, which shows that this call started
  // the server and that init had not.
  ASSERT_TRUE(PortIsFree(port));
  const void* linkage = nullptr;
  ASSERT_EQ(net->core().GetNetModule(&linkage), 0);
  EXPECT_FALSE(PortIsFree(port));
  TcpClient c;
  ASSERT_TRUE(c.Connect(port));
  // The 3 must come back in the reply, which shows that the number is carried over from the
  // request; the other tests here send 0.
  ASSERT_TRUE(c.Send(MessageBytes(0, 1).U32(3)));
  ASSERT_TRUE(AwaitMessages(*net, {&c}, 1));
  EXPECT_EQ(c.messages[0], Bytes(MessageBytes(0, 2).U32(3)));
}

TEST_F(CoreWindowTest, FloatingWindowAndItsEndAtDeinit) {
  Start();
  HWND floating = net->core().CreateFloatingWindow(WS_POPUP);
  ASSERT_NE(floating, nullptr);
  char cls[32] = {}, title[32] = {};
  GetClassNameA(floating, cls, sizeof cls);
  GetWindowTextA(floating, title, sizeof title);
  EXPECT_STREQ(cls, "NSCFSWClass");
  EXPECT_STREQ(title, "NSCFSW");
  // 0x88 is WS_EX_TOOLWINDOW (0x80) with WS_EX_TOPMOST (0x08). Masking and comparing with the same
  // value requires both bits and ignores the rest.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(floating, GWL_EXSTYLE)) & 0x88u, 0x88u);
  EXPECT_EQ(Placement(floating), (std::array<LONG, 4>{0, 100, 100, 100}));
  EXPECT_FALSE(IsWindowVisible(floating));
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(floating, GWL_STYLE)) & WS_POPUP, DWORD{WS_POPUP});

  // Gone behind the core's back (as NeskNET does at a client's bye): a new one can be made,
  // and the deinit ends that one and the class.
  DestroyWindow(floating);
  HWND again = net->core().CreateFloatingWindow(WS_POPUP);
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(IsWindow(again));
  net->Shutdown();
  EXPECT_FALSE(IsWindow(again));
  WNDCLASSA cls_;
  // Windows does not unregister a class while a window of it exists, so the deinit has to destroy
  // the window before it drops the class.
  EXPECT_FALSE(GetClassInfoA(GetModuleHandleA(nullptr), "NSCFSWClass", &cls_));
}

TEST_F(CoreWindowTest, DeinitSaysByeToEveryClientAndUnloadsTheNetModule) {
  Start();
  HWND core = net->CoreWindow();
  ASSERT_NE(core, nullptr);
  DesktopClient a, b;
  const UINT hello = Registered("NSCUsrMsgHELLO"), bye = Registered("NSCUsrMsgBYE");
  SendMessageA(core, hello, reinterpret_cast<WPARAM>(a.window()), 0);
  SendMessageA(core, hello, reinterpret_cast<WPARAM>(a.window()), 0);
  SendMessageA(core, hello, reinterpret_cast<WPARAM>(b.window()), 0);
  TcpClient link;
  ASSERT_TRUE(link.Connect(net->port()));
  ASSERT_TRUE(link.Send(MessageBytes(0, 1).U32(0)));
  ASSERT_TRUE(AwaitMessages(*net, {&link}, 1));
  ASSERT_NE(GetModuleHandleA("NeskNET.DLL"), nullptr);

  net->Shutdown();
  PumpOwnMessages();
  for (DesktopClient* c : {&a, &b}) {
    ASSERT_EQ(c->CountOf(bye), 1u);
    for (const Posted& p : c->seen) {
      if (p.message == bye) {
        EXPECT_EQ(reinterpret_cast<HWND>(p.wParam), core);
      }
    }
  }
  EXPECT_EQ(GetModuleHandleA("NeskNET.DLL"), nullptr);
  EXPECT_FALSE(IsWindow(core));
  EXPECT_EQ(FindWindowA("NeskCoreFSClass", "NeskCoreFS"), nullptr);
  WNDCLASSA cls;
  EXPECT_FALSE(GetClassInfoA(GetModuleHandleA(nullptr), "NeskCoreFSClass", &cls));
  rgw::test::WaitUntil([&] { return link.Poll(), link.closed(); }, 2s, 1ms);
  ASSERT_EQ(link.messages.size(), 2u);
  EXPECT_EQ(link.messages[1], Bytes(MessageBytes(0, 4)));
}

}  // namespace
}  // namespace nettest

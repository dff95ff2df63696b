// NeskNET reached by window messages through NeskCore's core window: the tagged hello answered
// inside the send, the drop before a hello, a wrong tag; link menus with their replies from the
// deferred callback; and the traffic log.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <functional>
#include <string>

#include "link/link_tag.h"
#include "message_bytes.h"
#include "net_sim.h"
#include "private_desktop.h"

namespace nettest {
namespace {

using rgw::link::LinkTag;
using rgw::link::test::MessageBytes;

// A desktop client of our own: a hidden window that records the link messages it is sent.
class LocalClient {
 public:
  LocalClient()
      : window_([this](UINT m, WPARAM wp, LPARAM lp, LRESULT* result) {
          if (m != WM_COPYDATA) return false;
          const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lp);
          if (data->dwData != LinkTag) return false;
          const auto* p = static_cast<const uint8_t*>(data->lpData);
          messages.emplace_back(p, p + data->cbData);
          senders.push_back(reinterpret_cast<HWND>(wp));
          *result = 0;
          return true;
        }) {}
  HWND window() const { return window_.handle(); }
  LRESULT Send(HWND core, const Bytes& message, ULONG_PTR tag = LinkTag) {
    COPYDATASTRUCT data{tag, static_cast<DWORD>(message.size()), const_cast<uint8_t*>(message.data())};
    return SendMessageA(core, WM_COPYDATA, reinterpret_cast<WPARAM>(window()),
                        reinterpret_cast<LPARAM>(&data));
  }
  std::vector<Bytes> messages;
  std::vector<HWND> senders;

 private:
  TestWindow window_;
};

Bytes Hello(uint32_t mask) { return MessageBytes(0, 1).U32(mask); }
Bytes Welcome(uint32_t mask) { return MessageBytes(0, 2).U32(mask); }
Bytes Status(int32_t status) { return MessageBytes(0, 14).U32(static_cast<uint32_t>(status)); }
Bytes Select(uint32_t indexPlusOne, uint32_t action) {
  return MessageBytes(0, 11).U32(indexPlusOne).U32(action);
}
Bytes MenuOpen(uint32_t flags, uint32_t items, std::initializer_list<const char*> texts) {
  MessageBytes m(0, 9);
  m.U32(flags).U32(0).U32(items);
  for (const char* t : texts) m.Text(t);
  return m.Text("");
}
Bytes MenuText(uint32_t flags, uint32_t items, std::initializer_list<const char*> texts) {
  MessageBytes m(0, 12);
  m.U32(flags).U32(items);
  for (const char* t : texts) m.Text(t);
  return m.Text("");
}
Bytes MenuControl(uint32_t flags, uint32_t op) { return MessageBytes(0, 13).U32(flags).U32(op); }

class NetWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rgw::test::UsePrivateDesktop());
    ASSERT_TRUE(net.Start());
    core = net.CoreWindow();
    ASSERT_NE(core, nullptr);
    selectMessage = RegisterWindowMessageA("NSCUsrMsgWNDSEL");
  }
  // Sends a request answered from the deferred callback and ticks until the answer came.
  Bytes Ask(LocalClient& c, const Bytes& request) {
    const size_t before = c.messages.size();
    EXPECT_EQ(c.Send(core, request), 0);
    EXPECT_TRUE(net.TickUntil([&] { return c.messages.size() > before; }));
    return c.messages.size() > before ? c.messages.back() : Bytes{};
  }
  void* MenuOf(const Bytes& reply) {
    uint32_t handle = 0;
    if (reply.size() == 8) memcpy(&handle, reply.data() + 4, 4);
    return reinterpret_cast<void*>(static_cast<uintptr_t>(handle));
  }
  void Choose(WPARAM line) { SendMessageA(core, selectMessage, line, 0); }
  // What the client got while `action` ran.
  std::vector<Bytes> Since(const std::function<void()>& action) {
    const size_t before = client().messages.size();
    action();
    return {client().messages.begin() + static_cast<std::ptrdiff_t>(before), client().messages.end()};
  }
  static std::vector<Bytes> Seq(std::initializer_list<Bytes> messages) { return messages; }
  LocalClient& client() { return *current; }

  NetSim net;
  HWND core = nullptr;
  UINT selectMessage = 0;
  LocalClient* current = nullptr;
};

TEST_F(NetWindowTest, TaggedHelloIsAnsweredInsideTheSend) {
  LocalClient c;
  EXPECT_EQ(c.Send(core, Hello(6)), 0);
  ASSERT_EQ(c.messages.size(), 1u);  // already there when the send returned
  EXPECT_EQ(c.messages[0], Welcome(6));
  EXPECT_EQ(c.senders[0], core);
  // A second hello keeps the one record and echoes its own mask.
  EXPECT_EQ(c.Send(core, Hello(1)), 0);
  ASSERT_EQ(c.messages.size(), 2u);
  EXPECT_EQ(c.messages[1], Welcome(1));
}

TEST_F(NetWindowTest, DropsBeforeHelloUnknownKindsAndShortMessages) {
  LocalClient stranger;
  EXPECT_EQ(stranger.Send(core, MessageBytes(1, 9).U32(0).U32(0)), -4);
  EXPECT_EQ(stranger.Send(core, MessageBytes(0, 5)), -4);
  EXPECT_TRUE(stranger.messages.empty());

  LocalClient c;
  ASSERT_EQ(c.Send(core, Hello(0)), 0);
  EXPECT_EQ(c.Send(core, MessageBytes(1, 9).U32(0).U32(0)), -3);  // no handler for channel 1
  EXPECT_EQ(c.Send(core, MessageBytes(0, 2).U32(0)), -1);         // not a request
  EXPECT_EQ(c.Send(core, MessageBytes(0, 77)), -1);
  EXPECT_EQ(c.Send(core, Bytes{1, 0, 0}), -1);                    // shorter than a header
  EXPECT_EQ(c.Send(core, MessageBytes(0, 13).U32(0)), -1);        // control without its op
  EXPECT_EQ(c.messages.size(), 1u);
}

TEST_F(NetWindowTest, WrongTagIsRejected) {
  LocalClient c;
  // The core window leaves a foreign WM_COPYDATA to the default procedure.
  EXPECT_EQ(c.Send(core, Hello(0), 0x12345678), 0);
  EXPECT_TRUE(c.messages.empty());
  // NeskNET itself rejects a wrong tag.
  using DeliverFn = int32_t(__stdcall*)(HWND, const COPYDATASTRUCT*);
  auto deliver = net.NetEntry<DeliverFn>(5);
  ASSERT_NE(deliver, nullptr);
  Bytes hello = Hello(0);
  COPYDATASTRUCT wrong{0x1234, static_cast<DWORD>(hello.size()), hello.data()};
  EXPECT_EQ(deliver(c.window(), &wrong), -1);
  EXPECT_TRUE(c.messages.empty());
  char text[64];
  std::snprintf(text, sizeof text, "style=4 option=0 text=Magic number from client %06X is wrong",
                static_cast<unsigned>(reinterpret_cast<uintptr_t>(c.window())));
  EXPECT_TRUE(net.sim().trace().Has("timed-text", text)) << net.sim().trace().Dump();
  COPYDATASTRUCT right{LinkTag, static_cast<DWORD>(hello.size()), hello.data()};
  EXPECT_EQ(deliver(c.window(), &right), 0);
  EXPECT_EQ(c.messages.size(), 1u);
}

TEST_F(NetWindowTest, LinkMenuOpenSelectTextAndControl) {
  LocalClient c;
  current = &c;
  ASSERT_EQ(c.Send(core, Hello(0)), 0);
  EXPECT_EQ(Ask(c, MenuControl(0, 2)), Status(-3));  // no menu yet
  EXPECT_EQ(Ask(c, MenuText(0, 1, {"H", "A"})), Status(-3));

  const Bytes opened = Ask(c, MenuOpen(0, 3, {"Services", "Choose one", "One", "Two", "Three"}));
  ASSERT_EQ(opened.size(), 8u);
  EXPECT_EQ(opened[0], 10);
  void* menu = MenuOf(opened);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(net.core().IsInterfaceWindowShown(menu), 1);

  EXPECT_EQ(Since([&] { Choose(0); }), Seq({Select(1, 0)}));  // F1
  EXPECT_EQ(Since([&] { Choose(4); }), Seq({}));  // F5: beyond the client's three items

  // New texts with two items: line 3 is beyond them now.
  EXPECT_EQ(Ask(c, MenuText(0, 2, {"Other", "A", "B"})), Status(0));
  EXPECT_EQ(Since([&] { Choose(2); }), Seq({}));
  EXPECT_EQ(Since([&] { Choose(1); }), Seq({Select(2, 0)}));

  // The client's own hide and show: only the status comes back.
  EXPECT_EQ(Since([&] { Ask(c, MenuControl(0, 3)); }), Seq({Status(0)}));
  EXPECT_EQ(net.core().IsInterfaceWindowShown(menu), 0);
  EXPECT_EQ(Since([&] { Ask(c, MenuControl(0, 2)); }), Seq({Status(0)}));
  EXPECT_EQ(net.core().IsInterfaceWindowShown(menu), 1);
  EXPECT_EQ(Ask(c, MenuControl(0, 9)), Status(0));  // other ops do nothing

  // Hidden by the user (the cycle key hides the only window): {0, 0}.
  EXPECT_EQ(Since([&] { Choose(10); }), Seq({Select(0, 0)}));
  EXPECT_EQ(net.core().IsInterfaceWindowShown(menu), 0);
  EXPECT_EQ(Ask(c, MenuControl(0, 2)), Status(0));

  // Hide on choice, set by a control's flags.
  EXPECT_EQ(Ask(c, MenuControl(4, 0)), Status(0));
  EXPECT_EQ(Since([&] { Choose(0); }), Seq({Select(1, 4)}));
  EXPECT_EQ(net.core().IsInterfaceWindowShown(menu), 0);

  // Close on choice: the menu goes and the client has none afterwards.
  EXPECT_EQ(Ask(c, MenuControl(2, 2)), Status(0));
  EXPECT_EQ(Since([&] { Choose(1); }), Seq({Select(2, 2)}));
  int32_t count = 0, items = 0;
  net.core().GetInterfaceStatus(&count, &items);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(Ask(c, MenuControl(0, 2)), Status(-3));

  // An empty title, and the close by control.
  void* second = MenuOf(Ask(c, MenuOpen(0, 1, {"", "Head", "Only"})));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Ask(c, MenuControl(0, 1)), Status(0));
  net.core().GetInterfaceStatus(&count, &items);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(Ask(c, MenuControl(0, 3)), Status(-3));
  EXPECT_FALSE(net.sim().trace().Has("error")) << net.sim().trace().Dump();
}

TEST_F(NetWindowTest, MenuOpenedAgainReplacesTheClientsMenu) {
  LocalClient c;
  ASSERT_EQ(c.Send(core, Hello(0)), 0);
  void* first = MenuOf(Ask(c, MenuOpen(0, 1, {"A", "H", "One"})));
  void* second = MenuOf(Ask(c, MenuOpen(0, 2, {"B", "H", "One", "Two"})));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  int32_t count = 0, items = 0;
  net.core().GetInterfaceStatus(&count, &items);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(net.core().IsInterfaceWindowShown(second), 1);
}

TEST_F(NetWindowTest, HungLocalClientCannotFreezeTheSimulator) {
  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::atomic<bool> asked{false};
  std::thread hung([&] {
    rgw::test::UsePrivateDesktop();
    LocalClient h;
    h.Send(core, Hello(0));
    h.Send(core, MenuControl(0, 2));  // answered from a later tick
    asked = true;
    WaitForSingleObject(release, INFINITE);  // hung: this thread pumps no messages
  });
  ASSERT_TRUE(net.TickUntil([&] { return asked.load(); }));
  net.Ticks(3);  // the answer to the hung client is given up after a bound; the ticks go on
  LocalClient c;
  ASSERT_EQ(c.Send(core, Hello(0)), 0);
  EXPECT_EQ(Ask(c, MenuControl(0, 2)), Status(-3));
  SetEvent(release);
  hung.join();
  CloseHandle(release);
}

TEST_F(NetWindowTest, MenuRequestsWaitingForTheCallbackAreBounded) {
  // A flood of menu requests before the callback runs: a few per client are answered, the
  // rest are dropped unanswered, and none of them piles up for later callbacks.
  LocalClient a, b;
  ASSERT_EQ(a.Send(core, Hello(0)), 0);
  ASSERT_EQ(b.Send(core, Hello(0)), 0);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(a.Send(core, MenuControl(0, 2)), 0);
  EXPECT_EQ(b.Send(core, MenuControl(0, 2)), 0);
  net.Ticks(5);
  const auto statuses = [](const LocalClient& c) {
    return std::count(c.messages.begin(), c.messages.end(), Status(-3));
  };
  EXPECT_EQ(statuses(a), 4);
  EXPECT_EQ(statuses(b), 1);  // another client's request still has room
  net.Ticks(5);
  EXPECT_EQ(statuses(a), 4);
}

TEST_F(NetWindowTest, ByeClosesTheClientsMenuOnTheNextCallback) {
  LocalClient c;
  ASSERT_EQ(c.Send(core, Hello(0)), 0);
  ASSERT_NE(MenuOf(Ask(c, MenuOpen(0, 1, {"T", "H", "Item"}))), nullptr);
  int32_t count = 0, items = 0;
  net.core().GetInterfaceStatus(&count, &items);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(c.Send(core, MessageBytes(0, 4)), 0);
  ASSERT_TRUE(net.TickUntil([&] {
    net.core().GetInterfaceStatus(&count, &items);
    return count == 0;
  }));
  // A menu request of a client that left before its callback ran makes no menu.
  LocalClient d;
  ASSERT_EQ(d.Send(core, Hello(0)), 0);
  ASSERT_EQ(d.Send(core, MenuOpen(0, 1, {"T", "H", "Item"})), 0);
  ASSERT_EQ(d.Send(core, MessageBytes(0, 4)), 0);
  net.Ticks(5);
  net.core().GetInterfaceStatus(&count, &items);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(d.messages.size(), 1u);
}

TEST_F(NetWindowTest, FloatingWindowIsMadeOnceAndGoesWithABye) {
  LocalClient c;
  ASSERT_EQ(c.Send(core, Hello(0)), 0);
  ASSERT_EQ(c.Send(core, MessageBytes(0, 7).U32(WS_POPUP)), 0);
  ASSERT_EQ(c.messages.size(), 2u);
  uint32_t handle = 0;
  memcpy(&handle, c.messages[1].data() + 4, 4);
  HWND floating = reinterpret_cast<HWND>(static_cast<uintptr_t>(handle));
  ASSERT_TRUE(IsWindow(floating));
  char cls[32] = {}, title[32] = {};
  GetClassNameA(floating, cls, sizeof cls);
  GetWindowTextA(floating, title, sizeof title);
  EXPECT_STREQ(cls, "NSCFSWClass");
  EXPECT_STREQ(title, "NSCFSW");
  EXPECT_EQ(GetWindowLongA(floating, GWL_EXSTYLE) & 0x88, 0x88);
  ASSERT_EQ(c.Send(core, MessageBytes(0, 7).U32(WS_POPUP)), 0);  // the same one again
  EXPECT_EQ(c.messages[2], c.messages[1]);
  ASSERT_EQ(c.Send(core, MessageBytes(0, 4)), 0);
  EXPECT_FALSE(IsWindow(floating));
  // The core's re-show after a move of the main window must not touch the stale handle.
  SetWindowPos(net.sim().main_window(), nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  net.Ticks(1);
}

// Reads NetLog.txt's lines.
std::vector<std::string> LogLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(text.substr(at) + "<no line end>");
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

TEST(NetLogTest, LogsEveryMessageWithHeadAndByteLines) {
  ASSERT_TRUE(rgw::test::UsePrivateDesktop());
  NetSimOptions options;
  options.log = true;
  NetSim net(options);
  ASSERT_TRUE(net.Start());
  TcpClient c;
  ASSERT_TRUE(c.Connect(net.port()));
  // A data-channel write of no bytes: 20 bytes whose length the stream framer knows, so that
  // it stays one message even when TCP delivers it together with the next one.
  const Bytes twenty = MessageBytes(1, 5).U16(0xA5A5).U16(0).Fill(12, 0xA5);
  ASSERT_EQ(twenty.size(), 20u);
  ASSERT_TRUE(c.Send(Hello(0x0102)));
  ASSERT_TRUE(AwaitMessages(net, {&c}, 1));
  ASSERT_TRUE(c.Send(twenty));                 // no handler: logged, then dropped
  ASSERT_TRUE(c.Send(MessageBytes(0, 5)));
  ASSERT_TRUE(AwaitMessages(net, {&c}, 2));
  LocalClient local;
  ASSERT_EQ(local.Send(net.CoreWindow(), MessageBytes(0, 1).U32(0)), 0);
  net.Shutdown();

  const std::vector<std::string> lines = LogLines(net.folder().ReadFile("Neskora\\NetLog.txt"));
  ASSERT_GE(lines.size(), 14u);
  char peer[16];
  ASSERT_EQ(lines[0].substr(0, 3), "=> ");
  std::snprintf(peer, sizeof peer, "%s", lines[0].substr(3, lines[0].find('/') - 3).c_str());
  char local_[16];
  std::snprintf(local_, sizeof local_, "%06X",
                static_cast<unsigned>(reinterpret_cast<uintptr_t>(local.window())));
  const std::vector<std::string> expected = {
      std::string("=> ") + peer + "/8 b./2",
      "   01 00 00 00 02 01 00 00",
      std::string("<= ") + peer + "/8 b./2",
      "   02 00 00 00 02 01 00 00",
      std::string("=> ") + peer + "/20 b./2",
      "   05 00 01 00 A5 A5 00 00 A5 A5 A5 A5 A5 A5 A5 A5",
      "   A5 A5 A5 A5",
      std::string("=> ") + peer + "/4 b./2",
      "   05 00 00 00",
      std::string("<= ") + peer + "/16 b./2",
  };
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << i;
  // The local hello and its welcome, then the byes of the shutdown, last client first.
  EXPECT_EQ(lines[11], std::string("=> ") + local_ + "/8 b./1");
  EXPECT_EQ(lines[13], std::string("<= ") + local_ + "/8 b./1");
  EXPECT_EQ(lines[15], std::string("<= ") + local_ + "/4 b./1");
  EXPECT_EQ(lines[17], std::string("<= ") + peer + "/4 b./2");
  EXPECT_EQ(lines[18], "   04 00 00 00");
}

}  // namespace
}  // namespace nettest

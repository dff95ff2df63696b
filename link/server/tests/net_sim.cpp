// The link server's test simulator and TCP client.
#include "net_sim.h"

#include "link/socket_connect.h"

using namespace rgw::fs9;

namespace nettest {
namespace {

// Sets up a simulator in a temporary folder with a written settings file, advances it tick by
// tick, and gives tests sockets and windows to reach it with. The NetSim constructor lays out the
// files; Start has to succeed before ticks or core() are used, since both go through sim_. A
// TcpClient takes bytes in only when Poll is called, so AwaitMessages polls its clients inside the
// condition that TickUntil checks around its ticks.
constexpr int kTickBound = 4000;
// 4000 ticks waiting up to 5 ms each bound the waiting in TickUntil to about 20 seconds, plus the
// time of the ticks themselves.
constexpr DWORD kWaitPerTickMs = 5;

// Returns an empty socket when creating or binding fails. Port 0 lets the system pick a port,
// which getsockname can then tell. The caller must hold a WsaSession.
rgw::link::UniqueSocket BoundLoopback(uint16_t port) {
  rgw::link::UniqueSocket s(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  sockaddr_in at = {};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  at.sin_port = htons(port);
  if (s && bind(s.get(), reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) s.reset();
  return s;
}

}  // namespace

uint16_t FreePort() {
  // Declared before the socket, so it is destroyed after it and Winsock is still up when the
  // socket closes.
  rgw::link::WsaSession wsa;
  rgw::link::UniqueSocket s = BoundLoopback(0);
  sockaddr_in at = {};
  int size = sizeof at;
  if (!s || getsockname(s.get(), reinterpret_cast<sockaddr*>(&at), &size) != 0) return 0;
  return ntohs(at.sin_port);
}

bool PortIsFree(uint16_t port) {
  rgw::link::WsaSession wsa;
  rgw::link::UniqueSocket s = BoundLoopback(port);
  return s && listen(s.get(), 1) == 0;
}

NetSim::NetSim(const NetSimOptions& options) : folder_(SimFolder::CreateTemp()) {
  GetCurrentDirectoryA(sizeof previousFolder_, previousFolder_);
  folder_.AddModule(NESKCORE_DLL);
  folder_.MakeFolders("Neskora\\bin");
  if (options.withNet) folder_.CopyFileTo(NESKNET_DLL, "Neskora\\bin\\NeskNET.DLL");
  std::string settings = "[Net]\r\n";
  if (options.start >= 0) settings += "Start=" + std::to_string(options.start) + "\r\n";
  if (!options.address.empty()) settings += "IPAddr=" + options.address + "\r\n";
  if (options.port >= 0) {
    port_ = options.port ? static_cast<uint16_t>(options.port) : FreePort();
    settings += "Port=" + std::to_string(port_) + "\r\n";
  } else {
    port_ = 19540;
  }
  if (options.log) settings += "Log=1\r\n";
  folder_.WriteFile("Neskora\\NeskCore.CFG", settings);
}

NetSim::~NetSim() {
  // Does nothing if the test has already shut down. The simulator must go before the directory is
  // changed back and folder_ is destroyed.
  Shutdown();
  SetCurrentDirectoryA(previousFolder_);
}

bool NetSim::Start() {
  sim_ = std::make_unique<SimHost>(SimHostOptions{folder_.path(), 1000});  // periodic each tick
  // core() dereferences this same lookup without a check, so it relies on the module having been
  // found here.
  return sim_->Start() && sim_->loader().FindById(kNeskCoreModuleId) != nullptr;
}

void NetSim::Shutdown() {
  if (sim_) sim_->Shutdown();
  sim_.reset();
}

const neskcore::CoreServiceTable& NetSim::core() const {
  return reinterpret_cast<const neskcore::CoreLinkage*>(sim_->loader().FindById(kNeskCoreModuleId))
      ->Services;
}

HWND NetSim::CoreWindow() const { return FindWindowA("NeskCoreFSClass", "NeskCoreFS"); }

void NetSim::Ticks(int count) { sim_->RunTicks(count); }

bool NetSim::TickUntil(const std::function<bool()>& done) {
  for (int i = 0; i < kTickBound; ++i) {
    // Checked before the tick, so a condition that already holds costs none; the last tick gets
    // its check after the loop.
    if (done()) return true;
    sim_->RunTicks(1);
    // With no handles to wait for, this ends on new input for the thread or after the 5 ms. It
    // takes no posted message off the queue.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, kWaitPerTickMs, QS_ALLINPUT);
  }
  return done();
}

TcpClient::TcpClient() = default;

bool ConnectToLoopback(SOCKET s, uint16_t port, DWORD withinMs) {
  sockaddr_in at = {};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  at.sin_port = htons(port);
  return rgw::link::ConnectWithin(s, at, withinMs);
}

bool TcpClient::Connect(uint16_t port) {
  socket_.reset(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  if (!socket_ || !ConnectToLoopback(socket_.get(), port)) {
    socket_.reset();
    return false;
  }
  return true;
}

bool TcpClient::Send(const Bytes& bytes) {
  constexpr DWORD kRoomWithinMs = 10000;  // a server that never reads fails the send
  const DWORD start = GetTickCount();
  size_t at = 0;
  while (at < bytes.size()) {
    const int n = send(socket_.get(), reinterpret_cast<const char*>(bytes.data() + at),
                       static_cast<int>(bytes.size() - at), 0);
    if (n > 0) {
      // The socket is non-blocking, so send may accept only part; the loop goes on from the first
      // unsent byte. The time limit covers the whole message, not each part.
      at += static_cast<size_t>(n);
    } else if (WSAGetLastError() == WSAEWOULDBLOCK && GetTickCount() - start < kRoomWithinMs) {
      Sleep(1);
    } else {
      return false;
    }
  }
  return true;
}

void TcpClient::Reset() {
  // Linger on with a time of zero makes the close discard unsent data and reset the connection.
  linger abort = {1, 0};
  setsockopt(socket_.get(), SOL_SOCKET, SO_LINGER, reinterpret_cast<char*>(&abort), sizeof abort);
  socket_.reset();
}

void TcpClient::Poll() {
  while (socket_ && !closed_) {
    std::span<uint8_t> space = framer_.FreeSpace();
    const int n = recv(socket_.get(), reinterpret_cast<char*>(space.data()),
                       static_cast<int>(space.size()), 0);
    // Zero is the server's orderly close; an error other than "would block", such as a reset,
    // counts as closed too.
    if (n == 0 || (n < 0 && WSAGetLastError() != WSAEWOULDBLOCK)) closed_ = true;
    if (n <= 0) break;
    framer_.Commit(static_cast<size_t>(n));
    while (auto m = framer_.Next()) messages.emplace_back(m->begin(), m->end());
  }
}

TestWindow::TestWindow(Handler handler) : handler_(std::move(handler)) {
  WNDCLASSA cls = {};
  cls.lpfnWndProc = &Proc;
  cls.hInstance = GetModuleHandleA(nullptr);
  cls.lpszClassName = "NetTestWindowClass";
  RegisterClassA(&cls);  // once per process; later calls find it registered
  window_ = CreateWindowExA(0, cls.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                            cls.hInstance, nullptr);
  // Messages sent during creation come before this pointer is set, so Proc gives them to the
  // default procedure and the handler never sees them.
  SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

// Must run on the thread that created the window. handler_ still exists here and can be called for
// the messages of the destruction.
TestWindow::~TestWindow() { DestroyWindow(window_); }

LRESULT CALLBACK TestWindow::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<TestWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  LRESULT result = 0;
  if (self && self->handler_ && self->handler_(message, wParam, lParam, &result)) return result;
  return DefWindowProcA(window, message, wParam, lParam);
}

bool AwaitMessages(NetSim& net, const std::vector<TcpClient*>& clients, size_t count) {
  return net.TickUntil([&] {
    bool all = true;
    for (TcpClient* c : clients) {
      c->Poll();
      // A closed client counts as done, so true does not prove that count messages came. Poll
      // stands outside the condition so that every client is read on each pass.
      all = all && (c->messages.size() >= count || c->closed());
    }
    return all;
  });
}

}  // namespace nettest

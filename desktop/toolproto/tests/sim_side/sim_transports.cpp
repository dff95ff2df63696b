// The double's core window and TCP server.
#include "sim_transports.h"

#include <ws2tcpip.h>

#include <map>
#include <memory>

#include "link/channel0.h"
#include "link/link_header.h"
#include "link/link_tag.h"
#include "link/socket_send.h"
#include "link/stream_framer.h"

namespace rgw::toolproto::simside {
namespace {

using namespace rgw::link;

constexpr UINT_PTR LateTimer = 1;
CoreWindow* g_window = nullptr;

bool IsHello(const uint8_t* m, size_t length) {
  return length >= 4 && ReadHeaderWord(m) == HeaderWord(LinkChannel, LinkHello::Kind);
}

Bytes WelcomeFor(const uint8_t* hello, size_t length) {
  LinkWelcome w{{LinkWelcome::Kind, LinkChannel}, length >= 8 ? ReadHeaderWord(hello + 4) : 0};
  const auto* p = reinterpret_cast<const uint8_t*>(&w);
  return Bytes(p, p + sizeof w);
}

}  // namespace

MessageLog::MessageLog(const std::string& path) {
  if (!path.empty()) file_ = std::fopen(path.c_str(), "ab");
}

MessageLog::~MessageLog() {
  if (file_) std::fclose(file_);
}

void MessageLog::Add(int transport, const uint8_t* message, size_t length) {
  std::lock_guard guard(lock_);
  if (!file_) return;
  std::fprintf(file_, "%d ", transport);
  for (size_t i = 0; i < length; ++i) std::fprintf(file_, "%02x", message[i]);
  std::fputc('\n', file_);
  std::fflush(file_);
}

CoreWindow::CoreWindow(SimDataChannel& channel, MessageLog& log, unsigned lateMs)
    : channel_(channel), log_(log), lateMs_(lateMs) {
  g_window = this;
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = Proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "NeskCoreFSClass";
  RegisterClassA(&wc);
  window_ = CreateWindowExA(0, "NeskCoreFSClass", "NeskCoreFS", WS_POPUP | WS_DISABLED | WS_CAPTION, 0, 0,
                            10, 30, nullptr, nullptr, wc.hInstance, nullptr);
}

CoreWindow::~CoreWindow() {
  if (window_) DestroyWindow(window_);
  UnregisterClassA("NeskCoreFSClass", GetModuleHandleA(nullptr));
  g_window = nullptr;
}

void CoreWindow::SendTo(HWND client, const Bytes& message) {
  COPYDATASTRUCT cds{LinkTag, static_cast<DWORD>(message.size()), const_cast<uint8_t*>(message.data())};
  SendMessageA(client, WM_COPYDATA, reinterpret_cast<WPARAM>(window_), reinterpret_cast<LPARAM>(&cds));
}

LRESULT CoreWindow::OnCopyData(HWND sender, const COPYDATASTRUCT& cds) {
  if (cds.dwData != LinkTag || cds.lpData == nullptr || cds.cbData < 4) return -1;
  const auto* m = static_cast<const uint8_t*>(cds.lpData);
  log_.Add(TransportWindow, m, cds.cbData);
  if (IsHello(m, cds.cbData)) {
    SendTo(sender, WelcomeFor(m, cds.cbData));
    return 0;
  }
  if (ChannelOf(ReadHeaderWord(m)) != DataChannel) return 0;
  auto replies = channel_.Handle(reinterpret_cast<uintptr_t>(sender), m, cds.cbData);
  if (lateMs_ > 0 && !replies.empty()) {
    later_.emplace_back(sender, std::move(replies));
    SetTimer(window_, LateTimer, lateMs_, nullptr);
    return 0;
  }
  for (const auto& r : replies) SendTo(sender, r);
  return 0;
}

void CoreWindow::SendLater() {
  KillTimer(window_, LateTimer);
  auto pending = std::move(later_);
  later_.clear();
  for (const auto& [client, replies] : pending)
    for (const auto& r : replies) SendTo(client, r);
}

LRESULT CALLBACK CoreWindow::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (g_window && msg == WM_COPYDATA)
    return g_window->OnCopyData(reinterpret_cast<HWND>(wParam), *reinterpret_cast<const COPYDATASTRUCT*>(lParam));
  if (g_window && msg == WM_TIMER && wParam == LateTimer) {
    g_window->SendLater();
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TcpServer::TcpServer(SimDataChannel& channel, MessageLog& log, unsigned lateMs)
    : channel_(channel), log_(log), lateMs_(lateMs) {}

TcpServer::~TcpServer() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

uint16_t TcpServer::Start() {
  listener_.reset(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  if (!listener_) return 0;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  int size = sizeof a;
  if (bind(listener_.get(), reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      listen(listener_.get(), 4) != 0 || getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&a), &size) != 0)
    return 0;
  thread_ = std::thread([this] { Run(); });
  return ntohs(a.sin_port);
}

void TcpServer::Run() {
  struct Client {
    UniqueSocket socket;
    std::unique_ptr<StreamFramer> framer = std::make_unique<StreamFramer>();
  };
  std::map<SOCKET, Client> clients;
  while (!stop_) {
    fd_set read;
    FD_ZERO(&read);
    FD_SET(listener_.get(), &read);
    for (auto& [s, c] : clients) FD_SET(s, &read);
    timeval tv{0, 50000};
    if (select(0, &read, nullptr, nullptr, &tv) <= 0) continue;
    if (FD_ISSET(listener_.get(), &read)) {
      SOCKET s = accept(listener_.get(), nullptr, nullptr);
      if (s != INVALID_SOCKET) clients[s].socket.reset(s);
    }
    for (auto it = clients.begin(); it != clients.end();) {
      const SOCKET s = it->first;
      Client& c = it->second;
      if (!FD_ISSET(s, &read)) { ++it; continue; }
      auto space = c.framer->FreeSpace();
      const int got = recv(s, reinterpret_cast<char*>(space.data()), static_cast<int>(space.size()), 0);
      if (got <= 0) { it = clients.erase(it); continue; }
      c.framer->Commit(static_cast<size_t>(got));
      bool bye = false;
      while (auto message = c.framer->Next()) {
        const uint8_t* m = message->data();
        const size_t length = message->size();
        if (length < 4) continue;
        log_.Add(TransportTcp, m, length);
        const uint32_t word = ReadHeaderWord(m);
        if (IsHello(m, length)) {
          const Bytes w = WelcomeFor(m, length);
          SendWhole(s, w.data(), w.size());
        } else if (word == HeaderWord(LinkChannel, LinkBye::Kind)) {
          bye = true;
        } else if (ChannelOf(word) == DataChannel) {
          const auto replies = channel_.Handle(static_cast<uintptr_t>(s) | 0x80000000u, m, length);
          if (lateMs_ > 0 && !replies.empty()) Sleep(lateMs_);
          for (const auto& r : replies) SendWhole(s, r.data(), r.size());
          if (!replies.empty() && ReadHeaderWord(replies.back().data()) == HeaderWord(LinkChannel, LinkBye::Kind))
            bye = true;  // the server went away: the connection ends
        }
      }
      if (bye) it = clients.erase(it);
      else ++it;
    }
  }
}

}  // namespace rgw::toolproto::simside

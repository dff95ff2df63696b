// The double's core window and TCP server.
#include "sim_transports.h"

#include <ws2tcpip.h>

#include <map>
#include <memory>

#include "link/link_header.h"
#include "link/socket_send.h"
#include "link/stream_framer.h"
#include "link_handshake.h"
#include "loopback_socket.h"

namespace rgw::toolproto::simside {
namespace {

using namespace rgw::link;
using namespace rgw::link::test;

// Two transports receive link messages, log them, answer hellos themselves and pass data channel
// messages to one shared SimDataChannel. The window works on the thread that dispatches its
// messages, while the TCP server runs its own thread, so the log and the channel each lock. Late
// replies wait on a timer for the window, whereas the TCP thread sleeps before sending. The source
// number given to the channel tells the clients of both transports apart.
constexpr UINT_PTR LateTimer = 1;

}  // namespace

MessageLog::MessageLog(const std::string& path) {
  // Without a path, or if the file cannot be opened, file_ stays null and Add does nothing.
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
  // Flushing after each line lets the test read the log while this process is still running.
  std::fflush(file_);
}

CoreWindow::CoreWindow(SimDataChannel& channel, MessageLog& log, unsigned lateMs)
    : channel_(channel), log_(log), lateMs_(lateMs),
      window_([this](HWND, UINT msg, WPARAM wParam, LPARAM lParam) { return OnMessage(msg, wParam, lParam); }) {}

std::optional<LRESULT> CoreWindow::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COPYDATA)
    return OnCopyData(reinterpret_cast<HWND>(wParam), *reinterpret_cast<const COPYDATASTRUCT*>(lParam));
  if (msg == WM_TIMER && wParam == LateTimer) {
    SendLater();
    return 0;
  }
  return std::nullopt;
}

LRESULT CoreWindow::OnCopyData(HWND sender, const COPYDATASTRUCT& cds) {
  const auto message = LinkMessageOf(cds);
  // A header word takes 4 bytes, so anything shorter is turned away before it is logged or read.
  if (!message || message->size() < 4) return -1;
  const uint8_t* m = message->data();
  log_.Add(TransportWindow, m, message->size());
  if (IsHello(*message)) {
    window_.SendTo(sender, WelcomeFor(*message));
    return 0;
  }
  if (ChannelOf(ReadHeaderWord(m)) != DataChannel) return 0;
  auto replies = channel_.Handle(reinterpret_cast<uintptr_t>(sender), m, message->size());
  if (lateMs_ > 0 && !replies.empty()) {
    later_.emplace_back(sender, std::move(replies));
    // Setting the same timer again restarts it, so a further request before it fires also
    // postpones the replies already waiting.
    SetTimer(window_.window(), LateTimer, lateMs_, nullptr);
    return 0;
  }
  for (const auto& r : replies) window_.SendTo(sender, r);
  return 0;
}

void CoreWindow::SendLater() {
  // A window timer repeats until it is killed, and one firing sends everything that is waiting.
  KillTimer(window_.window(), LateTimer);
  // The list is emptied before sending, so replies queued during a send go into a fresh list and
  // cannot disturb this loop.
  auto pending = std::move(later_);
  later_.clear();
  for (const auto& [client, replies] : pending)
    for (const auto& r : replies) window_.SendTo(client, r);
}

TcpServer::TcpServer(SimDataChannel& channel, MessageLog& log, unsigned lateMs)
    : channel_(channel), log_(log), lateMs_(lateMs) {}

TcpServer::~TcpServer() {
  // Run sees the flag after at most one 50 ms wait once its current work is done. The join must
  // come before the members go, because the thread uses them.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

uint16_t TcpServer::Start() {
  uint16_t port = 0;
  listener_ = ListenOnLoopback(&port);
  if (!listener_) return 0;
  thread_ = std::thread([this] { Run(); });
  return port;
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
    // A client accepted just above is not in the read set yet, so it is first served in the next
    // round.
    for (auto it = clients.begin(); it != clients.end();) {
      const SOCKET s = it->first;
      Client& c = it->second;
      if (!FD_ISSET(s, &read)) { ++it; continue; }
      // A failed receive drops the client; erasing its entry also closes the socket it owns.
      if (!ReceiveInto(s, *c.framer)) { it = clients.erase(it); continue; }
      bool bye = false;
      // One receive may complete several messages or none, so the framer is emptied before going
      // on. A bye only sets a flag, because erasing the client here would destroy the framer in
      // use.
      while (auto message = c.framer->Next()) {
        const uint8_t* m = message->data();
        const size_t length = message->size();
        if (length < 4) continue;
        log_.Add(TransportTcp, m, length);
        const uint32_t word = ReadHeaderWord(m);
        if (IsHello(*message)) {
          const Bytes w = WelcomeFor(*message);
          SendWhole(s, w.data(), w.size());
        } else if (IsBye(*message)) {
          bye = true;
        } else if (ChannelOf(word) == DataChannel) {
          // The added bit keeps a socket from being taken for a window handle of the same number,
          // and keeps the source from being 0, which means no holder.
          const auto replies = channel_.Handle(static_cast<uintptr_t>(s) | 0x80000000u, m, length);
          if (lateMs_ > 0 && !replies.empty()) Sleep(lateMs_);
          for (const auto& r : replies) SendWhole(s, r.data(), r.size());
          if (!replies.empty() && IsBye(replies.back()))
            bye = true;  // the server went away: the connection ends
        }
      }
      if (bye) it = clients.erase(it);
      else ++it;
    }
  }
}

}  // namespace rgw::toolproto::simside

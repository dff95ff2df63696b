// The request and reply layer: link opening, the requests, the reply hand-over from NeskCli's
// callback and the reply wait.
#include "net_functions.h"

#include <algorithm>
#include <cstring>

#include "link/data_channel.h"
#include "link/link_header.h"
#include "port_text.h"
#include "tool_requests.h"

namespace rgw::toolproto {
namespace {

// The layer whose link is open receives NeskCli's callback (one link per process).
std::atomic<NetFunctions*> g_receiver{nullptr};

uint32_t ReadU32(const uint8_t* p) { return link::ReadHeaderWord(p); }

}  // namespace

NetFunctions::NetFunctions(ToolProfile profile) : NetFunctions(profile, ownRx_, ownTx_) {}

// The event is manual-reset: once Finish sets it, it stays signalled until the next Arm, so a wait
// that starts after the reply returns at once.
NetFunctions::NetFunctions(ToolProfile profile, std::span<uint8_t> rx, std::span<uint8_t> tx)
    : profile_(profile), rx_(rx), tx_(tx), arrivedEvent_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

NetFunctions::~NetFunctions() {
  if (linkState_ != NoLink || library_.Loaded()) CloseLink();
  NetFunctions* self = this;
  // The receiver is cleared only if it is still this layer; another layer that has opened its link
  // since stays registered.
  g_receiver.compare_exchange_strong(self, nullptr);
  if (arrivedEvent_) CloseHandle(arrivedEvent_);
}

int32_t __stdcall NetFunctions::OnLinkMessage(int32_t channel, int32_t kind, int32_t length,
                                              const void* payload) {
  if (NetFunctions* layer = g_receiver.load()) {
    // A negative length or a null payload becomes an empty message, which the length tests in
    // Receive then reject before reading a reply's bytes.
    if (length < 0 || (length > 0 && payload == nullptr)) length = 0;
    layer->Receive(channel, kind, length, static_cast<const uint8_t*>(payload));
  }
  return 0;
}

// With expect_ cleared, a late or second reply matches no branch in Receive and cannot overwrite
// the answered one. The event follows the flag, so a waiter it wakes finds the flag already set.
void NetFunctions::Finish() {
  expect_ = Expect::Nothing;
  replyArrived_.store(true, std::memory_order_release);
  SetEvent(arrivedEvent_);
}

void NetFunctions::Receive(int32_t channel, int32_t kind, int32_t length, const uint8_t* p) {
  std::lock_guard guard(lock_);
  if (link::IsConnectNotice(channel, kind)) {
    linkState_ = kind == link::ConnectedLocal ? WindowLink : TcpLink;
    if (expect_ == Expect::Connect) Finish();
    return;
  }
  if (channel == link::LinkChannel) {
    // A close ends any kind of wait, and linkClosed_ makes WaitReply return false for it. With
    // nothing waiting, only the link state changes.
    if (link::IsClosedNotice(channel, kind, length, p) || kind == 4 /* LinkBye */) {
      linkState_ = NoLink;
      if (expect_ != Expect::Nothing) {
        linkClosed_ = true;
        Finish();
      }
    } else if (kind == 2 /* a later LinkWelcome */) {
      linkState_ = LinkWelcomedAgain;
    }
    return;  // other link messages (menu notices) answer no request of this layer
  }
  if (channel != link::DataChannel) return;

  // A bare status can also end a read or a text request. replyLength_ then stays 0 from Arm, so
  // ReplyData() is empty.
  const bool wantsStatus = expect_ == Expect::Status || expect_ == Expect::DataOrStatus ||
                           expect_ == Expect::TextOrStatus;
  if (kind == link::DataStatus::Kind && wantsStatus && length >= 4) {
    const auto status = static_cast<int32_t>(ReadU32(p));
    // With the 16-bit profile a status of 0x0001FFFF keeps 0xFFFF, which is stored as -1.
    replyResult_ = profile_.statusAs16Bits ? static_cast<int16_t>(status & 0xFFFF) : status;
    Finish();
  } else if (kind == link::DataReply::Kind && expect_ == Expect::DataOrStatus && length >= 4) {
    // The count the peer names, bounded by what it sent and by the receive area.
    size_t n = ReadU32(p) & 0xFFFF;
    // The smallest of the three wins: a claimed 512 in a message of 104 bytes copies 100 into a
    // 1024-byte area.
    n = std::min({n, static_cast<size_t>(length) - 4, rx_.size()});
    std::memcpy(rx_.data(), p + 4, n);
    replyLength_ = n;
    replyResult_ = link::DataDone;
    Finish();
  } else if (kind == link::DataTextReply::Kind && expect_ == Expect::TextOrStatus && length >= 8 &&
             rx_.size() >= 9) {
    // which at 0, the text's length + 1 at 4, the text and its NUL from 8; the text is what
    // was received and fits, up to its first NUL.
    const size_t claimed = ReadU32(p + 4);
    // The 9 leaves room for the 8 head bytes and a closing NUL. For "HELLO" and its NUL in a
    // 14-byte message, n is 6, textLength 5 and replyLength_ 14.
    const size_t n = std::min({claimed, static_cast<size_t>(length) - 8, rx_.size() - 9});
    std::memcpy(rx_.data(), p, 4);
    const auto* text = p + 8;
    const size_t textLength = std::find(text, text + n, uint8_t{0}) - text;
    std::memcpy(rx_.data() + 8, text, textLength);
    rx_[8 + textLength] = 0;
    const uint32_t withNul = static_cast<uint32_t>(textLength + 1);
    // The length word is rewritten to match the text actually kept, which may be shorter than the
    // peer claimed.
    std::memcpy(rx_.data() + 4, &withNul, 4);
    replyLength_ = 8 + textLength + 1;
    replyResult_ = link::DataDone;
    Finish();
  }
}

// Must run before the message goes out: the reply can arrive on another thread before SendData
// returns, and resetting the flag afterwards would lose it. The result starts as DataRefused, so
// an earlier request's result cannot be mistaken for this one's.
void NetFunctions::Arm(Expect expect) {
  std::lock_guard guard(lock_);
  expect_ = expect;
  linkClosed_ = false;
  replyResult_ = link::DataRefused;
  replyLength_ = 0;
  ResetEvent(arrivedEvent_);
  replyArrived_.store(false, std::memory_order_release);
}

void NetFunctions::Disarm() {
  std::lock_guard guard(lock_);
  // The callback may already have ended the wait, in which case there is nothing left to finish.
  if (expect_ != Expect::Nothing) Finish();
}

bool NetFunctions::WaitReply() {
  const ULONGLONG start = GetTickCount64();
  bool quit = false;  // a WM_QUIT taken off the queue, given back to the tool's loop at the end
  int quitCode = 0;
  // The quit is posted again only on leaving the function. Posted inside the loop, it would be
  // picked up again by the next PeekMessageA.
  struct GiveBackQuit {
    bool& quit;
    int& code;
    ~GiveBackQuit() {
      if (quit) PostQuitMessage(code);
    }
  } giveBack{quit, quitCode};
  for (;;) {
    if (replyArrived_.load(std::memory_order_acquire)) {
      // Finish runs under lock_, so taking the lock here waits until the callback has finished
      // with the reply fields.
      std::lock_guard guard(lock_);
      return !linkClosed_;
    }
    // The limit covers the whole wait, and window messages do not restart it: woken after 500 ms
    // of 2000, the next wait lasts at most 1500.
    const ULONGLONG elapsed = GetTickCount64() - start;
    if (elapsed >= profile_.replyTimeoutMs) break;
    MsgWaitForMultipleObjects(1, &arrivedEvent_, FALSE, static_cast<DWORD>(profile_.replyTimeoutMs - elapsed),
                              QS_ALLINPUT);
    MSG msg;
    // The flag is tested before each message, so no further message is dispatched once the reply
    // is in.
    while (!replyArrived_.load(std::memory_order_acquire) && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        quit = true;
        quitCode = static_cast<int>(msg.wParam);
        continue;
      }
      TranslateMessage(&msg);
      // A handler run here may call this layer again; waiting_ makes its Request return SendFailed
      // instead of disturbing the current wait.
      DispatchMessageA(&msg);
    }
  }
  std::lock_guard guard(lock_);
  // A reply that arrived between the last test and this lock still counts. Otherwise Finish closes
  // the wait, so a later reply is ignored.
  if (replyArrived_.load(std::memory_order_acquire)) return !linkClosed_;
  linkState_ = NoLink;
  Finish();
  return false;
}

NetFunctions::Outcome NetFunctions::Request(const void* message, size_t length, Expect expect) {
  if (linkState_ == NoLink) return Outcome::NoLink;
  if (waiting_) return Outcome::SendFailed;  // one request at a time, also from a nested event
  waiting_ = true;
  Arm(expect);
  const int32_t sent = library_.SendData(static_cast<int32_t>(length), message);
  Outcome outcome = Outcome::Answered;
  // Only the low 16 bits decide whether the send failed; -3 has 0xFFFD there and so counts as a
  // failure.
  if ((sent & 0xFFFF) != 0) {
    Disarm();
    if (sent == -3) linkState_ = NoLink;  // NeskCli has no link
    outcome = Outcome::SendFailed;
  } else if (!WaitReply()) {
    outcome = Outcome::NoReply;
  }
  waiting_ = false;
  return outcome;
}

bool NetFunctions::OpenLink(std::string_view host, std::string_view port) {
  const auto portNumber = PortFromText(port);
  if (!portNumber || waiting_) return false;
  if (!library_.Load()) return false;
  // The receiver and the armed wait must be in place before Connect, because the connect notice
  // may come before that call returns.
  g_receiver = this;
  waiting_ = true;
  Arm(Expect::Connect);
  const std::string address(host);
  const int32_t mode = library_.Connect(address.c_str(), *portNumber, &NetFunctions::OnLinkMessage);
  bool ok = false;
  // A mode of 0 means the connect failed, so the wait is cancelled rather than left to run to its
  // time limit.
  if (mode == 0) {
    Disarm();
  } else {
    // A close that follows the connect notice no longer sets linkClosed_, as the wait is already
    // over, so the link state is tested too.
    ok = WaitReply() && linkState_ != NoLink;
  }
  waiting_ = false;
  return ok;
}

bool NetFunctions::CloseLink() {
  // Detaching needs the link, so it comes before Disconnect. Its result is ignored and the link is
  // closed either way.
  if (attached_) Detach();
  if (library_.Loaded()) library_.Disconnect();
  linkState_ = NoLink;
  replyArrived_ = false;
  return true;
}

bool NetFunctions::Attach() {
  attached_ = false;
  const auto request = MakeAttach();
  if (Request(&request, sizeof request, Expect::Status) == Outcome::Answered && replyResult_ == 0)
    attached_ = true;
  return attached_;
}

bool NetFunctions::Detach() {
  // Without a link there is nobody to tell, and dropping the local flag is enough.
  if (linkState_ == NoLink) {
    attached_ = false;
    return true;
  }
  const auto request = MakeDetach();
  // Any answer completes the detach; the status value is not examined.
  if (Request(&request, sizeof request, Expect::Status) != Outcome::Answered) return false;
  attached_ = false;
  return true;
}

bool NetFunctions::RequestText(int32_t which) {
  const auto request = MakeGetText(which);
  return Request(&request, sizeof request, Expect::TextOrStatus) == Outcome::Answered && replyResult_ == 0;
}

bool NetFunctions::ReadBlock(int32_t space, int32_t offset, int32_t length, int32_t key0, int32_t key1,
                             int16_t index) {
  const auto request = MakeRead(static_cast<int16_t>(space), offset, length, key0, key1, index);
  return Request(&request, sizeof request, Expect::DataOrStatus) == Outcome::Answered && replyResult_ == 0;
}

bool NetFunctions::ReadSelected(int32_t offset, int32_t length, int32_t index) {
  const auto request = MakeReadSelected(offset, length, index);
  return Request(&request, sizeof request, Expect::DataOrStatus) == Outcome::Answered && replyResult_ == 0;
}

bool NetFunctions::WriteBlock(uint16_t offset, uint16_t n, int32_t key0, int32_t key1, int32_t index) {
  // The size is tested before the subtraction, which would otherwise wrap. A 1000-byte area allows
  // 980 data bytes.
  if (tx_.size() < WriteHeadSize || n > tx_.size() - WriteHeadSize) return false;
  const auto head = MakeWriteHead(offset, n, key0, key1, index);
  std::memcpy(tx_.data(), &head, sizeof head);
  return Request(tx_.data(), WriteHeadSize + n, Expect::Status) == Outcome::Answered && replyResult_ == 0;
}

bool NetFunctions::SendPVS(int32_t key0, int32_t key1) {
  // Cleared first, so every failing path leaves nothing selected.
  selected_ = false;
  auto report = [this](const std::string& text) {
    if (statusSink_) statusSink_->SetStatusBar(text, false);
    return false;
  };
  if (linkState_ == NoLink) return report("PVS: Not connected");
  // Attaches on demand, so the caller need not call Attach first.
  if (!attached_ && !Attach()) return report("PVS: Not attached");
  const auto request = MakePVS(key0, key1);
  switch (Request(&request, sizeof request, Expect::Status)) {
    case Outcome::NoLink:
      return report("PVS: Not connected");
    case Outcome::SendFailed:
      return report("PVS: Send miss");
    case Outcome::NoReply:
      return report("PVS: Return:" + std::to_string(replyResult_));
    case Outcome::Answered:
      break;
  }
  // A non-zero status fails without a status bar text, unlike the failures above.
  if (replyResult_ != 0) return false;
  selected_ = true;
  return true;
}

std::string NetFunctions::ReplyText() const {
  // The shortest text reply is 8 head bytes and a NUL.
  if (replyLength_ < 9) return {};
  const auto* text = reinterpret_cast<const char*>(rx_.data() + 8);
  return std::string(text, std::find(text, text + (replyLength_ - 8), '\0'));
}

void NetFunctions::PlaceWord(int16_t value) {
  if (tx_.size() >= WriteHeadSize + 2) std::memcpy(tx_.data() + WriteHeadSize, &value, 2);
}

}  // namespace rgw::toolproto

// NetFunctions: the desktop tools' request and reply layer on the data channel. It opens and
// closes the link through NeskCli, turns each data-channel request into one SendData call and
// waits for that request's own reply while the tool's window messages keep running. One
// request is outstanding at a time; a reply is taken only while its request waits, so the
// receive buffer holds exactly the last answered reply.
//
// The callback of a TCP link runs on NeskCli's receive thread: the reply is copied under a
// lock and the arrival flag is set last, so the waiting thread sees the whole reply with it.
#pragma once

#include <windows.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

#include "link/data_channel.h"
#include "link/notices.h"
#include "neskcli_binding.h"

namespace rgw::toolproto {

// The two tools' settings of the layer.
struct ToolProfile {
  DWORD replyTimeoutMs;   // how long a request waits for its reply
  bool statusAs16Bits;    // the status of a DataStatus is kept as its low 16 bits
};
constexpr ToolProfile RemoteToolProfile{2000, false};
constexpr ToolProfile ConfigToolProfile{10000, true};

// Link states.
constexpr int16_t NoLink = 0;
constexpr int16_t WindowLink = -1;
constexpr int16_t TcpLink = -2;
constexpr int16_t LinkWelcomedAgain = 2;

// Where SendPVS reports in words (the tool's status bar).
class StatusSink {
 public:
  virtual ~StatusSink() = default;
  virtual void SetStatusBar(const std::string& text, bool success) = 0;
};

class NetFunctions {
 public:
  // At least 8 + 512 for the largest reply, and 20 + 512 for a write of one reply's worth.
  static constexpr size_t RxBufferSize = 1024;
  static constexpr size_t TxBufferSize = 1000;  // the largest link message
  static constexpr size_t WriteHeadSize = 20;

  explicit NetFunctions(ToolProfile profile);
  // With receive and send areas of the caller's (rx at least 9 bytes, tx at least 20).
  NetFunctions(ToolProfile profile, std::span<uint8_t> rx, std::span<uint8_t> tx);
  NetFunctions(const NetFunctions&) = delete;
  NetFunctions& operator=(const NetFunctions&) = delete;
  ~NetFunctions();

  bool OpenLink(std::string_view host, std::string_view port);
  bool CloseLink();
  bool Attach();
  bool Detach();
  bool RequestText(int32_t which);
  bool ReadBlock(int32_t space, int32_t offset, int32_t length, int32_t key0, int32_t key1,
                 int16_t index);
  bool ReadSelected(int32_t offset, int32_t length, int32_t index);
  // Sends the head and the n data bytes the caller put at TxBuffer()[20].
  bool WriteBlock(uint16_t offset, uint16_t n, int32_t key0, int32_t key1, int32_t index);
  bool SendPVS(int32_t key0, int32_t key1);

  // Waits until the current request is answered, the link closes or the time limit passes;
  // the tool's window messages are dispatched meanwhile. A time-out marks the link lost.
  bool WaitReply();

  int16_t LinkState() const { return linkState_.load(); }
  // Set by the tool's watchdog when it gives the link up.
  void MarkLinkLost() { linkState_ = NoLink; }
  // False exactly while a request waits for its reply.
  bool ReplyArrived() const { return replyArrived_.load(std::memory_order_acquire); }
  int32_t ReplyResult() const { return replyResult_; }
  bool Attached() const { return attached_; }
  bool Selected() const { return selected_; }

  std::span<uint8_t> RxBuffer() { return rx_; }
  std::span<uint8_t> TxBuffer() { return tx_; }
  // The bytes of the last DataReply (as many as were received and fit).
  std::span<const uint8_t> ReplyData() const { return rx_.first(replyLength_); }
  // The text of the last DataTextReply.
  std::string ReplyText() const;
  // Puts a 16-bit word at TxBuffer()[20] for a 2-byte WriteBlock.
  void PlaceWord(int16_t value);

  void SetStatusSink(StatusSink* sink) { statusSink_ = sink; }
  const NeskCliBinding& Library() const { return library_; }

  // NeskCli's callback; hands the message to the layer that opened the link.
  static int32_t __stdcall OnLinkMessage(int32_t channel, int32_t kind, int32_t length,
                                         const void* payload);

 private:
  // What ends the current wait.
  enum class Expect { Nothing, Connect, Status, DataOrStatus, TextOrStatus };
  enum class Outcome { Answered, NoLink, SendFailed, NoReply };

  Outcome Request(const void* message, size_t length, Expect expect);
  void Arm(Expect expect);
  void Disarm();
  void Receive(int32_t channel, int32_t kind, int32_t length, const uint8_t* payload);
  void Finish();  // under lock_: the wait is over

  ToolProfile profile_;
  std::array<uint8_t, RxBufferSize> ownRx_{};
  std::array<uint8_t, TxBufferSize> ownTx_{};
  std::span<uint8_t> rx_;
  std::span<uint8_t> tx_;
  NeskCliBinding library_;
  StatusSink* statusSink_ = nullptr;

  std::atomic<int16_t> linkState_{NoLink};
  std::atomic<bool> replyArrived_{true};
  HANDLE arrivedEvent_;
  std::mutex lock_;          // the fields below, written by the callback
  Expect expect_ = Expect::Nothing;
  bool linkClosed_ = false;  // the link closed while a request waited
  int32_t replyResult_ = link::DataRefused;
  size_t replyLength_ = 0;

  bool waiting_ = false;     // a request is in progress on the tool's thread
  bool attached_ = false;
  bool selected_ = false;
};

}  // namespace rgw::toolproto

// The double's data channel: requests decoded from the link layouts, replies built as the
// simulator module sends them, then bent as the script asks.
#include "sim_data_channel.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "block_layouts.h"
#include "link/channel0.h"
#include "link/data_channel.h"
#include "link/link_header.h"

namespace rgw::toolproto::simside {
namespace {

using namespace rgw::link;

// A field of the request, 0 where it lies beyond the received message.
template <typename T>
T Field(const uint8_t* m, size_t length, size_t at) {
  T v{};
  // A field that lies only partly inside the message also stays 0: four bytes at offset 12 need a
  // length of at least 16. memcpy is used because m + at need not be aligned for T.
  if (at + sizeof(T) <= length) std::memcpy(&v, m + at, sizeof(T));
  return v;
}

template <typename T>
Bytes AsBytes(const T& value) {
  // The message is the struct's memory as it stands, so T must be a plain fixed layout without
  // pointers or owning members.
  const auto* p = reinterpret_cast<const uint8_t*>(&value);
  return Bytes(p, p + sizeof value);
}

Bytes Status(int32_t status) { return AsBytes(DataStatus{{DataStatus::Kind, DataChannel}, status}); }

// A fixed head followed by n bytes.
template <typename Head>
Bytes WithTail(const Head& head, const void* tail, size_t n) {
  Bytes out(sizeof head + n, 0);
  std::memcpy(out.data(), &head, sizeof head);
  // memcpy must not be given a null pointer, even for no bytes, so an empty tail is skipped and
  // the result is the head alone.
  if (n) std::memcpy(out.data() + sizeof head, tail, n);
  return out;
}

// claimed goes into the count field independently of n, the number of bytes really attached.
// Callers here pass the same number for both; Shape makes a false count later by patching the
// finished message.
Bytes DataReplyOf(const uint8_t* data, uint32_t n, uint32_t claimed) {
  return WithTail(DataReply{{DataReply::Kind, DataChannel}, claimed}, data, n);
}

// c_str() supplies the terminating zero, so size() + 1 bytes are attached: "evil" is sent as 5
// bytes.
Bytes TextReplyOf(uint32_t which, const std::string& text, uint32_t claimed) {
  return WithTail(DataTextReply{{DataTextReply::Kind, DataChannel}, which, claimed}, text.c_str(),
                  text.size() + 1);
}

// The caller must keep at + 2 within b.size().
void PutWord(Bytes& b, size_t at, int16_t v) { std::memcpy(b.data() + at, &v, 2); }

Bytes RemoteMenuImage() {
  Bytes b(600, 0);
  const char* texts[] = {"RGW Ground Services <Close window with F10>", "Gate B12",
                         "Request Deboarding", "Request Catering", "Request Cleaning", "", "     ",
                         "Request Fuel", "Request Boarding", "", "", "Close Menu"};
  // The strings are packed one after another from byte 16, each with its terminating zero. An
  // empty string still takes one byte, so the entries after it keep their place in the list.
  size_t at = 16;
  for (const char* t : texts) {
    std::memcpy(b.data() + at, t, std::strlen(t) + 1);
    at += std::strlen(t) + 1;
  }
  toolproto::RemoteMenuHead head{};
  head.changeCounter = 1;
  // Half the text bytes, rounded down, plus one: the twelve strings take 156 bytes, which gives
  // 79.
  head.textLength = static_cast<int16_t>((at - 16) / 2 + 1);
  head.requiredVersion = 2.3f;
  // The head goes into the 16 bytes left free in front of the strings; a larger head would
  // overwrite the first one.
  std::memcpy(b.data(), &head, sizeof head);
  return b;
}

// A block image written by the test.
Bytes FileBytes(const std::string& path) {
  // A file that cannot be opened gives no bytes, which the constructor then pads like any short
  // menu.
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// The script is kept by reference, so it must outlive this object. The system variables and the
// DoorProfile block are set up before the test for scenery blocks, so they exist in either case.
SimDataChannel::SimDataChannel(const SimScript& script) : script_(script) {
  std::memcpy(systemVars_ + FSVersionIDOffset, &script.fsVersion, 2);
  blocks_[{DoorProfileKey.key0, DoorProfileKey.key1}] = {DoorProfileSize, 1, Bytes(DoorProfileSize, 0)};
  if (!script.sceneryBlocks) return;
  Bytes settings(ServiceSettingsSize, 0xEE);  // scenery bytes the tools must leave alone
  PutWord(settings, TailPushOffset, 0);
  for (int i = 0; i < ServiceCount; ++i) {
    // Each service has two adjacent words, the lower value first: service 2 gets 120 at
    // TimersOffset + 8 and 720 at TimersOffset + 10.
    PutWord(settings, TimersOffset + 4 * i, script.zeroTimers ? 0 : static_cast<int16_t>(60 + 30 * i));
    PutWord(settings, TimersOffset + 4 * i + 2, script.zeroTimers ? 0 : static_cast<int16_t>(600 + 60 * i));
  }
  const int16_t sounds[SoundWordCount] = {-1, 80, 150, 900, 150, 500};
  for (int w = 0; w < SoundWordCount; ++w) PutWord(settings, SoundsOffset + 2 * w, sounds[w]);
  blocks_[{ServiceSettingsKey.key0, ServiceSettingsKey.key1}] = {ServiceSettingsSize, 1, settings};
  blocks_[{ServiceCommandKey.key0, ServiceCommandKey.key1}] = {16, 1, Bytes(16, 0)};
  Bytes menu = script.menuFile.empty() ? RemoteMenuImage() : FileBytes(script.menuFile);
  // A short menu is filled up with zeros to 600 bytes; a longer one keeps its own size, which
  // becomes the element size.
  if (menu.size() < 600) menu.resize(600, 0);
  blocks_[{RemoteMenuKey.key0, RemoteMenuKey.key1}] = {static_cast<uint16_t>(menu.size()), 1, menu};
}

// Finds one element and its size, or returns null for an unknown key or an index outside the
// block, leaving *size untouched. Each block is made with a count of 1, so only index 0 succeeds.
// The pointer goes straight into the store: writes through it are lasting, and it may be used only
// while Handle holds lock_.
uint8_t* SimDataChannel::Element(int32_t key0, int32_t key1, int32_t index, size_t* size) {
  auto it = blocks_.find({key0, key1});
  if (it == blocks_.end() || index < 0 || index >= it->second.count) return nullptr;
  *size = it->second.elementSize;
  return it->second.data.data() + static_cast<size_t>(index) * it->second.elementSize;
}

Bytes SimDataChannel::ReadReply(const uint8_t* area, size_t available, int32_t offset, uint32_t length) {
  if (offset < 0 || static_cast<size_t>(offset) > available) return Status(DataNotFound);
  // A read past the end is shortened, not refused: 4 bytes at offset 80 of the 82 system variable
  // bytes give 2. An offset equal to the size gives a reply with a count of 0.
  const uint32_t n = std::min<uint32_t>({length, MaxDataReply, static_cast<uint32_t>(available - offset)});
  return DataReplyOf(area + offset, n, n);
}

// Carries out one request and builds its honest reply; Handle calls it with lock_ held. Attaching,
// selecting and reading the selection depend on holder_, while plain reads, writes and text
// requests work for any source. An empty result means an unknown kind.
Bytes SimDataChannel::Answer(uintptr_t source, const uint8_t* m, size_t length) {
  const uint16_t kind = KindOf(ReadHeaderWord(m));
  switch (kind) {
    case DataAttach::Kind:
      // One source holds the channel at a time. A second attach is refused even from the holder
      // itself, until a detach sets holder_ back to 0.
      if (holder_ != 0) return Status(DataRefused);
      holder_ = source;
      selKey0_ = selKey1_ = 0;
      return Status(DataDone);
    case PVS::Kind: {
      if (holder_ != source) return Status(DataRefused);
      size_t size = 0;
      const auto key0 = Field<int32_t>(m, length, 8), key1 = Field<int32_t>(m, length, 12);
      // Element 0 is looked up only to prove that the block exists. On failure the earlier
      // selection stays in force.
      if (!Element(key0, key1, 0, &size)) return Status(DataNotFound);
      selKey0_ = key0;
      selKey1_ = key1;
      selInstance_ = Field<int32_t>(m, length, 4);
      return Status(DataDone);
    }
    case DataRead::Kind: {
      const auto space = Field<int32_t>(m, length, 4);
      const auto offset = Field<int32_t>(m, length, 8);
      const auto count = Field<uint32_t>(m, length, 12);
      if (space == SpaceSystemVars) return ReadReply(systemVars_, sizeof systemVars_, offset, count);
      if (space != SpaceBlockElement0 && space != SpaceBlockElementByIndex) return Status(DataNotFound);
      size_t size = 0;
      // The index field counts only in the by-index space; in the other one it is ignored and
      // element 0 is read.
      const int32_t index = space == SpaceBlockElement0 ? 0 : Field<int32_t>(m, length, 24);
      const uint8_t* e = Element(Field<int32_t>(m, length, 16), Field<int32_t>(m, length, 20), index, &size);
      if (!e) return Status(DataNotFound);
      return ReadReply(e, size, offset, count);
    }
    case DataReadSelected::Kind: {
      // Both keys 0 stand for no selection, the state after an attach or a detach, so the holder
      // must select a block before this read.
      if (holder_ != source || (selKey0_ == 0 && selKey1_ == 0)) return Status(DataRefused);
      size_t size = 0;
      // A selection made with a nonzero instance field takes the element index from each read;
      // otherwise element 0 is read.
      const uint8_t* e = Element(selKey0_, selKey1_, selInstance_ ? Field<int32_t>(m, length, 12) : 0, &size);
      if (!e) return Status(DataNotFound);
      return ReadReply(e, size, Field<int32_t>(m, length, 4), Field<uint32_t>(m, length, 8));
    }
    case DataWrite::Kind: {
      const auto offset = Field<uint16_t>(m, length, 4);
      const auto count = Field<uint16_t>(m, length, 6);
      size_t size = 0;
      const auto key0 = Field<int32_t>(m, length, 8), key1 = Field<int32_t>(m, length, 12);
      uint8_t* e = Element(key0, key1, Field<int32_t>(m, length, 16), &size);
      if (!e) return Status(DataNotFound);
      if (offset < size && length > sizeof(DataWrite)) {
        // The copy is limited by the stated count, the room left in the element and the bytes
        // really received. With 8 bytes sent for offset 12 of the 16-byte command block, 4 are
        // stored. When nothing can be copied the answer is still DataDone.
        const size_t n = std::min<size_t>({count, size - offset, length - sizeof(DataWrite)});
        std::memcpy(e + offset, m + sizeof(DataWrite), n);
      }
      const bool commandBlock = key0 == ServiceCommandKey.key0 && key1 == ServiceCommandKey.key1;
      int16_t word = 0;
      std::memcpy(&word, e + CommandWordOffset, 2);
      // The word is tested after the write, so the tool gets DataDone for its save command and a
      // later read already finds NoCommand.
      if (commandBlock && script_.answerSave && word == SaveSettingsCommand) {
        word = NoCommand;  // the scenery has saved the settings
        std::memcpy(e + CommandWordOffset, &word, 2);
      }
      return Status(DataDone);
    }
    case DataDetach::Kind:
      if (holder_ != source) return Status(DataRefused);
      holder_ = 0;
      selKey0_ = selKey1_ = 0;
      return Status(DataDone);
    case DataGetText::Kind: {
      const auto which = Field<int32_t>(m, length, 4);
      if (which != TextAircraftFolder && which != TextAircraftTitle) return Status(DataRefused);
      const std::string& text = which == TextAircraftFolder ? script_.aircraftFolder : script_.aircraftTitle;
      // The count includes the terminating zero: the default folder has 17 characters and is
      // announced as 18.
      return TextReplyOf(static_cast<uint32_t>(which), text, static_cast<uint32_t>(text.size() + 1));
    }
    default:
      return {};
  }
}

// Bends the finished replies and never touches the store, so Handle can call it after releasing
// lock_. Status replies pass through both oversize modes unchanged.
void SimDataChannel::Shape(uint16_t kind, std::vector<Bytes>& replies) {
  if (replies.empty()) return;
  Bytes& reply = replies.front();
  const uint16_t replyKind = KindOf(ReadHeaderWord(reply.data()));
  switch (script_.hostile) {
    case Hostile::None:
      return;
    case Hostile::OversizeClaim: {  // the fields claim more than was sent
      // The value is still positive when read as a signed 32-bit number, so a check for negative
      // lengths alone does not catch it. The count sits at byte 4 of a data reply and at byte 8 of
      // a text reply, after the text's selector.
      const uint32_t huge = 0x7FFFFFF0;
      if (replyKind == DataReply::Kind) std::memcpy(reply.data() + 4, &huge, 4);
      if (replyKind == DataTextReply::Kind) std::memcpy(reply.data() + 8, &huge, 4);
      return;
    }
    case Hostile::OversizeData: {  // 900 bytes of data or text, consistently counted
      if (replyKind == DataReply::Kind) {
        Bytes big(900, 0x5A);
        reply = DataReplyOf(big.data(), 900, 900);
      } else if (replyKind == DataTextReply::Kind) {
        // The selector is carried over from the real reply, so only the length is unusual: 900
        // characters and the zero make 901.
        reply = TextReplyOf(Field<uint32_t>(reply.data(), reply.size(), 4), std::string(900, 'X'), 901);
      }
      return;
    }
    case Hostile::Unrelated:
    case Hostile::UnrelatedOnly: {
      std::vector<Bytes> before;
      before.push_back(AsBytes(LinkWelcome{{LinkWelcome::Kind, LinkChannel}, 0}));
      before.push_back(AsBytes(LinkMenuSelect{{LinkMenuSelect::Kind, LinkChannel}, 1, 0}));
      // A reply of a kind this request never gets: status requests a data reply, reads a text
      // reply, text requests a data reply.
      const uint8_t evil[4] = {'E', 'V', 'I', 'L'};
      if (kind == DataRead::Kind || kind == DataReadSelected::Kind)
        before.push_back(TextReplyOf(1, "evil", 5));
      else
        before.push_back(DataReplyOf(evil, 4, 4));
      // The real reply comes last, so the tool has to pass over three other messages to reach it.
      if (script_.hostile == Hostile::Unrelated) before.insert(before.end(), replies.begin(), replies.end());
      // This replaces the vector's contents, so the reference reply must not be used afterwards.
      replies = std::move(before);
      return;
    }
  }
}

// The script's rules apply in a fixed order: a bye comes first and leaves the request undone, a
// refusal skips Answer, and silence is decided only after that.
std::vector<Bytes> SimDataChannel::Handle(uintptr_t source, const uint8_t* message, size_t length) {
  if (length < 4) return {};
  const uint16_t kind = KindOf(ReadHeaderWord(message));
  std::vector<Bytes> replies;
  if (script_.byeOnKind != 0 && kind == script_.byeOnKind)  // the server shuts down instead
    return {AsBytes(LinkBye{{LinkBye::Kind, LinkChannel}})};
  {
    std::lock_guard guard(lock_);
    Bytes reply = script_.refusedKinds.count(kind) ? Status(DataRefused) : Answer(source, message, length);
    // A silent kind has already been carried out here unless it was also refused: an unanswered
    // attach still takes the channel, and an unanswered write still changes the block.
    if (reply.empty() || script_.silentKinds.count(kind)) return {};
    replies.push_back(std::move(reply));
  }
  Shape(kind, replies);
  return replies;
}

}  // namespace rgw::toolproto::simside

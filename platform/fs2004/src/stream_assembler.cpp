// The command-stream assembler of the tests (see stream_assembler.h).
#include "fs2004/stream_assembler.h"

#include <cstring>
#include <stdexcept>

#include "fs2004/scenery_interface.h"

namespace rgw::fs9 {

StreamAssembler& StreamAssembler::U8(uint8_t v) {
  bytes_.push_back(v);
  return *this;
}

// The numeric writers append the value's bytes as they lie in memory, which is low byte first on
// Windows.
StreamAssembler& StreamAssembler::U16(uint16_t v) { return Bytes(&v, 2); }
StreamAssembler& StreamAssembler::U32(uint32_t v) { return Bytes(&v, 4); }
StreamAssembler& StreamAssembler::F32(float v) { return Bytes(&v, 4); }
StreamAssembler& StreamAssembler::F64(double v) { return Bytes(&v, 8); }

StreamAssembler& StreamAssembler::Bytes(const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  bytes_.insert(bytes_.end(), p, p + size);
  return *this;
}

// The terminating zero is written too, so "AB" takes 3 bytes.
StreamAssembler& StreamAssembler::Text(const std::string& text) {
  return Bytes(text.c_str(), text.size() + 1);
}

StreamAssembler& StreamAssembler::Zeros(size_t count) {
  bytes_.insert(bytes_.end(), count, 0);
  return *this;
}

// Names the offset of the next byte to be written. A name can be used once; a repeat throws.
StreamAssembler& StreamAssembler::Label(const std::string& name) {
  if (!labels_.emplace(name, static_cast<uint32_t>(bytes_.size())).second)
    throw std::logic_error("label defined twice: " + name);
  return *this;
}

StreamAssembler& StreamAssembler::Rel16(const std::string& to, const std::string& from) {
  // The position is noted before the placeholder is appended, so it points at the two bytes Build
  // will fill. Either label may be defined later.
  fixups_.push_back({bytes_.size(), to, from, 0});
  return U16(0);
}

StreamAssembler& StreamAssembler::End() { return U16(scenery::kOpEnd); }

// The length counts the command's own 4 bytes: Skip(10) writes them and 6 zeros. A length below 4
// is written as given, with no padding.
StreamAssembler& StreamAssembler::Skip(uint16_t length) {
  U16(scenery::kOpSkip).U16(length);
  return Zeros(length > 4 ? length - 4 : 0);
}

StreamAssembler& StreamAssembler::Op34() { return U16(scenery::kOp34); }
StreamAssembler& StreamAssembler::Op136(uint16_t a, uint16_t b) {
  return U16(scenery::kOp136).U16(a).U16(b);
}
StreamAssembler& StreamAssembler::Op137(uint16_t a, uint16_t b) {
  return U16(scenery::kOp137).U16(a).U16(b);
}

// The record's distance is counted from the start of the command, not from the field that holds
// it. With the command at 100 and the record at 140, the field at 106 receives 40. The empty
// `from` name tells Build to use that start.
StreamAssembler& StreamAssembler::Custom(uint16_t tag, uint16_t sub, const std::string& record) {
  size_t start = bytes_.size();
  U16(scenery::kOpCustom).U16(tag).U16(sub);
  fixups_.push_back({bytes_.size(), record, "", start});
  return U16(0);
}

// Writes the given offset directly, without a label, so Build neither resolves nor checks it.
StreamAssembler& StreamAssembler::CustomAt(uint16_t tag, uint16_t sub, int16_t data_offset) {
  return U16(scenery::kOpCustom).U16(tag).U16(sub).I16(data_offset);
}

// Unlike the commands above, this one has a one-byte opcode, so what follows may lie at an odd
// offset.
StreamAssembler& StreamAssembler::ByteMark(int16_t value) {
  return U8(scenery::kByteMark).I16(value);
}

StreamAssembler& StreamAssembler::ByteExtension(uint16_t tag, uint16_t sub) {
  return U8(scenery::kByteExtension).U16(tag).U16(sub);
}

uint32_t StreamAssembler::Offset(const std::string& label) const { return labels_.at(label); }

// Patches a copy, so the assembler can be extended and built again. An undefined label throws.
std::vector<uint8_t> StreamAssembler::Build() const {
  std::vector<uint8_t> out = bytes_;
  for (const Fixup& f : fixups_) {
    auto to = labels_.find(f.to);
    if (to == labels_.end()) throw std::logic_error("undefined label: " + f.to);
    int64_t origin = static_cast<int64_t>(f.base);
    if (!f.from.empty()) {
      auto from = labels_.find(f.from);
      if (from == labels_.end()) throw std::logic_error("undefined label: " + f.from);
      origin = from->second;
    }
    // Negative when the target comes first: a label at 20 measured from one at 50 gives -30.
    // Values beyond a signed 16-bit field throw instead of being cut.
    int64_t distance = static_cast<int64_t>(to->second) - origin;
    if (distance < INT16_MIN || distance > INT16_MAX)
      throw std::logic_error("distance beyond 16 bits to " + f.to);
    int16_t d = static_cast<int16_t>(distance);
    std::memcpy(out.data() + f.at, &d, 2);
  }
  return out;
}

}  // namespace rgw::fs9

// A small assembler for the command streams the stand-in's scenery driver runs (formats in
// fs2004/scenery_interface.h): raw little-endian values, labels, 16-bit distances between
// labels resolved at Build, and one writer per record the driver knows, for both the scenery
// stream and the byte-code stream. Tests of the stand-in and of the scenery-command module,
// and fs2004sim's scenario files (scenario.h), build their streams with it, e.g.
//   StreamAssembler a;
//   a.Custom(0x1954, 7, "test").Op34().End();
//   a.Label("test").I16(10).U8(4).U8(2).I16(0).I16(5).I16(0);
//   std::vector<uint8_t> bytes = a.Build();
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace rgw::fs9 {

class StreamAssembler {
 public:
  // Raw values at the current end.
  StreamAssembler& U8(uint8_t v);
  StreamAssembler& U16(uint16_t v);
  StreamAssembler& I16(int16_t v) { return U16(static_cast<uint16_t>(v)); }
  StreamAssembler& U32(uint32_t v);
  StreamAssembler& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
  StreamAssembler& F32(float v);
  StreamAssembler& F64(double v);
  StreamAssembler& Bytes(const void* data, size_t size);
  StreamAssembler& Text(const std::string& text);  // with its terminating NUL
  StreamAssembler& Zeros(size_t count);

  // Names the current offset (a name is defined once).
  StreamAssembler& Label(const std::string& name);
  // An i16 here: offset(to) - offset(from), both labels.
  StreamAssembler& Rel16(const std::string& to, const std::string& from);

  // Scenery stream records.
  StreamAssembler& End();                          // opcode 0
  StreamAssembler& Skip(uint16_t length);          // opcode 13: whole length, zero body
  StreamAssembler& Op34();
  StreamAssembler& Op136(uint16_t a, uint16_t b);
  StreamAssembler& Op137(uint16_t a, uint16_t b);
  // A custom command whose record lies at `record` (data offset resolved at Build) ...
  StreamAssembler& Custom(uint16_t tag, uint16_t sub, const std::string& record);
  // ... or at a fixed data offset from the command.
  StreamAssembler& CustomAt(uint16_t tag, uint16_t sub, int16_t data_offset = 0);

  // Byte-code stream codes; an extension's record follows with the raw writers.
  StreamAssembler& ByteEnd() { return U8(0x00); }
  StreamAssembler& ByteNop() { return U8(0x01); }
  StreamAssembler& ByteMark(int16_t value);
  StreamAssembler& ByteExtension(uint16_t tag, uint16_t sub);

  size_t size() const { return bytes_.size(); }
  // The offset of a defined label; throws std::out_of_range when there is none.
  uint32_t Offset(const std::string& label) const;
  // The bytes with every distance filled in; throws std::logic_error for an undefined label
  // or a distance beyond 16 bits.
  std::vector<uint8_t> Build() const;

 private:
  struct Fixup {
    size_t at;
    std::string to;
    std::string from;   // empty: `base` is the origin
    size_t base;
  };
  std::vector<uint8_t> bytes_;
  std::map<std::string, uint32_t> labels_;
  std::vector<Fixup> fixups_;
};

}  // namespace rgw::fs9

// The test scripts' assembler (see script_assembler.h).
#include "script_assembler.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace scripttest {
namespace {

void Put32(std::vector<uint8_t>& code, uint32_t at, uint32_t value) {
  std::memcpy(code.data() + at, &value, 4);
}

}  // namespace

Operand Imm(uint32_t value) {
  Operand o;
  o.kind = Operand::kImm;
  o.value = value;
  return o;
}

// A negative addend survives the unsigned field, since `OpWithLength` casts it back to signed when
// it records the fixup.
Operand Rel(const std::string& label, int32_t addend) {
  Operand o;
  o.kind = Operand::kRel;
  o.label = label;
  o.value = static_cast<uint32_t>(addend);
  return o;
}

Operand Bytes(const std::vector<uint8_t>& bytes) {
  Operand o;
  o.kind = Operand::kBytes;
  o.bytes = bytes;
  return o;
}

Operand Text(const std::string& text) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  bytes.push_back(0);
  return Bytes(bytes);
}

Operand Pose(const PoseBlock& pose) {
  std::vector<uint8_t> bytes(sizeof pose);
  std::memcpy(bytes.data(), &pose, sizeof pose);
  return Bytes(bytes);
}

void ScriptAssembler::Align() {
  while (code_.size() % 4) code_.push_back(0);
}

// Marks the current end without aligning, which is why the data methods call `Align` first. Using
// a name again moves the label to the newer place.
ScriptAssembler& ScriptAssembler::Label(const std::string& name) {
  labels_[name] = static_cast<uint32_t>(code_.size());
  return *this;
}

// Counts 4 bytes for opcode and length, 4 for each immediate or relative operand and the full size
// of inline bytes, then rounds up to 4: an `Imm` and the text "hello" give 4 + 4 + 6 = 14, so 16.
ScriptAssembler& ScriptAssembler::Op(uint16_t opcode, std::initializer_list<Operand> operands) {
  uint32_t length = 4;
  for (const Operand& o : operands) length += o.kind == Operand::kBytes ? o.bytes.size() : 4;
  length = (length + 3) & ~3u;
  return OpWithLength(opcode, static_cast<uint16_t>(length), operands);
}

ScriptAssembler& ScriptAssembler::OpWithLength(uint16_t opcode, uint16_t length,
                                               std::initializer_list<Operand> operands) {
  Align();
  const uint32_t start = static_cast<uint32_t>(code_.size());
  code_.push_back(opcode & 0xFF);
  code_.push_back(opcode >> 8);
  code_.push_back(length & 0xFF);
  code_.push_back(length >> 8);
  for (const Operand& o : operands) {
    const uint32_t at = static_cast<uint32_t>(code_.size());
    if (o.kind == Operand::kBytes) {
      code_.insert(code_.end(), o.bytes.begin(), o.bytes.end());
      continue;
    }
    // A relative operand stays zero here and is filled in by `Build`, because its label may be
    // defined further on.
    code_.resize(at + 4);
    if (o.kind == Operand::kImm)
      Put32(code_, at, o.value);
    else
      fixups_.push_back({at, start, o.label, static_cast<int32_t>(o.value)});
  }
  // The length field rules: pad to it, or cut the operands (a malformed instruction).
  const uint32_t end = start + std::max<uint32_t>(length, 4);
  code_.resize(end);
  // Drops fixups whose operand was cut, or `Build` would write over whatever follows. With length
  // 10 and two relative operands, the second lies at 8 to 12 and loses its fixup, while the first
  // at 4 to 8 keeps it.
  std::erase_if(fixups_, [&](const Fixup& f) { return f.at + 4 > end; });
  return *this;
}

ScriptAssembler& ScriptAssembler::Int(const std::string& name, int32_t value) {
  Align();
  Label(name);
  code_.resize(code_.size() + 4);
  Put32(code_, static_cast<uint32_t>(code_.size() - 4), static_cast<uint32_t>(value));
  return *this;
}

ScriptAssembler& ScriptAssembler::Byte(const std::string& name, uint8_t value) {
  Align();
  Label(name);
  code_.push_back(value);
  return *this;
}

ScriptAssembler& ScriptAssembler::String(const std::string& name, const std::string& text) {
  Align();
  Label(name);
  code_.insert(code_.end(), text.begin(), text.end());
  code_.push_back(0);
  return *this;
}

ScriptAssembler& ScriptAssembler::Block(const std::string& name,
                                        const std::vector<uint8_t>& bytes) {
  Align();
  Label(name);
  code_.insert(code_.end(), bytes.begin(), bytes.end());
  return *this;
}

// The path pointer is absolute, so it goes to `pointers_` and not to the fixups, and stays zero
// until `Relocate`. The path gets a label of its own, the slot's name with ".path" added.
ScriptAssembler& ScriptAssembler::Slot(const std::string& name, const std::string& path,
                                       uint32_t flags) {
  Align();
  Label(name);
  const uint32_t at = static_cast<uint32_t>(code_.size());
  code_.resize(at + 12);
  Put32(code_, at + 8, flags);
  pointers_.push_back({at + 4, name + ".path"});
  return String(name + ".path", path);
}

uint32_t ScriptAssembler::Offset(const std::string& label) const {
  auto it = labels_.find(label);
  if (it == labels_.end()) {
    std::fprintf(stderr, "script assembler: unknown label %s\n", label.c_str());
    std::abort();
  }
  return it->second;
}

// Patches a copy, so more code can be added and `Build` called again. An instruction at 8 that
// refers to a label at 40 with addend 4 gets 36; a label behind the instruction wraps to the two's
// complement of the negative distance.
std::vector<uint8_t> ScriptAssembler::Build() const {
  std::vector<uint8_t> code = code_;
  for (const Fixup& f : fixups_)
    if (f.at + 4 <= code.size())
      Put32(code, f.at, Offset(f.label) + static_cast<uint32_t>(f.addend) - f.instruction);
  return code;
}

// `base` must point to the first byte of a whole built copy, as both the pointer places and the
// label offsets count from there.
void ScriptAssembler::Relocate(uint8_t* base) const {
  for (const auto& [at, label] : pointers_) {
    const uint32_t address =
        static_cast<uint32_t>(reinterpret_cast<uintptr_t>(base + Offset(label)));
    std::memcpy(base + at, &address, 4);
  }
}

// Keeps a reference to the assembler for later label lookups, so the assembler must outlive this
// object. Relocation has to wait until `bytes_` exists, because the slot pointers hold addresses
// inside it.
PlacedScript::PlacedScript(const ScriptAssembler& assembler)
    : assembler_(assembler), bytes_(assembler.Build()) {
  assembler_.Relocate(bytes_.data());
}

// Reads the placed bytes, not the assembler's, so after a run it gives what the script left in the
// variable.
int32_t PlacedScript::Int(const std::string& label) {
  int32_t value;
  std::memcpy(&value, at(label), 4);
  return value;
}

}  // namespace scripttest

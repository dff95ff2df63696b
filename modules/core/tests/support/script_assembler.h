// A small assembler for test scripts: instructions by opcode name with immediate, relative
// (label) and inline operands, labels, and data (variables, texts, records), so that a script
// reads like its listing. Relative operands count from the first byte of the instruction that
// holds them, as the interpreter reads them. Lengths are computed unless given.
//
//   ScriptAssembler a;
//   a.Op(kOpSetVar, {Rel("x"), Imm(5)})
//    .Op(kOpJumpIfVarIn, {Rel("done"), Rel("x"), Imm(1), Imm(9)})
//    .Op(kOpSetVar, {Rel("x"), Imm(0)})
//    .Label("done").Op(kOpEnd)
//    .Int("x", 0);
//   std::vector<uint8_t> bytes = a.Build();   // a.Offset("x") is where x lies
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "script_interpreter.h"

namespace scripttest {

using namespace neskcore;  // opcode names

struct Operand {
  enum Kind { kImm, kRel, kBytes } kind = kImm;
  uint32_t value = 0;          // kImm; for kRel an addend to the label's offset
  std::string label;           // kRel
  std::vector<uint8_t> bytes;  // kBytes, inline
};

Operand Imm(uint32_t value);
// label address (+ addend) - address of this instruction.
Operand Rel(const std::string& label, int32_t addend = 0);
Operand Bytes(const std::vector<uint8_t>& bytes);
// Inline NUL-terminated text.
Operand Text(const std::string& text);
Operand Pose(const PoseBlock& pose);

class ScriptAssembler {
 public:
  ScriptAssembler& Label(const std::string& name);
  ScriptAssembler& Op(uint16_t opcode, std::initializer_list<Operand> operands = {});
  // An instruction whose length field says `length`, whatever its operands take (padded with
  // zeros, or cut).
  ScriptAssembler& OpWithLength(uint16_t opcode, uint16_t length,
                                std::initializer_list<Operand> operands = {});
  // Data, each at a label, 4-byte aligned.
  ScriptAssembler& Int(const std::string& name, int32_t value);
  ScriptAssembler& Byte(const std::string& name, uint8_t value);
  ScriptAssembler& String(const std::string& name, const std::string& text);
  ScriptAssembler& Block(const std::string& name, const std::vector<uint8_t>& bytes);
  // A `ModuleSlot` whose path text follows it: {0, &path, flags}; the path pointer is patched
  // by `Relocate` once the script's address is known.
  ScriptAssembler& Slot(const std::string& name, const std::string& path, uint32_t flags = 0);

  // The script's bytes; aborts the test program on an unknown label.
  std::vector<uint8_t> Build() const;
  uint32_t Offset(const std::string& label) const;
  uint32_t size() const { return static_cast<uint32_t>(code_.size()); }
  // Writes the absolute pointers (slot paths) into a built copy placed at `base`.
  void Relocate(uint8_t* base) const;

 private:
  struct Fixup {
    uint32_t at;           // where the operand lies
    uint32_t instruction;  // the instruction it counts from
    std::string label;
    int32_t addend;
  };
  void Align();
  std::vector<uint8_t> code_;
  std::map<std::string, uint32_t> labels_;
  std::vector<Fixup> fixups_;
  std::vector<std::pair<uint32_t, std::string>> pointers_;  // absolute pointers to labels
};

// The script built and placed in memory of its own (ready to run, slot paths relocated).
class PlacedScript {
 public:
  explicit PlacedScript(const ScriptAssembler& assembler);
  uint8_t* data() { return bytes_.data(); }
  const uint8_t* start() const { return bytes_.data(); }
  uint8_t* at(const std::string& label) { return bytes_.data() + assembler_.Offset(label); }
  int32_t Int(const std::string& label);
  uint8_t Byte(const std::string& label) { return *at(label); }

 private:
  const ScriptAssembler& assembler_;
  std::vector<uint8_t> bytes_;
};

}  // namespace scripttest

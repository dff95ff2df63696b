// The expression machine: the opcode table, the evaluation loop over a fixed stack of 40
// slots on the evaluator's own frame, and sub-command 17 of both command forms.
// A slot holds a double or a position handle (the address of a 24-byte world position that
// opcodes 49 and 50 push); only the position opcodes 51, 52, 62, 72 and 73 take handles, and
// they refuse slots that hold plain numbers. Every variable access goes through
// ResolveVariable and is made only when the whole width it reads or writes is available.
#include "expression.h"

#include <cmath>
#include <cstring>

#include "subcommand_entries.h"
#include "variables.h"

namespace chor {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double TwoPi = 2 * Pi;
constexpr double DegreesToRadians = 0.0174532925199433;
constexpr double RadiansToDegrees = 57.29577951308231;
constexpr double Angle16ToRadians = TwoPi / 65536.0;
constexpr double RadiansToAngle16 = 65536.0 / TwoPi;
constexpr double Angle32ToRadians = TwoPi / 4294967296.0;
constexpr double RadiansToAngle32 = 4294967296.0 / TwoPi;
constexpr int32_t PositionSize = 24;   // three signed 64-bit components
constexpr int32_t VariableOperand = 6;  // {u16 space, i16 offset, i16 key offset}

// Opcode words.
namespace op {
constexpr uint16_t End = 0;
constexpr uint16_t If = 46;
constexpr uint16_t Else = 47;
constexpr uint16_t EndIf = 48;
constexpr uint16_t Last = 74;
}  // namespace op

// A double converted to an integer the way the processor's conversion does it: truncated
// toward zero, and the "integer indefinite" value (the lowest one) for NaN and values out of
// range, where a plain C++ conversion would be undefined.
int32_t ToInt32(double x) {
  if (!(x > -2147483649.0 && x < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(x);
}
int64_t ToInt64(double x) {
  if (!(x > -9223372036854775808.0 && x < 9223372036854775808.0)) return INT64_MIN;
  return static_cast<int64_t>(x);
}
// Rounded half away from zero: T + 0.5 when T > 0, else T - 0.5, then truncated.
int32_t RoundAway(double x) { return ToInt32(x > 0 ? x + 0.5 : x - 0.5); }
// 64-bit products that wrap instead of overflowing.
int64_t WrapMul(int64_t a, int64_t b) { return int64_t(uint64_t(a) * uint64_t(b)); }
int64_t WrapAdd(int64_t a, int64_t b) { return int64_t(uint64_t(a) + uint64_t(b)); }

struct Slot {
  double value;
  uint8_t* position;   // nonzero: a position handle (value is then its address)
};

class Machine {
 public:
  Machine(ChorState& state, uint8_t* program, uint32_t flags)
      : state_(state), program_(program), flags_(flags | SystemVarsAllowed) {}

  uint32_t Run() {
    int32_t pc = 0;
    for (;;) {
      const uint16_t code = Load<uint16_t>(program_ + pc);
      if (Ends(code)) return uint32_t(pc + 2);
      const ExprOp& row = ExprOpTable[code];
      if (depth_ < row.minDepth || depth_ > row.maxDepth) {
        pc += row.length;
        continue;
      }
      int32_t next = pc + row.length;
      if (!Execute(code, program_ + pc + 2, pc, &next)) return uint32_t(next + 2);
      pc = next;
    }
  }

 private:
  // Ends the expression: opcode 0, and every word outside 1..74 (a negative low byte or one of
  // 75 and above is outside it too).
  static bool Ends(uint16_t code) { return code == op::End || code > op::Last; }

  // Scans forward from the opcode at `pc` to the first opcode in `stops`, by table lengths,
  // and gives the position after it. When the scan reaches the end of the expression first,
  // the expression ends there: false with *at = the ending opcode's position.
  bool ScanTo(int32_t pc, bool elseStops, int32_t* at) const {
    pc += ExprOpTable[Load<uint16_t>(program_ + pc)].length;
    for (;;) {
      const uint16_t code = Load<uint16_t>(program_ + pc);
      if (Ends(code)) {
        *at = pc;
        return false;
      }
      if (code == op::EndIf || (elseStops && code == op::Else)) {
        *at = pc + ExprOpTable[code].length;
        return true;
      }
      pc += ExprOpTable[code].length;
    }
  }

  // The variable at the 6-byte operand, when `width` bytes are available there.
  uint8_t* Variable(const uint8_t* operand, int32_t width) {
    int32_t length = 0, remaining = 0;
    uint8_t* at = ResolveVariable(state_, Load<uint16_t>(operand), Load<int16_t>(operand + 2),
                                  program_, Load<int16_t>(operand + 4), flags_, &length,
                                  &remaining);
    return at && remaining >= width ? at : nullptr;
  }

  Slot& T() { return stack_[depth_ - 1]; }
  Slot& S() { return stack_[depth_ - 2]; }
  Slot& U() { return stack_[depth_ - 3]; }
  double t() const { return stack_[depth_ - 1].value; }
  double s() const { return stack_[depth_ - 2].value; }
  void Push(double v) { stack_[depth_++] = {v, nullptr}; }
  void PushPosition(uint8_t* position) {
    stack_[depth_++] = {double(reinterpret_cast<uintptr_t>(position)), position};
  }
  void SetT(double v) { T() = {v, nullptr}; }
  // The result replaces S and the depth drops by 1.
  void Binary(double v) {
    S() = {v, nullptr};
    --depth_;
  }
  bool Positions() { return state_.sim && T().position && S().position; }

  // Carries out one opcode whose depth test passed. False when the expression ends here (an
  // if or else whose scan ran into the end): *next is then the ending opcode's position.
  bool Execute(uint16_t code, const uint8_t* operand, int32_t pc, int32_t* next) {
    switch (code) {
      case 1: Push(Load<int16_t>(operand)); break;
      case 2: Push(Load<int32_t>(operand)); break;
      case 3: Push(Load<float>(operand)); break;
      case 4:
        if (const uint8_t* v = Variable(operand, 2)) Push(Load<int16_t>(v));
        break;
      case 5:
        if (const uint8_t* v = Variable(operand, 4)) Push(Load<int32_t>(v));
        break;
      case 6:
        if (const uint8_t* v = Variable(operand, 4)) Push(Load<float>(v));
        break;
      case 7: stack_[depth_] = T(); ++depth_; break;
      case 8: std::swap(T(), S()); break;
      case 9: std::swap(S(), U()); break;
      case 10: case 11: case op::EndIf: break;
      case 12: --depth_; break;
      case 13:
        if (uint8_t* v = Variable(operand, 2)) {
          Store<int16_t>(v, int16_t(RoundAway(t())));
          --depth_;
        }
        break;
      case 14:
        if (uint8_t* v = Variable(operand, 4)) {
          Store<int32_t>(v, RoundAway(t()));
          --depth_;
        }
        break;
      case 15:
        if (uint8_t* v = Variable(operand, 4)) {
          Store<float>(v, float(t()));
          --depth_;
        }
        break;
      case 16: Binary(s() + t()); break;
      case 17: Binary(t() - s()); break;
      case 18: Binary(t() * s()); break;
      case 19: {
        const double q = t() / s();
        Binary(std::isfinite(q) ? q : t());
        break;
      }
      case 20: Binary(std::pow(t(), s())); break;
      case 21: SetT(std::sqrt(std::fabs(t()))); break;
      case 22: SetT(t() * DegreesToRadians); break;
      case 23: SetT(t() * RadiansToDegrees); break;
      case 24: SetT(t() * Angle16ToRadians); break;
      case 25: SetT(t() * RadiansToAngle16); break;
      case 26: SetT(t() * Angle32ToRadians); break;
      case 27: SetT(t() * RadiansToAngle32); break;
      case 28: SetT(std::sin(t())); break;
      case 29: SetT(std::cos(t())); break;
      case 30: Binary(t() * std::sin(s())); break;
      case 31: Binary(t() * std::cos(s())); break;
      case 32: SetT(std::asin(ClampUnit(t()))); break;
      case 33: SetT(std::acos(ClampUnit(t()))); break;
      case 34: Binary(std::asin(ClampUnit(t() / s()))); break;
      case 35: Binary(std::acos(ClampUnit(t() / s()))); break;
      case 36: SetT(std::fabs(t())); break;
      case 37: SetT(-t()); break;
      case 38: SetT(RoundAway(t())); break;
      case 39: SetT(std::fmod(t(), 1.0)); break;
      case 40: Binary(t() > s()); break;
      case 41: Binary(t() >= s()); break;
      case 42: Binary(t() == s()); break;
      case 43: Binary(t() != s()); break;
      case 44: Binary(t() <= s()); break;
      case 45: Binary(t() < s()); break;
      case op::If: {
        const bool condition = t() != 0;
        --depth_;
        if (!condition) return ScanTo(pc, true, next);
        break;
      }
      case op::Else: return ScanTo(pc, false, next);
      case 49:
        if (uint8_t* v = Variable(operand, PositionSize)) PushPosition(v);
        break;
      case 50:
        if (uint8_t* position = state_.sim ? state_.sim->RunningPosition() : nullptr)
          PushPosition(position);
        break;
      case 51:
      case 72: {
        double c[3];
        if (!Positions()) break;
        const bool negate = code == 51;
        const bool ok = negate ? state_.sim->VectorBetween(T().position, S().position, c)
                               : state_.sim->VectorBetween(S().position, T().position, c);
        if (!ok) break;
        const double sign = negate ? -1.0 : 1.0;
        S() = {sign * c[1], nullptr};
        T() = {sign * c[0], nullptr};
        Push(sign * c[2]);
        break;
      }
      case 52: {
        double distance = 0, bearing = 0;
        if (!Positions() ||
            !state_.sim->DistanceAndBearing(S().position, T().position, &distance, &bearing))
          break;
        S() = {distance, nullptr};
        T() = {bearing, nullptr};
        break;
      }
      case 53: SetT(t() == 0); break;
      case 54: Binary((s() != 0) && (t() != 0)); break;
      case 55: Binary((s() != 0) || (t() != 0)); break;
      case 56: Binary((s() != 0) != (t() != 0)); break;
      case 57: SetT(~ToInt32(t())); break;
      case 58: Binary(ToInt32(t()) & ToInt32(s())); break;
      case 59: Binary(ToInt32(t()) | ToInt32(s())); break;
      case 60: Binary(ToInt32(t()) ^ ToInt32(s())); break;
      case 61: Rotate(); break;
      case 62: case 73: MovePosition(operand, code == 73); break;
      case 63: {
        double r = std::fmod(t(), TwoPi);
        if (r > Pi) r -= TwoPi;
        if (r < -Pi) r += TwoPi;
        SetT(r);
        break;
      }
      case 64: SetT(std::trunc(t())); break;
      case 65: {
        const int32_t a = ToInt32(s()), b = ToInt32(t());
        const int32_t r = state_.sim ? state_.sim->GeoFunction380(a, b) : 0;
        Binary(double(uint32_t(r)));
        break;
      }
      case 66: {
        const uint8_t* sim = state_.SimState();
        if (!sim || Load<uint16_t>(sim + simstate::Paused) != 0)
          Push(0);
        else
          Push(Load<uint16_t>(sim + simstate::RateWord) / 32768.0);
        break;
      }
      case 67: SetT(std::tan(t())); break;
      case 68: Binary(t() * std::tan(s())); break;
      case 69: SetT(std::atan(t())); break;
      case 70: case 71:
        if (uint8_t* v = Variable(operand, 2))
          Store<uint16_t>(v, uint16_t(Load<uint16_t>(v) + (code == 70 ? 1 : 0xFFFF)));
        break;
      case 74: SetT(std::signbit(t()) ? -1.0 : 1.0); break;
      default: break;
    }
    return true;
  }

  // Opcode 61: the vector X, Y, Z (sixth, fifth and fourth slots from the top) turned by the
  // angles A = U, B = S, C = T; the angles are dropped.
  void Rotate() {
    const double a = stack_[depth_ - 3].value, b = s(), c = t();
    const double sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), cb = std::cos(b),
                 sc = std::sin(c), cc = std::cos(c);
    Slot* v = &stack_[depth_ - 6];
    const double x = v[0].value, y = v[1].value, z = v[2].value;
    v[0] = {(sa * sb * sc + cb * cc) * x + ca * sc * y + (sa * cb * sc - sb * cc) * z, nullptr};
    v[1] = {(sa * sb * cc - cb * sc) * x + ca * cc * y + (sa * cb * cc + sb * sc) * z, nullptr};
    v[2] = {ca * sb * x - sa * y + ca * cb * z, nullptr};
    depth_ -= 3;
  }

  // Opcodes 62 and 73: the destination variable D := the source position P (handle T) moved
  // by S up, U along the first component and V east (the second). D may be P itself: every
  // step reads the components as they then stand.
  void MovePosition(const uint8_t* operand, bool eastAtSource) {
    uint8_t* p = T().position;
    if (!p) return;   // a number is no position: refused, nothing changes
    uint8_t* d = Variable(operand, PositionSize);
    if (d) {
      const double up = s(), first = U().value, east = stack_[depth_ - 4].value;
      Store<int64_t>(d + 16, WrapAdd(Load<int64_t>(p + 16), WrapMul(65536, ToInt64(65536 * up))));
      Store<int64_t>(d, WrapAdd(Load<int64_t>(p), WrapMul(65536, ToInt64(65536 * first))));
      const int64_t e = WrapMul(ToInt64(65536 * east), 65536);
      int64_t step = 0;
      if (state_.sim && state_.sim->EastStep(e, eastAtSource ? p : d, &step))
        Store<int64_t>(d + 8, WrapAdd(Load<int64_t>(p + 8), step));
    }
    depth_ -= 4;
  }

  ChorState& state_;
  uint8_t* program_;
  uint32_t flags_;
  Slot stack_[ExprStackSlots];
  int32_t depth_ = 0;
};

}  // namespace

const ExprOp ExprOpTable[ExprOpCount] = {
    {0, 40, 2},                                                   // 0 end
    {0, 39, 4}, {0, 39, 6}, {0, 39, 6},                           // 1-3 constants
    {0, 39, 8}, {0, 39, 8}, {0, 39, 8},                           // 4-6 variables
    {1, 39, 2}, {2, 40, 2}, {3, 40, 2},                           // 7-9 copy, swaps
    {0, 40, 2}, {0, 40, 2},                                       // 10, 11
    {1, 40, 2},                                                   // 12 drop
    {1, 40, 8}, {1, 40, 8}, {1, 40, 8},                           // 13-15 stores
    {2, 40, 2}, {2, 40, 2}, {2, 40, 2}, {2, 40, 2}, {2, 40, 2},   // 16-20
    {1, 40, 2}, {1, 40, 2}, {1, 40, 2}, {1, 40, 2}, {1, 40, 2},   // 21-25
    {1, 40, 2}, {1, 40, 2}, {1, 40, 2}, {1, 40, 2},               // 26-29
    {2, 40, 2}, {2, 40, 2},                                       // 30, 31
    {1, 40, 2}, {1, 40, 2},                                       // 32, 33
    {2, 40, 2}, {2, 40, 2},                                       // 34, 35
    {1, 40, 2}, {1, 40, 2}, {1, 40, 2}, {1, 40, 2},               // 36-39
    {2, 40, 2}, {2, 40, 2}, {2, 40, 2}, {2, 40, 2}, {2, 40, 2}, {2, 40, 2},   // 40-45
    {1, 40, 2}, {0, 40, 2}, {0, 40, 2},                           // 46-48 if, else, end if
    {0, 39, 8}, {0, 39, 2},                                       // 49, 50 positions
    {2, 39, 2}, {2, 40, 2},                                       // 51, 52
    {1, 40, 2},                                                   // 53
    {2, 40, 2}, {2, 40, 2}, {2, 40, 2},                           // 54-56
    {1, 40, 2},                                                   // 57
    {2, 40, 2}, {2, 40, 2}, {2, 40, 2},                           // 58-60
    {6, 40, 2}, {4, 40, 8},                                       // 61, 62
    {1, 40, 2}, {1, 40, 2},                                       // 63, 64
    {2, 40, 2}, {0, 39, 2},                                       // 65, 66
    {1, 40, 2}, {2, 40, 2}, {1, 40, 2},                           // 67-69
    {0, 40, 8}, {0, 40, 8},                                       // 70, 71
    {2, 39, 2}, {4, 40, 8}, {1, 40, 2},                           // 72-74
    {0, 0, 0},                                                    // 75
};

double ClampUnit(double x) {
  if (x < -1) return -1;
  if (x > 1) return 1;
  return x;
}

uint32_t EvalExpression(ChorState& state, uint8_t* program, uint8_t* /*caller*/, uint32_t flags) {
  return Machine(state, program, flags).Run();
}

bool RunExpression(ChorState& state, uint8_t* program, uint8_t* caller, uint32_t flags,
                   uint32_t* length) {
  const uint32_t n = EvalExpression(state, program, caller, flags);
  if (length) *length = n;
  return true;
}

}  // namespace chor

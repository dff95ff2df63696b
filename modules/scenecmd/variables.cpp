// ResolveVariable: the variable spaces of scenery commands.
// A sized space resolves only when 0 <= offset < its size; the unsized spaces 2, 3 and 5 point
// into the scenery's own data and carry no bound, unless the current object (space 3) or the
// base record (space 5) lies in an area of ours, SystemVars or a data block.
#include "variables.h"

namespace chor {

namespace {

uint8_t* InArea(uint8_t* area, int32_t size, int32_t offset, int32_t* remaining) {
  if (!area || offset < 0 || offset >= size) return nullptr;
  *remaining = size - offset;
  return area + offset;
}

}  // namespace

uint8_t* ResolveVariable(ChorState& state, uint32_t space, int32_t offset, uint8_t* base,
                         int32_t keyOffset, uint32_t flags, int32_t* length, int32_t* remaining) {
  int32_t scratch = 0;
  if (!remaining) remaining = &scratch;
  if (IsBlockSpace(space) && length) *length += 2;
  switch (space) {
    case 0: {
      if (!(flags & SystemVarsAllowed) || offset < 0 || offset >= int32_t(sizeof(SystemVars)))
        return nullptr;
      *remaining = int32_t(sizeof(SystemVars)) - offset;
      return reinterpret_cast<uint8_t*>(&state.vars) + (offset & ~1);
    }
    case 1:
    case 4: {
      uint8_t* keyBase = (flags & OwnBase) ? base : state.currentCommand;
      if (!keyBase) return nullptr;
      int32_t size = 0;
      uint8_t* element = state.FindOrCreateBlock(
          reinterpret_cast<const BlockKey*>(keyBase + keyOffset), space == 4, &size);
      return InArea(element, size, offset, remaining);
    }
    case 2:
      if (!state.currentCommand) return nullptr;
      *remaining = Unlimited;
      return state.currentCommand + offset;
    case 3:
      if ((flags & OwnBase) && state.CurrentObject()) {
        // Inside SystemVars or a block the object's area bounds the operand.
        const int32_t room = state.ObjectRoom(state.CurrentObject(), offset);
        if (room <= 0) return nullptr;
        *remaining = room == ChorState::Unbounded ? Unlimited : room;
        return state.CurrentObject() + offset;
      }
      [[fallthrough]];
    case 6:
      if (offset < 32) return nullptr;
      return InArea(state.SimState(), SimStateSize - 1, offset, remaining);
    case 5: {
      // A base record that lies in SystemVars or a block (an interpolation record or an
      // expression found through a variable) bounds the operand by that area.
      if (!base) return nullptr;
      const int32_t room = state.ObjectRoom(base, offset);
      if (room <= 0) return nullptr;
      *remaining = room == ChorState::Unbounded ? Unlimited : room;
      return base + offset;
    }
    default:
      return nullptr;
  }
}

}  // namespace chor

// The services of the core's menu and shell part that packages and scripts use (menu items,
// the shell), called through the core's own service table by their 32-bit argument words, as
// a module calls them: the table is the one contract between the parts of the core.
#pragma once

#include <cstdint>

#include "fsx/module_header.h"
#include "service_table.h"
#include "sim_bindings.h"

namespace nscx {

using WordService4 = uint32_t(__stdcall*)(uint32_t, uint32_t, uint32_t, uint32_t);

inline uint32_t CallService(ServiceSlot slot, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  return ServiceAt<WordService4>(&CoreServices, slot)(a, b, c, d);
}

// The menu services answer a 16-bit item id; the upper half of the result word is not theirs.
inline uint16_t AddMenuItemOf(uint32_t parent, const char* text, uint32_t script,
                              uint32_t flags) {
  return static_cast<uint16_t>(CallService(kAddMenuItem, parent, sim::Word(text), script, flags));
}
inline uint16_t SetMenuItemOf(uint32_t item, const char* text, uint32_t script, uint32_t flags) {
  return static_cast<uint16_t>(CallService(kSetMenuItem, item, sim::Word(text), script, flags));
}
inline int32_t ShellOpenOf(const char* file, const char* parameters, const char* folder,
                           const char* root) {
  return static_cast<int32_t>(CallService(kShellOpen, sim::Word(file), sim::Word(parameters),
                                          sim::Word(folder), sim::Word(root)));
}

}  // namespace nscx

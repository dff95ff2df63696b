// The FSX core's menu: the maker menu in the simulator's top menu with its three commands
// (key assignments, the maker's web site, About), and the menu services 5 and 6 through which
// modules and packages add and change items that run a script when chosen.
#pragma once

#include <cstdint>

namespace nscx {

uint16_t __stdcall AddMenuItem(uint16_t parent, const char* text, uint32_t script,
                               uint32_t flags);
uint16_t __stdcall SetMenuItem(uint16_t itemId, const char* text, uint32_t script,
                               uint32_t flags);

// The deferred set-up: 0 when the menu stands, nonzero when it could not be made.
int32_t CreateCoreMenu();
// `Deinit`: removes the core's menu and the items added to it.
void RemoveCoreMenu();

// The host ids of the maker menu and its three items (0 while there is no menu).
struct CoreMenuIds {
  uint32_t makerMenu, keyAssignments, web, about;
};
CoreMenuIds CoreMenu();

}  // namespace nscx

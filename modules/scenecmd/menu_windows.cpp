// Menu windows (sub-commands 23 and 24): NeskChor opens, shows, hides, refills and closes
// NeskCore interface windows as the scenery asks in a state record, and mirrors each window's
// state, visibility and the user's choice back into that record. The list of open menu windows
// lives for the module (NeskCore's choice callback carries no context); failures are written
// into the record's requested-state word for the scenery to see.
#include <windows.h>

#include <cstring>
#include <new>

#include "core/memory_guard.h"
#include "core_services.h"
#include "fs2004/text_window_interface.h"
#include "subcommand_entries.h"
#include "sound_menu_commands.h"
#include "variables.h"

namespace chor {

namespace {

std::vector<MenuWindow> g_menus;

namespace request {
constexpr int16_t Open = 1;
constexpr int16_t Shown = 2;
constexpr int16_t Hidden = 3;
constexpr int16_t Close = 4;
constexpr int16_t NotCreated = -1;
constexpr int16_t NoRoom = -2;
constexpr int16_t NoSuchWindow = -3;
}  // namespace request

// NeskCore's notifications besides the line numbers 0..N-1.
constexpr int32_t NotifyHidden = -1;
constexpr int32_t NotifyShown = -2;
constexpr int32_t NotifyDestroyed = -3;

constexpr int16_t NoChoice = -1;

template <typename T>
T Field(const uint8_t* record, size_t offset) { return Load<T>(record + offset); }
template <typename T>
void SetField(uint8_t* record, size_t offset, T value) { Store<T>(record + offset, value); }

void SetRequested(uint8_t* s, int16_t v) { SetField(s, offsetof(MenuState, requested), v); }
void SetCurrent(uint8_t* s, int16_t v) { SetField(s, offsetof(MenuState, current), v); }
void SetChoice(uint8_t* s, int16_t v) { SetField(s, offsetof(MenuState, choice), v); }
void SetWindow(uint8_t* s, uint32_t v) { SetField(s, offsetof(MenuState, window), v); }

// The state record of a menu record's variable reference; it must hold the whole record.
uint8_t* ResolveState(ChorState& state, uint8_t* record, uint16_t space, int16_t offset,
                      int16_t keyOffset) {
  int32_t length = 0, remaining = 0;
  uint8_t* at = ResolveVariable(state, space, offset, record, keyOffset, OwnBase, &length,
                                &remaining);
  return at && remaining >= int32_t(sizeof(MenuState)) ? at : nullptr;
}

int FindByWindow(void* window) {
  for (size_t i = 0; i < g_menus.size(); ++i)
    if (window && g_menus[i].window == window) return int(i);
  return -1;
}

// The entry of a state record's window handle; -1 when the handle is 0, unknown, or the
// window belongs to another state record.
int FindForState(const uint8_t* stateRecord) {
  const uint32_t handle = Field<uint32_t>(stateRecord, offsetof(MenuState, window));
  const int i = FindByWindow(reinterpret_cast<void*>(uintptr_t(handle)));
  return i >= 0 && g_menus[i].stateRecord == stateRecord ? i : -1;
}

// The window parameters of a menu window (18 words, all 0 but these).
rgw::fs9::textwin::WindowParameters MenuParameters(uint32_t colour, bool named) {
  rgw::fs9::textwin::WindowParameters p{};
  p.words[0] = 1536;
  p.words[1] = 1216;
  p.words[2] = 5120;
  p.words[3] = 1024;
  p.words[10] = colour;
  p.words[12] = named ? 1 : 0;
  p.words[13] = 1;
  p.words[14] = 1;
  p.words[16] = 1;
  return p;
}

// Bit 2 of the record's flags becomes bit 3 (hide after a choice), and bit 0 (start the hide
// count-down) is always set.
uint32_t WindowFlags(uint16_t flags) {
  uint32_t f = flags & ~4u;
  if (flags & 4) f |= 8;
  return f | 1;
}

void OpenMenu(const neskcore::CoreServiceTable& core, uint8_t* record, uint8_t* stateRecord) {
  const auto r = Load<MenuCommandRecord>(record);
  const char* name = reinterpret_cast<const char*>(record + sizeof(MenuCommandRecord));
  const char* block = name + std::strlen(name) + 1;
  const uint32_t flags = WindowFlags(r.flags);
  try {
    g_menus.push_back({nullptr, r.choices, stateRecord, uint16_t(flags), &core});
  } catch (const std::bad_alloc&) {
    SetRequested(stateRecord, request::NoRoom);
    return;
  }
  const auto parameters = MenuParameters(r.colour ? r.colour : DefaultMenuColour, *name != 0);
  void* window = core.CreateInterfaceWindow(&parameters, name, nullptr, block, r.seconds,
                                            &MenuNotify, flags);
  // Callbacks during the creation may have changed the list: find the new entry again.
  int entry = -1;
  for (size_t i = 0; i < g_menus.size(); ++i)
    if (!g_menus[i].window && g_menus[i].stateRecord == stateRecord) entry = int(i);
  if (!window) {
    if (entry >= 0) g_menus.erase(g_menus.begin() + entry);
    SetRequested(stateRecord, request::NotCreated);
    return;
  }
  if (entry < 0) {   // cannot happen; keep the window known all the same
    try {
      g_menus.push_back({window, r.choices, stateRecord, uint16_t(flags), &core});
    } catch (const std::bad_alloc&) {
      core.DestroyInterfaceWindow(window);
      SetRequested(stateRecord, request::NoRoom);
      return;
    }
  } else {
    g_menus[entry].window = window;
  }
  SetWindow(stateRecord, uint32_t(reinterpret_cast<uintptr_t>(window)));
  SetCurrent(stateRecord, request::Shown);
  SetRequested(stateRecord, request::Shown);
  SetChoice(stateRecord, NoChoice);
}

}  // namespace

const std::vector<MenuWindow>& MenuWindows() { return g_menus; }

void CloseMenu(size_t index, MenuChoice choice) {
  if (index >= g_menus.size()) return;
  uint8_t* s = g_menus[index].stateRecord;
  SetWindow(s, 0);
  SetCurrent(s, 0);
  SetRequested(s, 0);
  if (choice == MenuChoice::Cleared) SetChoice(s, NoChoice);
  g_menus.erase(g_menus.begin() + index);
}

void MenuCommand(ChorState& state, uint8_t* record) {
  const neskcore::CoreServiceTable* core = state.sim ? state.sim->Core() : nullptr;
  const auto r = Load<MenuCommandRecord>(record);
  uint8_t* s = ResolveState(state, record, r.space, r.offset, r.keyOffset);
  if (!s || !core) return;
  const int16_t requested = Field<int16_t>(s, offsetof(MenuState, requested));
  if (Field<uint32_t>(s, offsetof(MenuState, window)) == 0) {
    if (requested == request::Open) OpenMenu(*core, record, s);
    return;
  }
  if (requested == Field<int16_t>(s, offsetof(MenuState, current))) return;
  const int entry = FindForState(s);
  if (entry < 0) {
    SetRequested(s, request::NoSuchWindow);
    return;
  }
  void* window = g_menus[entry].window;
  const neskcore::CoreServiceTable& owner = *g_menus[entry].core;
  switch (requested) {
    case request::Shown:
      owner.ShowInterfaceWindow(window, 0);
      SetCurrent(s, request::Shown);
      break;
    case request::Hidden:
      owner.ShowInterfaceWindow(window, 1);
      SetCurrent(s, request::Hidden);
      break;
    case request::Close: {
      owner.DestroyInterfaceWindow(window);
      const int closing = FindByWindow(window);
      if (closing >= 0) CloseMenu(size_t(closing), MenuChoice::Cleared);
      break;
    }
    default: break;
  }
}

void MenuOptions(ChorState& state, uint8_t* record) {
  const auto r = Load<MenuOptionsRecord>(record);
  uint8_t* s = ResolveState(state, record, r.space, r.offset, r.keyOffset);
  if (!s) return;
  const int entry = FindForState(s);
  if (entry < 0) return;
  const int16_t requested = Field<int16_t>(s, offsetof(MenuState, requested));
  const int32_t mode = requested == request::Shown ? 1 : requested == request::Hidden ? 2 : 0;
  void* window = g_menus[entry].window;
  g_menus[entry].core->SetInterfaceTextsEx(
      window, nullptr, reinterpret_cast<const char*>(record + sizeof(MenuOptionsRecord)),
      r.seconds, mode);
  // The texts' show or hide may have called back: find the entry again.
  const int again = FindByWindow(window);
  if (again < 0) return;
  g_menus[again].choices = r.choices;
  if (r.flags) g_menus[again].flags = r.flags;
  SetChoice(s, NoChoice);
}

int32_t __stdcall MenuNotify(void* window, int32_t notification, uint32_t) {
  const int entry = FindByWindow(window);
  if (entry < 0) return 1;
  MenuWindow& m = g_menus[entry];
  uint8_t* s = m.stateRecord;
  if (!rgw::MemoryWritable(s, sizeof(MenuState))) {   // the scenery that held it is gone
    const neskcore::CoreServiceTable* core = m.core;
    g_menus.erase(g_menus.begin() + entry);
    core->DestroyInterfaceWindow(window);
    return 0;
  }
  if (notification == NotifyDestroyed) {
    // Closed by its own choice: the choice just written stays for the scenery to read.
    CloseMenu(size_t(entry), MenuChoice::Kept);
  } else if (notification == NotifyShown || notification == NotifyHidden) {
    const int16_t now = notification == NotifyShown ? request::Shown : request::Hidden;
    SetRequested(s, now);
    SetCurrent(s, now);
  } else if (notification >= 0 && notification < m.choices) {
    SetChoice(s, int16_t(notification + 1));
  } else {
    return 1;
  }
  return 0;
}

// NeskCore would otherwise keep calling MenuNotify in a module that is gone. NeskCore's code is
// still loaded while modules deinit; a window its own shutdown has destroyed already is no
// longer registered there, and destroying it again does nothing.
void FreeMenuWindows(ChorState&) {
  std::vector<MenuWindow> menus;
  menus.swap(g_menus);
  for (const MenuWindow& m : menus)
    if (m.window && m.core) m.core->DestroyInterfaceWindow(m.window);
}

}  // namespace chor

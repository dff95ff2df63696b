// The core's menus. This file owns the menu registry (160 slots, the first three being the
// core's top-level menus), the nine menu texts loaded at init, the pop-ups that are put into
// the simulator's menu bar at position 6 whenever they are missing from it, the routing of
// menu commands (registry items, the core's own commands) and the About box.
// Command ids: base = 1 + the highest id in the bar when the pop-ups were inserted; a registry
// item has base + its slot index, the core's own commands base + 161 to base + 169.
// Item texts and callbacks stay in the memory of the module or package that added them; they
// are checked before each use, and an item whose text has gone is left out of the menus.
#include "menus.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "call_module.h"
#include "core/memory_guard.h"
#include "core_module.h"
#include "core_resources.h"
#include "dialogs.h"
#include "hotkeys.h"
#include "scripts.h"
#include "shell.h"
#include "sim_imports.h"

namespace neskcore {
namespace {

constexpr uint32_t kMenuSlots = 160;
constexpr uint32_t kTopMenus = 3;
constexpr uint32_t kBarPosition = 6;
constexpr uint32_t kPopupFlag = MF_POPUP;          // 0x10
constexpr uint32_t kSeparatorFlag = MF_SEPARATOR;  // 0x800
constexpr uint32_t kFunctionFlag = 0x10000;        // the callback is a function, not a script
constexpr uint32_t kMaxDepth = kMenuSlots;         // a sub-pop-up chain cannot be deeper

// Command offsets of the core's own items.
constexpr uint32_t kKeysCommand = 166;
constexpr uint32_t kAboutCommand = 167;
constexpr uint32_t kPlayerCommand = 168;

// The web pages of the three top menus' web-site items.
constexpr const char* kWebPages[kTopMenus] = {"https://www.quintel.example/",
                                              "https://www.neskora.example/",
                                              "https://addons.neskora.example/"};

// One registry slot (20 bytes in the 32-bit module).
struct MenuSlot {
  const char* text;      // 0 = free slot
  const void* callback;  // function (flag 0x10000) or script
  uint32_t child;        // index of the first child, 0 = none
  uint32_t next;         // index of the next sibling, 0 = none
  uint32_t flags;
};
static_assert(offsetof(MenuSlot, text) == 0);
static_assert(offsetof(MenuSlot, callback) == 4);
static_assert(offsetof(MenuSlot, child) == 8);
static_assert(offsetof(MenuSlot, next) == 12);
static_assert(offsetof(MenuSlot, flags) == 16);
static_assert(sizeof(MenuSlot) == 20);

using MenuCallback = uint32_t(__stdcall*)(HWND window, uint32_t index, uint32_t* flags,
                                          MenuSlot* slot);

// Indices into the loaded menu texts.
enum MenuTextIndex { kQuintel, kQuintelWeb, kNeskora, kNeskoraWeb, kKeys, kAbout, kThird,
                     kThirdWeb, kPlayer, kMenuTextCount };
constexpr int kMenuTextIds[kMenuTextCount] = {IDS_MENU_QUINTEL, IDS_MENU_QUINTEL_WEB,
                                              IDS_MENU_NESKORA, IDS_MENU_NESKORA_WEB,
                                              IDS_MENU_KEYS,    IDS_MENU_ABOUT,
                                              IDS_MENU_THIRD,   IDS_MENU_THIRD_WEB,
                                              IDS_MENU_PLAYER};

struct TopMenu {
  HMENU popup;           // while inserted
  uint32_t ownItems;     // items added directly under it
  uint32_t webCommand;   // command offset of its web-site item
  MenuTextIndex text, webText;
};

std::vector<char> menuTexts;  // the nine texts, one after another
const char* menuText[kMenuTextCount] = {};
MenuSlot registry[kMenuSlots] = {};
uint32_t itemCount = 0;  // used slots, the top menus included
TopMenu topMenus[kTopMenus] = {{nullptr, 0, 161, kQuintel, kQuintelWeb},
                               {nullptr, 0, 165, kNeskora, kNeskoraWeb},
                               {nullptr, 0, 169, kThird, kThirdWeb}};
uint32_t commandBase = 0;  // 0 until the pop-ups were first inserted

bool IsPointerText(const char* text) { return text && !IsStringId(text); }

bool IsCorePopup(HMENU menu) {
  for (const TopMenu& top : topMenus)
    if (top.popup && top.popup == menu) return true;
  return false;
}

// Walks the bar for the highest command id; true when one of the core's pop-ups is in it.
bool ScanMenu(HMENU menu, uint32_t depth, uint32_t* highest) {
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    if (HMENU sub = GetSubMenu(menu, i)) {
      if (IsCorePopup(sub)) return true;
      if (depth < kMaxDepth && ScanMenu(sub, depth + 1, highest)) return true;
      continue;
    }
    const UINT id = GetMenuItemID(menu, i);
    if (id != static_cast<UINT>(-1) && id > *highest) *highest = id;
  }
  return false;
}

bool AppendChildren(HMENU popup, uint32_t first, uint32_t depth) {
  uint32_t index = first;
  if (index && (registry[index].flags & kSeparatorFlag)) index = registry[index].next;
  for (; index; index = registry[index].next) {
    const MenuSlot& slot = registry[index];
    const UINT flags = slot.flags & 0xFFFF;
    if (!(flags & kSeparatorFlag) && !rgw::TextInReadableMemory(slot.text)) continue;
    if ((flags & kPopupFlag) && slot.child && depth < kMaxDepth) {
      HMENU sub = CreatePopupMenu();
      if (!sub) return false;
      if (!AppendChildren(sub, slot.child, depth + 1) ||
          !AppendMenuA(popup, flags, reinterpret_cast<UINT_PTR>(sub), slot.text)) {
        DestroyMenu(sub);
        return false;
      }
      continue;
    }
    // A pop-up without children has no menu to show: it becomes a plain item.
    if (!AppendMenuA(popup, flags & ~kPopupFlag, commandBase + index,
                     (flags & kSeparatorFlag) ? nullptr : slot.text))
      return false;
  }
  return true;
}

bool PlayerAccepted() { return (PlayerSlot.Flags & kSlotAccepted) != 0; }
bool PlayerLoaded() { return PlayerSlot.Linkage != nullptr; }

bool BuildTopMenu(HMENU bar, uint32_t a) {
  TopMenu& top = topMenus[a];
  HMENU popup = CreatePopupMenu();
  if (!popup) return false;
  bool ok = AppendChildren(popup, registry[a].child, 0);
  if (ok && top.ownItems) ok = AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
  ok = ok && AppendMenuA(popup, MF_STRING, commandBase + top.webCommand, menuText[top.webText]);
  if (ok && a == 0 && PlayerAccepted())
    ok = AppendMenuA(popup, MF_STRING | (PlayerLoaded() ? MF_CHECKED : MF_UNCHECKED),
                     commandBase + kPlayerCommand, menuText[kPlayer]);
  ok = ok && AppendMenuA(popup, MF_SEPARATOR, 0, nullptr) &&
       AppendMenuA(popup, MF_STRING, commandBase + kKeysCommand, menuText[kKeys]) &&
       AppendMenuA(popup, MF_SEPARATOR, 0, nullptr) &&
       AppendMenuA(popup, MF_STRING, commandBase + kAboutCommand, menuText[kAbout]) &&
       InsertMenuA(bar, kBarPosition, MF_BYPOSITION | MF_POPUP | MF_STRING,
                   reinterpret_cast<UINT_PTR>(popup), menuText[top.text]);
  if (!ok) {
    DestroyMenu(popup);
    return false;
  }
  top.popup = popup;
  return true;
}

// Forgets pop-ups that went with a bar the simulator destroyed, and destroys those that were
// only taken out of the bar.
void DropStalePopups() {
  for (TopMenu& top : topMenus) {
    if (top.popup && IsMenu(top.popup)) DestroyMenu(top.popup);
    top.popup = nullptr;
  }
}

void ShowVersion(HWND dialog, int control, uint32_t version, bool fourParts) {
  char text[32];
  if (fourParts)
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", version >> 24, (version >> 16) & 0xFF,
                  (version >> 8) & 0xFF, version & 0xFF);
  else
    std::snprintf(text, sizeof text, "%u.%u.%u", version >> 16, (version >> 8) & 0xFF,
                  version & 0xFF);
  SetDlgItemTextA(dialog, control, text);
}

INT_PTR CALLBACK AboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    using VersionEntry = uint32_t(__stdcall*)();
    if (const rgw::fs9::Linkage* chor = sim::Module(rgw::fs9::kNeskChorModuleId))
      if (auto version = rgw::fs9::LinkageEntry<VersionEntry>(chor, rgw::fs9::ServiceOffset(0)))
        ShowVersion(dialog, IDC_ABOUT_CHOREO, version(), false);
    uint32_t scratch = 0;
    if (PlayerAccepted())
      ShowVersion(dialog, IDC_ABOUT_PLAYER,
                  CallModule(&PlayerSlot, 0, reinterpret_cast<uintptr_t>(&scratch)), true);
    if (NetSlot.Flags & kSlotAccepted)
      ShowVersion(dialog, IDC_ABOUT_NET,
                  CallModule(&NetSlot, 0, reinterpret_cast<uintptr_t>(&scratch)), true);
    return TRUE;
  }
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    EndDialog(dialog, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

void SwitchPlayer() {
  if (PlayerLoaded()) {
    sim::UnloadModule(&PlayerSlot);
    sim::WriteSettingInt(kCoreSettingsPath, "Autorun", "Player", 0);
  } else if (PlayerAccepted()) {
    CallModule(&PlayerSlot, 1, 0);
    sim::WriteSettingInt(kCoreSettingsPath, "Autorun", "Player", 1);
  } else {
    return;
  }
  // The pop-up is not rebuilt while it is in the bar: its check mark follows here.
  if (topMenus[0].popup)
    CheckMenuItem(topMenus[0].popup, commandBase + kPlayerCommand,
                  MF_BYCOMMAND | (PlayerLoaded() ? MF_CHECKED : MF_UNCHECKED));
}

}  // namespace

uint32_t __stdcall AddMenuItem(uint32_t parent, const char* text, const void* callback,
                               uint32_t flags) {
  if (itemCount < kTopMenus || itemCount >= kMenuSlots) return 0;
  if (parent >= itemCount || (parent >= kTopMenus && !(registry[parent].flags & kPopupFlag)))
    return 0;
  const bool separator = (flags & kSeparatorFlag) != 0;
  if (!separator && !IsPointerText(text)) return 0;
  if (!separator) {
    for (uint32_t i = registry[parent].child; i; i = registry[i].next)
      if (!(registry[i].flags & kSeparatorFlag) && rgw::TextInReadableMemory(registry[i].text) &&
          std::strcmp(registry[i].text, text) == 0)
        return i;
  }
  const uint32_t index = itemCount;  // slots are never freed: the first free one is the next
  MenuSlot& slot = registry[index];
  slot.text = separator ? "" : text;
  slot.callback = separator ? nullptr : callback;
  slot.child = 0;
  slot.next = 0;
  slot.flags = flags;
  if (!registry[parent].child) {
    registry[parent].child = index;
  } else {
    uint32_t last = registry[parent].child;
    while (registry[last].next) last = registry[last].next;
    registry[last].next = index;
  }
  ++itemCount;
  if (parent < kTopMenus) ++topMenus[parent].ownItems;
  return index;
}

uint32_t __stdcall SetMenuItem(void* record, const char* text, const void* callback,
                               uint32_t flags) {
  if (!record) return 0;
  uint32_t index = 0;
  std::memcpy(&index, static_cast<const uint8_t*>(record) + 16, sizeof index);
  if (index == 0 || index >= itemCount) return 0;
  const bool separator = (flags & kSeparatorFlag) != 0;
  if (!separator && !IsPointerText(text)) return 0;
  MenuSlot& slot = registry[index];
  slot.text = separator ? "" : text;
  slot.callback = separator ? nullptr : callback;
  slot.flags = flags;
  return index;
}

bool SetUpMenus() {
  std::vector<char> block(8192);
  size_t used = 0;
  size_t offsets[kMenuTextCount];
  for (int i = 0; i < kMenuTextCount; ++i) {
    const int room = static_cast<int>(block.size() - used);
    const int n = LoadStringA(CoreInstance(), kMenuTextIds[i], block.data() + used, room);
    if (n <= 0) return false;
    offsets[i] = used;
    used += static_cast<size_t>(n) + 1;
  }
  block.resize(used);
  block.shrink_to_fit();
  menuTexts = std::move(block);
  for (int i = 0; i < kMenuTextCount; ++i) menuText[i] = menuTexts.data() + offsets[i];

  std::memset(registry, 0, sizeof registry);
  for (uint32_t a = 0; a < kTopMenus; ++a) {
    registry[a].text = menuText[topMenus[a].text];
    registry[a].flags = kPopupFlag;
    topMenus[a].popup = nullptr;
    topMenus[a].ownItems = 0;
  }
  itemCount = kTopMenus;
  commandBase = 0;
  return true;
}

void EnsureMenus(HMENU bar) {
  if (!bar || itemCount < kTopMenus) return;
  for (TopMenu& top : topMenus)
    if (top.popup && !IsMenu(top.popup)) top.popup = nullptr;  // went with an old bar
  if (GetMenuItemCount(bar) <= 0) return;
  uint32_t highest = 0;
  if (ScanMenu(bar, 0, &highest)) return;
  DropStalePopups();
  commandBase = highest + 1;
  const bool second = topMenus[2].ownItems != 0, first = topMenus[0].ownItems != 0;
  if (second) BuildTopMenu(bar, 2);
  if (first) BuildTopMenu(bar, 0);
  if (topMenus[1].ownItems || (!first && !second)) BuildTopMenu(bar, 1);
}

int32_t MenuCommand(HWND window, uint32_t command) {
  // Menu (0) and accelerator (1) notifications carry the id in the low word.
  if (commandBase == 0 || HIWORD(command) > 1) return 0;
  const uint32_t id = LOWORD(command);
  if (id < commandBase) return 0;
  const uint32_t offset = id - commandBase;
  switch (offset) {
    case kKeysCommand:
      ShowKeyAssignments();
      return 1;
    case 161:
      ShellOpen(kWebPages[0]);
      return 1;
    case 165:
      ShellOpen(kWebPages[1]);
      return 1;
    case 169:
      ShellOpen(kWebPages[2]);
      return 1;
    case kAboutCommand:
      RunModalDialog(CoreInstance(), IDD_ABOUT, &AboutProc);
      return 1;
    case kPlayerCommand:
      SwitchPlayer();
      return 1;
    default:
      break;
  }
  if (offset >= itemCount) return 0;
  MenuSlot& slot = registry[offset];
  if (slot.callback) {
    if (!(slot.flags & kFunctionFlag))
      RunScriptNow(slot.callback);
    else if (rgw::MemoryExecutable(slot.callback))  // its module may have gone
      reinterpret_cast<MenuCallback>(const_cast<void*>(slot.callback))(window, offset,
                                                                      &slot.flags, &slot);
  }
  return 1;
}

void ReleaseMenus() {
  for (TopMenu& top : topMenus) {
    // A pop-up still in a live bar is taken out first, so that the bar keeps no stale item.
    if (top.popup && IsMenu(top.popup)) {
      if (HWND window = CoreMainWindow())
        if (HMENU bar = GetMenu(window)) {
          for (int i = GetMenuItemCount(bar) - 1; i >= 0; --i)
            if (GetSubMenu(bar, i) == top.popup) RemoveMenu(bar, i, MF_BYPOSITION);
          DrawMenuBar(window);
        }
      DestroyMenu(top.popup);
    }
    top.popup = nullptr;
    top.ownItems = 0;
  }
  std::memset(registry, 0, sizeof registry);
  itemCount = 0;
  commandBase = 0;
  menuTexts.clear();
  menuTexts.shrink_to_fit();
  for (auto& text : menuText) text = nullptr;
}

}  // namespace neskcore

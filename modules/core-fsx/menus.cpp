// The maker menu and the items that modules and packages add through `AddMenuItem`.
//
// Items added with parent 1 stand in the top menu before the maker menu; with parent 2 in the
// maker menu above a separator that divides them from the core's own three items; with the
// item id of an earlier item (3 and up) below that item. Every added item has a
// `MenuItemRecord` in `MenuItemList`; choosing it runs its script at once to its end.
//
// At `Deinit` the added items are removed as well as the core's own: the host would otherwise
// keep items whose routine lies in a module that is no longer loaded.
#include "menus.h"

#include <windows.h>

#include <cstddef>

#include "about_box.h"
#include "core_log.h"
#include "core_parts.h"
#include "core_resources.h"
#include "core_state.h"
#include "dialogs.h"
#include "service_table.h"
#include "shell.h"
#include "sim_bindings.h"

namespace nscx {
namespace {

constexpr uint32_t kTopMenu = 0x1010;
constexpr uint32_t kTopMenuParent = 0x1008;
constexpr uint32_t kKindItem = 0;
constexpr uint32_t kKindSeparator = 1;
constexpr uint32_t kSeparatorText = 0xFFFFFFFF;
constexpr uint32_t kTextBlockSize = 1024;
constexpr uint32_t kFlagNoState = 1u << 14;
constexpr uint32_t kFlagSeparator = 1u << 15;
constexpr uint16_t kParentNone = 0;
constexpr uint16_t kParentTop = 1;
constexpr uint16_t kParentMaker = 2;

constexpr char kStrellLibrary[] = "bin\\Strell.dll";
constexpr char kSettingsFile[] = "NeskCore.CFG";
constexpr char kWebSection[] = "Web";
constexpr char kWebKey[] = "Address";
constexpr char kDefaultWebAddress[] = "https://www.neskora.example/";

using KeyAssignmentsFn = int32_t(__stdcall*)(const CoreServiceTable* services, HWND mainWindow,
                                             const char* settingsFile);

struct MenuItemRecord {
  uint32_t hostId;
  uint16_t itemId;
  uint32_t script;
};
static_assert(offsetof(MenuItemRecord, hostId) == 0);
static_assert(offsetof(MenuItemRecord, itemId) == 4);
static_assert(offsetof(MenuItemRecord, script) == 8);
static_assert(sizeof(MenuItemRecord) == 12);

char* textBlock = nullptr;
const char* menuTexts[4] = {};  // maker menu, key assignments, web, About
CoreMenuIds ids = {};
uint32_t separator = 0;  // between the parent-2 items and the core's own items
HostList MenuItemList = {0, 0, 4, sizeof(MenuItemRecord), 0, 0, nullptr};
uint16_t itemCounter = 2;

uint32_t Text(const char* text) { return sim::Word(text); }

MenuItemRecord* FindByItemId(uint16_t itemId) {
  return static_cast<MenuItemRecord*>(sim::ListFind(&MenuItemList, 0, &itemId, sizeof itemId,
                                                    offsetof(MenuItemRecord, itemId)));
}

MenuItemRecord* FindByHostId(uint32_t hostId) {
  return static_cast<MenuItemRecord*>(sim::ListFind(&MenuItemList, 0, &hostId, sizeof hostId,
                                                    offsetof(MenuItemRecord, hostId)));
}

void __stdcall RunMenuItemScript(uint32_t hostId) {
  const MenuItemRecord* record = FindByHostId(hostId);
  if (record && record->script) RunScriptNow(record->script);
}

void __stdcall OpenKeyAssignments(uint32_t) {
  char path[kMaxRootLength + sizeof kStrellLibrary];
  RootName(kStrellLibrary, path);
  HMODULE library = LoadLibraryA(path);
  auto assign = library ? reinterpret_cast<KeyAssignmentsFn>(reinterpret_cast<void*>(
                              GetProcAddress(library, MAKEINTRESOURCEA(1))))
                        : nullptr;
  if (assign) {
    char settingsFile[kMaxRootLength + sizeof kSettingsFile];
    RootName(kSettingsFile, settingsFile);
    assign(&CoreServices, Core.MainWindow, settingsFile);
  } else {
    ShowCoreMessage(IDS_CAPTION_WARNING, IDS_COULD_NOT_LOAD_LIBRARY, 2, 3, path);
  }
  if (library) FreeLibrary(library);
}

void __stdcall OpenWebSite(uint32_t) {
  char address[256] = {};
  sim::ReadSettingText(kWebSection, kWebKey, address, sizeof address);
  ShellOpen(address[0] ? address : kDefaultWebAddress, nullptr, nullptr, nullptr);
}

void __stdcall OpenAbout(uint32_t) { ShowAboutBox(); }

uint32_t Routine(void (__stdcall* routine)(uint32_t)) {
  return sim::Word(reinterpret_cast<void*>(routine));
}

// Loads strings 104 to 107 one after the other into the text block.
bool LoadMenuTexts() {
  void* block = nullptr;
  if (sim::Api106(0, kTextBlockSize, sim::Word(&block), 0) != 0 || !block) return false;
  textBlock = static_cast<char*>(block);
  uint32_t used = 0;
  for (uint32_t i = 0; i < 4; ++i) {
    char* at = textBlock + used;
    const int n = LoadStringA(Core.Instance, IDS_MENU_MAKER + i, at,
                              static_cast<int>(kTextBlockSize - used));
    if (n <= 0 || used + n + 1 >= kTextBlockSize) {
      sim::Api108(sim::Word(&textBlock));
      textBlock = nullptr;
      return false;
    }
    menuTexts[i] = at;
    used += static_cast<uint32_t>(n) + 1;
  }
  return true;
}

uint32_t InsertBefore(uint32_t before, uint32_t kind, uint32_t text, uint32_t routine) {
  return sim::Api132(before, kind, text, routine);
}

}  // namespace

int32_t CreateCoreMenu() {
  if (!LoadMenuTexts()) return 1;
  if (!sim::Api130(kTopMenu) && sim::Api122(0, kTopMenu, kTopMenuParent, 0) != 0) {
    Log(kLogError, "Top menu creation failed");
    return 1;
  }
  Log(kLogInfo, "Top menu found or created");
  ids.makerMenu = sim::Api131(kTopMenu, kKindItem, Text(menuTexts[0]), 0);
  if (!ids.makerMenu) {
    Log(kLogError, "Nesk menu creation failed");
    return 1;
  }
  Log(kLogInfo, "Nesk menu created");
  ids.keyAssignments =
      sim::Api131(ids.makerMenu, kKindItem, Text(menuTexts[1]), Routine(&OpenKeyAssignments));
  ids.web = sim::Api131(ids.makerMenu, kKindItem, Text(menuTexts[2]), Routine(&OpenWebSite));
  ids.about = sim::Api131(ids.makerMenu, kKindItem, Text(menuTexts[3]), Routine(&OpenAbout));
  Log(kLogInfo, "Nesk menu items created");
  return 0;
}

uint16_t __stdcall AddMenuItem(uint16_t parent, const char* text, uint32_t script,
                               uint32_t flags) {
  if (parent == kParentNone) return 0;
  uint32_t hostId = 0;
  if (parent == kParentTop || parent == kParentMaker) {
    if (!ids.makerMenu) return 0;
    const uint32_t before =
        parent == kParentTop ? ids.makerMenu : (separator ? separator : ids.keyAssignments);
    hostId = InsertBefore(before, kKindItem, Text(text), Routine(&RunMenuItemScript));
    if (!hostId) {
      LogFormat(kLogError, "MenuInsert '%1' before %2!04X! failed", text, before);
      return 0;
    }
    LogFormat(kLogInfo, "MenuInsert '%1' before %2!04X! returned %3!04X!", text, before, hostId);
    if (parent == kParentMaker) {
      // The first item added to the maker menu brings the separator below it.
      if (!separator)
        separator = InsertBefore(ids.keyAssignments, kKindSeparator, kSeparatorText, 0);
    }
  } else {
    const MenuItemRecord* under = FindByItemId(parent);
    if (!under) return 0;
    const uint32_t parentHost = under->hostId;
    hostId = (flags & kFlagSeparator)
                 ? sim::Api131(parentHost, kKindSeparator, kSeparatorText, 0)
                 : sim::Api131(parentHost, kKindItem, Text(text), Routine(&RunMenuItemScript));
    LogFormat(kLogMenu, "MenuAppend '%1' to %2!04X! returned %3!04X!", text ? text : "",
              parentHost, hostId);
    if (!hostId) return 0;
  }
  if (!(flags & (kFlagNoState | kFlagSeparator))) sim::Api126(hostId, flags & 3);
  const MenuItemRecord record = {hostId, static_cast<uint16_t>(itemCounter + 1), script};
  if (!sim::ListAppend(&MenuItemList, &record)) return 0;
  return ++itemCounter;
}

uint16_t __stdcall SetMenuItem(uint16_t itemId, const char* text, uint32_t script,
                               uint32_t flags) {
  if (itemId == kParentTop) return 1;
  MenuItemRecord* record = FindByItemId(itemId);
  if (!record) return 0;
  if (text) sim::Api129(record->hostId, Text(text));
  if (!(flags & (kFlagNoState | kFlagSeparator))) sim::Api126(record->hostId, flags & 3);
  record->script = script;
  return itemId;
}

void RemoveCoreMenu() {
  if (ids.makerMenu) {
    // The added items first (the latest first), then the core's own and the maker menu.
    const auto* records = reinterpret_cast<const MenuItemRecord*>(MenuItemList.data);
    for (uint32_t i = MenuItemList.count; i > 0; --i) sim::Api128(records[i - 1].hostId);
    sim::Api128(ids.about);
    sim::Api128(ids.web);
    sim::Api128(ids.keyAssignments);
    if (separator) sim::Api128(separator);
    sim::Api128(ids.makerMenu);
  }
  sim::ListEmpty(&MenuItemList);
  sim::ListRelease(&MenuItemList);
  MenuItemList = {0, 0, 4, sizeof(MenuItemRecord), 0, 0, nullptr};
  itemCounter = 2;
  ids = {};
  separator = 0;
  if (textBlock) sim::Api108(sim::Word(&textBlock));
  textBlock = nullptr;
  Log(kLogInfo, "Menu system de-inited");
}

CoreMenuIds CoreMenu() { return ids; }

}  // namespace nscx

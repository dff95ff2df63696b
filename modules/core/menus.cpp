// The core's menus. This file owns the menu registry, the menu texts, the pop-ups in the
// simulator's menu bar, the routing of menu commands and the About box.
// For now it loads the nine menu texts at init (the core does not start without them) and
// owns no items: `AddMenuItem` fails, no pop-up is inserted, no command is the core's.
#include "menus.h"

#include <cstring>
#include <vector>

#include "core_module.h"
#include "core_resources.h"

namespace neskcore {
namespace {
constexpr int kMenuTextIds[] = {IDS_MENU_QUINTEL, IDS_MENU_QUINTEL_WEB, IDS_MENU_NESKORA,
                                IDS_MENU_NESKORA_WEB, IDS_MENU_KEYS, IDS_MENU_ABOUT,
                                IDS_MENU_THIRD, IDS_MENU_THIRD_WEB, IDS_MENU_PLAYER};
constexpr int kMenuTextCount = sizeof(kMenuTextIds) / sizeof(kMenuTextIds[0]);
std::vector<char> menuTexts;            // the texts, one after another
const char* menuText[kMenuTextCount] = {};
}  // namespace

uint32_t __stdcall AddMenuItem(uint32_t, const char*, const void*, uint32_t) { return 0; }
uint32_t __stdcall SetMenuItem(void*, const char*, const void*, uint32_t) { return 0; }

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
  return true;
}

void EnsureMenus(HMENU) {}

int32_t MenuCommand(HWND, uint32_t) { return 0; }

void ReleaseMenus() {
  menuTexts.clear();
  menuTexts.shrink_to_fit();
  for (auto& text : menuText) text = nullptr;
}

}  // namespace neskcore

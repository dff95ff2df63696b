// api.dll of the stand-in FSX: the main window, the settings files, memory and texts, menus,
// the growable `HostList` and frame callbacks (argument words and
// results as fsx_interface.h defines them).
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "fsx/fsx_host.h"

namespace rgw::fsx {
namespace {

// Argument words hold addresses as 32-bit integers, so this cast back to a pointer relies on a
// 32-bit process.
template <typename T>
T* Ptr(uint32_t word) {
  return reinterpret_cast<T*>(word);
}

// A null word yields the literal "(null)", which ordinals 58 and 129 store as real text, not just
// trace.
const char* Text(uint32_t word) { return word ? Ptr<const char>(word) : "(null)"; }

// Lists stamps it into host0 whenever an append grows the storage, so a zero-initialised list
// lacks it until its first successful append.
constexpr uint32_t kListTag = 0x4C495354;  // "LIST"

}  // namespace

// Success values differ by ordinal: 106 and 122 return 0 when they succeed, while 13, 67, 231 and
// the settings calls return 1. Keep each convention when editing a case, because modules test the
// exact word.
uint32_t FsxHost::CallApi(int ordinal, const uint32_t* a) {
  switch (ordinal) {
    case 13:
      trace_.Add("host", "main window asked");
      if (a[0]) *Ptr<uint32_t>(a[0]) = reinterpret_cast<uint32_t>(main_window_);
      if (a[1]) *Ptr<uint32_t>(a[1]) = 0;
      return 1;
    case 49: case 50: case 57: case 58: case 60:
      return Settings(ordinal, a);
    case 67: {
      // A room of 0 has to be refused here, since a[1] - 1 would wrap to the largest 32-bit value
      // and lift the limit on the copy.
      if (!a[0] || a[1] == 0) return 0;
      // The room counts the terminating zero. A path of 10 characters in a room of 8 gives n = 7,
      // so seven characters and a zero are written and the call returns 0 to report the cut.
      size_t n = std::min<size_t>(sim_path_.size(), a[1] - 1);
      memcpy(Ptr<char>(a[0]), sim_path_.data(), n);
      Ptr<char>(a[0])[n] = 0;
      return n == sim_path_.size() ? 1 : 0;
    }
    case 106: {
      if (!a[2]) return 1;
      // A request for 0 bytes becomes 1 byte. If the heap refuses, null is stored in the caller's
      // word and the result is 1.
      void* block = HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, a[1] ? a[1] : 1);
      *Ptr<uint32_t>(a[2]) = reinterpret_cast<uint32_t>(block);
      trace_.Add("memory", "allocate %u", a[1]);
      return block ? 0 : 1;
    }
    case 108:
      // a[0] is the address of the caller's pointer word, not the block itself. Clearing that word
      // after the free makes a second call with it do nothing.
      if (a[0] && *Ptr<uint32_t>(a[0])) {
        HeapFree(GetProcessHeap(), 0, Ptr<void>(*Ptr<uint32_t>(a[0])));
        *Ptr<uint32_t>(a[0]) = 0;
        trace_.Add("memory", "free");
      }
      return 0;
    case 110:
      // The ranges may overlap: moving 5 bytes of "abcdef" up by one gives "aabcde". The
      // destination is returned even when nothing was moved.
      if (a[2] && a[0] && a[1]) memmove(Ptr<void>(a[0]), Ptr<void>(a[1]), a[2]);
      return a[0];
    case 159:
      return a[0] ? static_cast<uint32_t>(strlen(Ptr<char>(a[0]))) : 0;
    case 160:
    case 162: {
      // Two nulls compare equal; a single null gives 1 whichever side it is on, so the result does
      // not order nulls.
      if (!a[0] || !a[1]) return a[0] == a[1] ? 0 : 1;
      int r = ordinal == 160 ? strcmp(Ptr<char>(a[0]), Ptr<char>(a[1]))
                             : lstrcmpiA(Ptr<char>(a[0]), Ptr<char>(a[1]));
      // The sign is reduced to -1, 0 or 1, and -1 reaches the caller as 0xFFFFFFFF. Ordinal 162
      // ignores case, 160 does not.
      return static_cast<uint32_t>(r < 0 ? -1 : r > 0 ? 1 : 0);
    }
    case 122: case 126: case 128: case 129: case 130: case 131: case 132:
      return Menus(ordinal, a);
    case 165: case 166: case 167: case 168: case 171:
      return Lists(ordinal, a);
    case 231:
    case 232: {
      auto routine = reinterpret_cast<CallbackFn>(a[1]);
      if (!routine) {
        trace_.Add("error", "callback kind %u with a null routine", a[0]);
        return 0;
      }
      // Routines are kept per kind in order of registration, which is the order RunCallbacks calls
      // them in.
      auto& list = callbacks_[a[0]];
      auto it = std::find(list.begin(), list.end(), routine);
      if (ordinal == 231) {
        // A routine already registered for this kind is refused with 0, so it runs once per round
        // and one removal is enough.
        if (it != list.end()) return 0;
        list.push_back(routine);
        trace_.Add("callback+", "kind %u", a[0]);
      } else {
        if (it == list.end()) return 0;
        list.erase(it);
        trace_.Add("callback-", "kind %u", a[0]);
      }
      return 1;
    }
  }
  trace_.Add("error", "api call %d unknown", ordinal);
  return 0;
}

// Shared front for reading, writing and deleting settings. The checks on selector, path, section
// and key come first, so the cases below can use those words without testing them again.
uint32_t FsxHost::Settings(int ordinal, const uint32_t* a) {
  // The file selector is the last argument word of every settings entry.
  const uint32_t selector = ordinal == 57 ? a[5] : ordinal == 60 ? a[2] : a[4];
  // The path sits just before the selector. Ordinal 57 has both one word later than 49, 50 and 58
  // because it passes a buffer and its room; 60 has no key or value, so its path is a[1].
  const uint32_t path_word = ordinal == 57 ? a[4] : ordinal == 60 ? a[1] : a[3];
  if (selector != kProfileFileSelector || !path_word || !a[0] || (ordinal != 60 && !a[1])) {
    trace_.Add("error", "settings call %d with selector %u or a null text", ordinal, selector);
    return 0;
  }
  const std::string file = std::string(Ptr<char>(path_word)) + ".CFG";
  const char* section = Ptr<char>(a[0]);
  switch (ordinal) {
    case 49: {
      auto text = profiles_.Read(file, section, Ptr<char>(a[1]));
      auto value = text ? simcommon::ProfileStore::ParseInt(*text) : std::nullopt;
      // A missing key or a text that does not parse leaves the caller's variable untouched, so a
      // default placed there beforehand survives.
      if (!value || !a[2]) return 0;
      *Ptr<int32_t>(a[2]) = *value;
      return 1;
    }
    case 57: {
      auto text = profiles_.Read(file, section, Ptr<char>(a[1]));
      if (!text || !a[2] || a[3] == 0) return 0;
      // The text is cut to the room less one, but unlike ordinal 67 a cut text still returns 1:
      // "Ramp 7" in a room of 4 arrives as "Ram".
      size_t n = std::min<size_t>(text->size(), a[3] - 1);
      memcpy(Ptr<char>(a[2]), text->data(), n);
      Ptr<char>(a[2])[n] = 0;
      return 1;
    }
    case 50:
    case 58: {
      // Ordinal 50 stores the word as a signed decimal, so 0xFFFFFFD6 is written as "-42".
      std::string value = ordinal == 50 ? std::to_string(static_cast<int32_t>(a[2]))
                                        : std::string(Text(a[2]));
      bool ok = profiles_.Write(file, section, Ptr<char>(a[1]), value);
      // Traced whether or not the write succeeded; only the return value tells the two apart.
      trace_.Add("setting", "%s [%s] %s=%s", file.c_str(), section, Ptr<char>(a[1]), value.c_str());
      return ok ? 1 : 0;
    }
    case 60: {
      bool ok = profiles_.DeleteSection(file, section);
      trace_.Add("setting", "%s delete [%s]", file.c_str(), section);
      return ok ? 1 : 0;
    }
  }
  return 0;
}

// The result points into menu_, so it goes stale as soon as an entry is inserted or erased. Menus
// and items share one id space.
const MenuItem* FsxHost::FindMenuItem(uint32_t id) const {
  for (const MenuItem& m : menu_)
    if (m.id == id) return &m;
  return nullptr;
}

bool FsxHost::menu_exists(uint32_t id) const {
  const MenuItem* m = FindMenuItem(id);
  return m && m->is_menu;
}

// Returns copies of the direct children only, in the order menu_ holds them; deeper levels need
// another call with the child's id.
std::vector<MenuItem> FsxHost::MenuItemsOf(uint32_t parent) const {
  std::vector<MenuItem> out;
  for (const MenuItem& m : menu_)
    if (!m.is_menu && m.parent == parent) out.push_back(m);
  return out;
}

uint32_t FsxHost::FindMenuItemByText(const std::string& text) const {
  for (const MenuItem& m : menu_)
    if (!m.is_menu && m.text == text) return m.id;
  return 0;
}

// Plays the user's click. Menus, separators and items without a routine are refused with false and
// leave no trace.
bool FsxHost::ChooseMenuItem(uint32_t item_id) {
  const MenuItem* m = FindMenuItem(item_id);
  if (!m || m->is_menu || m->kind != kMenuKindCommand || !m->routine) return false;
  trace_.Add("menu-chosen", "%04X '%s'", item_id, m->text.c_str());
  MenuRoutineFn routine = m->routine;  // the routine may change the menu
  routine(item_id);
  return true;
}

// Menus and items live in one flat vector, linked by parent id, and siblings are ordered by their
// position in it. Ordinals 131 and 132 return the new item's id, or 0 when refused.
uint32_t FsxHost::Menus(int ordinal, const uint32_t* a) {
  switch (ordinal) {
    case 122:
      // Any entry with this id, menu or item, blocks the creation, and 1 here means failure.
      if (FindMenuItem(a[1])) return 1;
      menu_.push_back({a[1], a[2], 0, "", nullptr, 0, true});
      trace_.Add("menu", "create menu %04X under %04X", a[1], a[2]);
      return 0;
    case 130:
      return menu_exists(a[0]) ? 1 : 0;
    case 131:
    case 132: {
      const bool separator = a[1] == kMenuKindSeparator;
      // The text word of a separator is not read as an address, because callers may pass a filler
      // such as 0xFFFFFFFF there.
      std::string text = separator || !a[2] ? std::string() : std::string(Ptr<char>(a[2]));
      MenuItem item{next_item_id_, 0, a[1], text, reinterpret_cast<MenuRoutineFn>(a[3]), 0, false};
      auto at = menu_.end();
      if (ordinal == 131) {
        // A menu, or an item that thereby becomes a sub-menu (a separator takes no items).
        const MenuItem* parent = FindMenuItem(a[0]);
        if (!parent || (!parent->is_menu && parent->kind == kMenuKindSeparator)) {
          trace_.Add("menu", "append '%s' to missing %04X", text.c_str(), a[0]);
          return 0;
        }
        item.parent = a[0];
      } else {
        // The anchor must be an item, not a menu made by 122. The new item takes the anchor's
        // parent and lands directly before it in the vector.
        at = std::find_if(menu_.begin(), menu_.end(),
                          [&](const MenuItem& m) { return m.id == a[0] && !m.is_menu; });
        if (at == menu_.end()) {
          trace_.Add("menu", "insert '%s' before missing %04X", text.c_str(), a[0]);
          return 0;
        }
        item.parent = at->parent;
      }
      // The id is used up only once the parent or anchor is known to exist, so refused calls leave
      // no gaps.
      ++next_item_id_;
      trace_.Add("menu", "%s %04X '%s' kind %u %s %04X", ordinal == 131 ? "append" : "insert",
                 item.id, separator ? "-" : text.c_str(), item.kind,
                 ordinal == 131 ? "to" : "before", a[0]);
      menu_.insert(at, item);
      return item.id;
    }
    case 126:
    case 129: {
      auto it = std::find_if(menu_.begin(), menu_.end(), [&](const MenuItem& m) { return m.id == a[0]; });
      if (it == menu_.end()) return 0;
      if (ordinal == 126) {
        it->state = a[1];
        trace_.Add("menu", "state %04X %u", a[0], a[1]);
      } else {
        it->text = Text(a[1]);
        trace_.Add("menu", "text %04X '%s'", a[0], it->text.c_str());
      }
      return 1;
    }
    case 128: {
      auto it = std::find_if(menu_.begin(), menu_.end(), [&](const MenuItem& m) { return m.id == a[0]; });
      if (it == menu_.end()) return 0;
      // Copied out because the erase below invalidates the iterator, while the id is still needed
      // for the search and the trace.
      const uint32_t id = it->id;
      menu_.erase(it);
      // A menu or sub-menu goes with its items, and theirs.
      std::vector<uint32_t> gone = {id};
      // The list of removed ids doubles as the work queue and grows while it is walked, hence the
      // index loop. With item B under item A under a menu, the first pass erases A and queues it,
      // and the second erases B.
      for (size_t i = 0; i < gone.size(); ++i)
        for (auto m = menu_.begin(); m != menu_.end();)
          if (m->parent == gone[i]) {
            gone.push_back(m->id);
            m = menu_.erase(m);
          } else {
            ++m;
          }
      trace_.Add("menu", "remove %04X", id);
      return 1;
    }
  }
  return 0;
}

// The HostList record belongs to the caller and is edited in place; only its data block is
// allocated here, on the process heap.
uint32_t FsxHost::Lists(int ordinal, const uint32_t* a) {
  HostList* list = Ptr<HostList>(a[0]);
  if (!list) {
    trace_.Add("error", "list call %d with a null list", ordinal);
    return 0;
  }
  const uint32_t size = list->element_size;
  switch (ordinal) {
    case 165: {
      if (size == 0) {
        trace_.Add("error", "list append with element size 0");
        return 0;
      }
      // Capacity grows by the list's step, with 0 taken as 1. With a step of 4 the first append
      // makes room for 4 elements and the fifth raises it to 8.
      if (list->count >= list->capacity) {
        const uint32_t step = list->step ? list->step : 1;
        const uint32_t capacity = list->capacity + step;
        // Growing may move the block, so element addresses handed out earlier must not be used
        // after an append.
        void* grown = list->data
                          ? HeapReAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, list->data,
                                        static_cast<size_t>(capacity) * size)
                          : HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY,
                                      static_cast<size_t>(capacity) * size);
        // A failed HeapReAlloc leaves the old block valid, so returning before any field is
        // assigned keeps the list intact.
        if (!grown) return 0;
        list->data = static_cast<uint8_t*>(grown);
        list->capacity = capacity;
        list->host0 = kListTag;
        ++list->host1;
      }
      uint8_t* slot = list->data + static_cast<size_t>(list->count) * size;
      if (a[1]) memcpy(slot, Ptr<void>(a[1]), size);
      else memset(slot, 0, size);
      ++list->count;
      trace_.Add("list", "append, count %u", list->count);
      return reinterpret_cast<uint32_t>(slot);
    }
    case 167: {
      uint8_t* element = Ptr<uint8_t>(a[1]);
      // The address must be the start of a live element: with 8-byte elements, data + 2 is
      // refused. Testing size first also keeps the remainder from dividing by zero.
      if (!list->data || size == 0 || element < list->data ||
          element >= list->data + static_cast<size_t>(list->count) * size ||
          (element - list->data) % size != 0) {
        trace_.Add("error", "list remove of an address outside the list");
        return 0;
      }
      uint8_t* end = list->data + static_cast<size_t>(list->count) * size;
      // Later elements move down one place, so order is kept and the removed element's address now
      // holds its successor.
      memmove(element, element + size, end - element - size);
      --list->count;
      trace_.Add("list", "remove, count %u", list->count);
      return 1;
    }
    case 171: {
      const uint32_t start = a[1];
      const uint8_t* key = Ptr<uint8_t>(a[2]);
      const uint32_t key_length = a[3], key_offset = a[4];
      if (!list->data || !key || key_offset + key_length > size) return 0;
      // The search begins at index a[1], so a caller can continue past a match. The result is the
      // start of the element, not the position of the key within it.
      for (uint32_t i = start; i < list->count; ++i) {
        uint8_t* element = list->data + static_cast<size_t>(i) * size;
        if (memcmp(element + key_offset, key, key_length) == 0)
          return reinterpret_cast<uint32_t>(element);
      }
      return 0;
    }
    case 168:
      // Only the count is reset; the block and its capacity stay for reuse, unlike ordinal 166,
      // which frees them.
      list->count = 0;
      trace_.Add("list", "empty");
      return 1;
    case 166:
      if (list->data) HeapFree(GetProcessHeap(), 0, list->data);
      // With data and capacity cleared, and element_size and step kept, the next append allocates
      // afresh.
      list->data = nullptr;
      list->count = 0;
      list->capacity = 0;
      trace_.Add("list", "release");
      return 1;
  }
  return 0;
}

}  // namespace rgw::fsx

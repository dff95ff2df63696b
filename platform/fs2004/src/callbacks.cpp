// The callback service of the stand-in simulator (see callbacks.h).
#include "fs2004/callbacks.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "fs2004/trace.h"

namespace rgw::fs9 {
namespace {

// "Module.DLL+0x1A2B" for a function of a loaded module, the bare address otherwise.
std::string Describe(SimCallbackFn fn) {
  // Room for a full path plus the suffix: "+0x", at most eight hex digits and the end.
  char text[MAX_PATH + 32];
  HMODULE owner = nullptr;
  char path[MAX_PATH];
  // The flags look the module up by an address inside it and take no reference, so that describing
  // a callback never keeps its module loaded.
  if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                             GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCSTR>(fn), &owner) &&
      GetModuleFileNameA(owner, path, MAX_PATH)) {
    const char* name = strrchr(path, '\\');
    snprintf(text, sizeof text, "%s+0x%X", name ? name + 1 : path,
             static_cast<unsigned>(reinterpret_cast<uintptr_t>(fn) -
                                   reinterpret_cast<uintptr_t>(owner)));
  } else {
    snprintf(text, sizeof text, "%p", reinterpret_cast<void*>(fn));
  }
  return text;
}

}  // namespace

// Registering the same callback again succeeds without a second entry, so it is called once per
// dispatch and one removal undoes it. For entries with data the two words are part of the
// identity: the same function with 1,2 and with 1,3 makes two entries.
bool CallbackRegistry::AddEntry(const Entry& e) {
  if (!e.fn) {
    trace_.Add("error", "callback register kind %u with a null function", e.kind);
    return false;
  }
  {
    std::lock_guard lock(mutex_);
    for (const auto& x : entries_)
      if (x.live && x.kind == e.kind && x.fn == e.fn && x.has_data == e.has_data &&
          (!e.has_data || (x.data1 == e.data1 && x.data2 == e.data2)))
        return true;
    // The caller's serial of 0 is only a placeholder; the real one is given out under the lock and
    // names this entry for good, wherever it later moves in the list.
    Entry copy = e;
    copy.serial = next_serial_++;
    entries_.push_back(copy);
  }
  if (e.has_data)
    trace_.Add("callback+", "kind=%u fn=%s data=%08X,%08X", e.kind, Describe(e.fn).c_str(),
               e.data1, e.data2);
  else
    trace_.Add("callback+", "kind=%u fn=%s", e.kind, Describe(e.fn).c_str());
  return true;
}

bool CallbackRegistry::RemoveEntry(uint32_t kind, SimCallbackFn fn, bool has_data, uint32_t d1,
                                   uint32_t d2) {
  bool found = false;
  {
    std::lock_guard lock(mutex_);
    for (auto& x : entries_)
      if (x.live && x.kind == kind && x.fn == fn && x.has_data == has_data &&
          (!has_data || (x.data1 == d1 && x.data2 == d2))) {
        // The entry is only marked here and its storage goes at the start of the next Dispatch. A
        // dispatch that has yet to reach it sees the mark and skips it.
        x.live = false;
        found = true;
        break;
      }
  }
  if (found)
    trace_.Add("callback-", "kind=%u fn=%s", kind, Describe(fn).c_str());
  return found;
}

bool CallbackRegistry::Add(uint32_t kind, SimCallbackFn fn) {
  return AddEntry({0, kind, fn, false, 0, 0, true});
}
bool CallbackRegistry::Remove(uint32_t kind, SimCallbackFn fn) {
  return RemoveEntry(kind, fn, false, 0, 0);
}
bool CallbackRegistry::AddWithData(SimCallbackFn fn, uint32_t d1, uint32_t d2) {
  return AddEntry({0, kCallbackPeriodic, fn, true, d1, d2, true});
}
bool CallbackRegistry::RemoveWithData(SimCallbackFn fn, uint32_t d1, uint32_t d2) {
  return RemoveEntry(kCallbackPeriodic, fn, true, d1, d2);
}

// Calls the live callbacks of a kind in the order of their registration. It first notes their
// serials and then looks each one up again just before its call, so callbacks may add or remove
// entries meanwhile: one added during the pass waits for the next dispatch, one removed before its
// turn is not called.
void CallbackRegistry::Dispatch(uint32_t kind, uint32_t a, uint32_t b) {
  std::vector<uint64_t> serials;
  {
    std::lock_guard lock(mutex_);
    // Drop removed entries first; no dispatch is running on this thread now.
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const Entry& e) { return !e.live; }),
                   entries_.end());
    for (const auto& e : entries_)
      if (e.kind == kind) serials.push_back(e.serial);
  }
  for (uint64_t serial : serials) {
    SimCallbackFn fn = nullptr;
    uint32_t x = a, y = b;
    {
      std::lock_guard lock(mutex_);
      for (const auto& e : entries_)
        if (e.serial == serial) {
          if (e.live) {
            fn = e.fn;
            // An entry with data gets its own two words in place of the dispatch's a and b.
            if (e.has_data) {
              x = e.data1;
              y = e.data2;
            }
          }
          break;
        }
    }
    // The call is made after the lock is released, so a callback can use this registry itself.
    if (fn) fn(x, y);
  }
}

// The owner is found from the function's address, which works only while the module is still
// mapped, so this has to run before the module is gone.
size_t CallbackRegistry::RemoveInModule(HMODULE module) {
  size_t n = 0;
  std::lock_guard lock(mutex_);
  for (auto& e : entries_) {
    HMODULE owner = nullptr;
    if (e.live && GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                         GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                     reinterpret_cast<LPCSTR>(e.fn), &owner) &&
        owner == module) {
      e.live = false;
      ++n;
    }
  }
  return n;
}

size_t CallbackRegistry::Count(uint32_t kind) const {
  std::lock_guard lock(mutex_);
  return std::count_if(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.live && e.kind == kind; });
}

// The data words are not compared, so an entry with data counts as well.
bool CallbackRegistry::IsRegistered(uint32_t kind, SimCallbackFn fn) const {
  std::lock_guard lock(mutex_);
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return e.live && e.kind == kind && e.fn == fn; });
}

void CallbackRegistry::Clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

}  // namespace rgw::fs9

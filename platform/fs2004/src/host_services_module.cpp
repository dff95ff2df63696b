// Module 1, the host services: main window and simulator folder words, path test, settings,
// memory, text functions, growable lists, module loading and the callback service, each at
// the byte offset of sim_interface.h (namespace host).
#include <windows.h>

#include <cstring>
#include <string>

#include "fs2004/sim_host.h"
#include "fs2004/sim_modules.h"

namespace rgw::fs9 {
namespace {
using host::HostList;

// The entries are plain functions without an object and reach the host this way, so they may run
// only while a host is current.
SimHost& Host() { return *SimHost::Current(); }

// A std::string must not be built from a null pointer, so null becomes the empty text.
std::string Text(const char* s) { return s ? std::string(s) : std::string(); }

// The profile file of a settings call, or empty (traced) when the call cannot be served.
std::string ProfilePath(const char* path, uint32_t selector, const char* section,
                        const char* key, const char* what) {
  // A null `what` marks the deletion of a whole section, the one settings call that needs no key.
  if (!path || !section || (what && !key)) {
    Host().trace().Add("error", "settings %s: missing path, section or key", what ? what : "");
    return "";
  }
  if (selector != kProfileFileSelector) {
    Host().trace().Add("error", "settings %s %s: selector %u is not the profile selector",
                       what ? what : "delete", path, selector);
    return "";
  }
  // The resolved path can be empty too, so the callers test the result whatever the cause.
  return Host().ResolvePath(path, selector);
}

// --- path test ------------------------------------------------------------------------------

int32_t RGW_FS9_ENTRY PathTest(const char* path, uint32_t selector) {
  if (!path) return -1;
  std::string full = Host().ResolvePath(path, selector);
  if (full.empty()) return -1;
  // Files and folders both count as present, since only the existence of attributes is tested. 0
  // means found and -1 not, unlike the settings entries, where 1 is success.
  return GetFileAttributesA(full.c_str()) == INVALID_FILE_ATTRIBUTES ? -1 : 0;
}

// --- settings -------------------------------------------------------------------------------

int32_t RGW_FS9_ENTRY ReadInt(const char* path, uint32_t selector, const char* section,
                              const char* key, int32_t* value) {
  std::string file = ProfilePath(path, selector, section, key, "read");
  // On every failure the caller's value stays as it was, so a default put there beforehand
  // survives a missing or unreadable setting.
  if (file.empty() || !value) return 0;
  auto text = Host().profiles().Read(file, section, key);
  if (!text) return 0;
  auto v = ProfileStore::ParseInt(*text);
  if (!v) return 0;
  *value = *v;
  return 1;
}

int32_t RGW_FS9_ENTRY WriteInt(const char* path, uint32_t selector, const char* section,
                               const char* key, int32_t value) {
  std::string file = ProfilePath(path, selector, section, key, "write");
  if (file.empty()) return 0;
  // The number is stored as decimal text, the form all settings share.
  return Host().profiles().Write(file, section, key, std::to_string(value)) ? 1 : 0;
}

// The array forms share one reader and one writer; `parse` and `format` give the value texts.
template <class T, class Parse>
int32_t ReadArray(const char* path, uint32_t selector, const char* section, const char* key,
                  T* values, int32_t count, Parse parse) {
  std::string file = ProfilePath(path, selector, section, key, "read");
  if (file.empty() || !values || count <= 0) return 0;
  auto text = Host().profiles().Read(file, section, key);
  if (!text) return 0;
  auto list = parse(*text);
  int32_t n = 0;
  // Copying stops at the first element that could not be parsed, at the end of the list or at the
  // caller's count. If the second of three elements has no value, one is stored and 1 is returned.
  // The places after that keep their old content.
  for (; n < count && n < static_cast<int32_t>(list.size()) && list[n]; ++n) values[n] = *list[n];
  return n;
}

template <class T, class Format>
int32_t WriteArray(const char* path, uint32_t selector, const char* section, const char* key,
                   const T* values, int32_t count, Format format) {
  std::string file = ProfilePath(path, selector, section, key, "write");
  // A count of 0 is accepted even with null values and writes an empty text; null is refused only
  // if there is something to read from it.
  if (file.empty() || (!values && count > 0)) return 0;
  std::string text;
  // The comma goes before each element except the first, so 1, 2, 3 becomes "1,2,3" with none at
  // the end.
  for (int32_t i = 0; i < count; ++i) text += (i ? "," : "") + format(values[i]);
  return Host().profiles().Write(file, section, key, text) ? 1 : 0;
}

std::string FormatInt(int32_t v) { return std::to_string(v); }

int32_t RGW_FS9_ENTRY ReadIntArray(const char* path, uint32_t selector, const char* section,
                                   const char* key, int32_t* values, int32_t count) {
  return ReadArray(path, selector, section, key, values, count, &ProfileStore::ParseIntList);
}

int32_t RGW_FS9_ENTRY WriteIntArray(const char* path, uint32_t selector, const char* section,
                                    const char* key, const int32_t* values, int32_t count) {
  return WriteArray(path, selector, section, key, values, count, &FormatInt);
}

int32_t RGW_FS9_ENTRY ReadDoubleArray(const char* path, uint32_t selector, const char* section,
                                      const char* key, double* values, int32_t count) {
  return ReadArray(path, selector, section, key, values, count, &ProfileStore::ParseDoubleList);
}

int32_t RGW_FS9_ENTRY WriteDoubleArray(const char* path, uint32_t selector, const char* section,
                                       const char* key, const double* values, int32_t count) {
  return WriteArray(path, selector, section, key, values, count, &ProfileStore::FormatDouble);
}

int32_t RGW_FS9_ENTRY ReadText(const char* path, uint32_t selector, const char* section,
                               const char* key, char* buffer, int32_t size) {
  std::string file = ProfilePath(path, selector, section, key, "read");
  if (file.empty() || !buffer || size <= 0) return 0;
  auto text = Host().profiles().Read(file, section, key);
  if (!text) return 0;
  // One byte is kept for the end mark. "abcdef" into a buffer of 4 gives "abc", and the call still
  // reports 1; a buffer of 1 gets the empty text.
  size_t n = text->size() < static_cast<size_t>(size - 1) ? text->size() : size - 1;
  std::memcpy(buffer, text->data(), n);
  buffer[n] = 0;
  return 1;
}

int32_t RGW_FS9_ENTRY WriteText(const char* path, uint32_t selector, const char* section,
                                const char* key, const char* text) {
  std::string file = ProfilePath(path, selector, section, key, "write");
  if (file.empty()) return 0;
  std::string value = Text(text);
  // Settings are kept one to a line, so a line break inside a value would split it into another
  // line of the file. Such a value is refused before anything is written.
  if (value.find_first_of("\r\n") != std::string::npos) {
    Host().trace().Add("error", "settings write %s [%s] %s: a value holds a line break",
                       file.c_str(), section, key);
    return 0;
  }
  return Host().profiles().Write(file, section, key, value) ? 1 : 0;
}

int32_t RGW_FS9_ENTRY DeleteSection(const char* path, uint32_t selector, const char* section) {
  // The two nulls stand for no key and for the deletion case of ProfilePath.
  std::string file = ProfilePath(path, selector, section, nullptr, nullptr);
  if (file.empty()) return 0;
  return Host().profiles().DeleteSection(file, section) ? 1 : 0;
}

// --- memory ---------------------------------------------------------------------------------

int32_t RGW_FS9_ENTRY Allocate(uint32_t heap, uint32_t size, void** out, uint32_t /*flag*/) {
  // The output is cleared before the other checks, so after a failure with a valid output the
  // caller holds null and not an old pointer.
  if (!out) return -1;
  *out = nullptr;
  if (heap != 1) {
    Host().trace().Add("error", "allocate: first word %u is not 1", heap);
    return -1;
  }
  *out = HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size ? size : 1);
  // A size of 0 was raised to one byte, so it also yields a block. The blocks are zeroed and come
  // from the process heap, which is where Free returns them.
  return *out ? 0 : -1;
}

int32_t RGW_FS9_ENTRY Free(void* block) {
  // Freeing null does nothing and counts as success.
  if (block) HeapFree(GetProcessHeap(), 0, block);
  return 0;
}

void* RGW_FS9_ENTRY Fill(void* dest, uint32_t value, uint32_t count) {
  // Only the low byte of the value is used: 0x141 fills with 0x41.
  return dest ? std::memset(dest, static_cast<int>(value & 0xFF), count) : dest;
}

void* RGW_FS9_ENTRY Copy(void* dest, const void* source, uint32_t count) {
  // memmove lets the two ranges overlap, for example when a caller shifts data inside one buffer.
  return dest && source ? std::memmove(dest, source, count) : dest;
}

// --- texts ----------------------------------------------------------------------------------

int32_t RGW_FS9_ENTRY TextLength(const char* s) { return s ? static_cast<int32_t>(strlen(s)) : 0; }
char* RGW_FS9_ENTRY TextCopy(char* d, const char* s) { return d && s ? strcpy(d, s) : d; }
char* RGW_FS9_ENTRY TextAppend(char* d, const char* s) { return d && s ? strcat(d, s) : d; }
int32_t RGW_FS9_ENTRY TextCompareNoCase(const char* a, const char* b) {
  // Null compares as the empty text. This comparison follows the user's locale, while TextCompare
  // goes by byte values, so the two can order texts differently.
  return lstrcmpiA(a ? a : "", b ? b : "");
}
char* RGW_FS9_ENTRY TextCopyBounded(char* d, const char* s, int32_t size) {
  if (!d || size <= 0) return d;
  // The size counts the end mark: at most size - 1 characters are copied and the result is
  // terminated. A null source empties the buffer.
  lstrcpynA(d, s ? s : "", size);
  return d;
}
char* RGW_FS9_ENTRY TextFindChar(const char* s, int32_t c) {
  // Only the low byte of the character is searched for. A 0 finds the end mark, so it gives the
  // end of the text and not null.
  return s ? const_cast<char*>(strchr(s, c & 0xFF)) : nullptr;
}
// The text is changed in place and the same pointer comes back.
char* RGW_FS9_ENTRY TextUpper(char* s) { return s ? CharUpperA(s) : s; }
int32_t RGW_FS9_ENTRY TextCompare(const char* a, const char* b) {
  return strcmp(a ? a : "", b ? b : "");
}

// --- growable lists -------------------------------------------------------------------------

void* RGW_FS9_ENTRY ListAppend(HostList* list, const void* element) {
  if (!list || list->ElementSize == 0) {
    Host().trace().Add("error", "list append: no list or element size 0");
    return nullptr;
  }
  // The size is worked out in 64 bits, because the product of count and element size could wrap in
  // 32 and pass for a small block.
  uint64_t bytes = static_cast<uint64_t>(list->Count + 1) * list->ElementSize;
  if (bytes > 0x7FFFFFFF) return nullptr;
  HANDLE heap = GetProcessHeap();
  // The list has no capacity field in use here; the heap's own block size serves as one. Data must
  // therefore be null or a block of the process heap.
  size_t have = list->Data ? HeapSize(heap, 0, list->Data) : 0;
  if (have == static_cast<size_t>(-1)) return nullptr;
  if (have < bytes) {
    // Starts with room for four elements and then doubles. With 12-byte elements the first block
    // has 48 bytes; the fifth element needs 60, so it grows to 96.
    size_t want = have ? have * 2 : list->ElementSize * 4;
    // Doubling can fall short if the block was small to begin with; the needed size is then taken.
    if (want < bytes) want = bytes;
    void* grown = list->Data ? HeapReAlloc(heap, HEAP_ZERO_MEMORY, list->Data, want)
                             : HeapAlloc(heap, HEAP_ZERO_MEMORY, want);
    // If growing fails, the old block and the count are untouched and the list stays usable.
    if (!grown) return nullptr;
    // The block may have moved, so element pointers handed out before an append must not be used
    // after it.
    list->Data = grown;
  }
  uint8_t* slot = static_cast<uint8_t*>(list->Data) + list->Count * list->ElementSize;
  if (element) std::memcpy(slot, element, list->ElementSize);
  else std::memset(slot, 0, list->ElementSize);
  // The count goes up only once the slot is filled, so the failures above leave the list
  // unchanged.
  ++list->Count;
  return slot;
}

int32_t RGW_FS9_ENTRY ListRemove(HostList* list, void* element) {
  if (!list || !list->Data || !element || list->ElementSize == 0) return 0;
  uint8_t* base = static_cast<uint8_t*>(list->Data);
  uint8_t* e = static_cast<uint8_t*>(element);
  // The pointer must lie in the used part of the list; room kept for later elements does not
  // count.
  if (e < base || e >= base + list->Count * list->ElementSize) return 0;
  // A pointer into the middle of an element is refused, as removing from there would shift all
  // later elements out of step.
  if ((e - base) % list->ElementSize != 0) return 0;
  uint8_t* end = base + list->Count * list->ElementSize;
  // The later elements close the gap and keep their order. Removing the second of five 12-byte
  // elements moves 60 - 12 - 12 = 36 bytes, the three behind it; for the last one the length is 0.
  // A pointer to the removed element then shows its successor.
  std::memmove(e, e + list->ElementSize, end - e - list->ElementSize);
  --list->Count;
  return 1;
}

int32_t RGW_FS9_ENTRY ListRelease(HostList* list) {
  if (!list) return 0;
  if (list->Data) HeapFree(GetProcessHeap(), 0, list->Data);
  // Pointer and count are reset but the element size is kept, so the list can be filled again and
  // a second release finds nothing to free.
  list->Data = nullptr;
  list->Count = 0;
  return 0;
}

void* RGW_FS9_ENTRY ListFind(HostList* list, uint32_t, const void* key, uint32_t key_size,
                             uint32_t) {
  // A key longer than an element is refused, since the comparison would run past the last element.
  if (!list || !list->Data || !key || key_size > list->ElementSize) return nullptr;
  uint8_t* base = static_cast<uint8_t*>(list->Data);
  for (uint32_t i = 0; i < list->Count; ++i) {
    uint8_t* e = base + i * list->ElementSize;
    // The key is compared with the first bytes of each element and the first match wins. A key
    // size of 0 matches the first element.
    if (std::memcmp(e, key, key_size) == 0) return e;
  }
  return nullptr;
}

// --- module loading -------------------------------------------------------------------------

const Linkage* RGW_FS9_ENTRY LoadModule(ModuleSlot* slot, const char* path, uint32_t selector) {
  if (!slot) return nullptr;
  // A slot that is already filled answers at once, whatever path is passed, so repeated calls do
  // not load the module again.
  if (slot->Linkage) return slot->Linkage;
  // Without a path argument the slot's own path is used.
  if (!path) path = slot->Path;
  std::string full = path ? Host().ResolvePath(path, selector) : "";
  // An empty result covers a missing path as well as one that could not be resolved.
  if (full.empty() || selector != kModuleFileSelector) {
    Host().trace().Add("error", "load service: bad path or selector %u", selector);
    return nullptr;
  }
  const LoadedModule* m = Host().loader().LoadOne(full);
  // After a failed load the slot stays null, so a later call tries again.
  slot->Linkage = m ? m->linkage : nullptr;
  return slot->Linkage;
}

int32_t RGW_FS9_ENTRY UnloadModule(ModuleSlot* slot) {
  // An empty slot is no error, so unloading twice is harmless to the caller.
  if (!slot || !slot->Linkage) return 0;
  const Linkage* linkage = slot->Linkage;
  // The slot is cleared before the unload, so it already reads as empty while the module shuts
  // down. It stays empty even if the loader does not know the linkage.
  slot->Linkage = nullptr;
  if (!Host().loader().Unload(linkage))
    Host().trace().Add("error", "unload service: %p is no loaded module",
                       static_cast<const void*>(linkage));
  return 0;
}

// --- callbacks ------------------------------------------------------------------------------

int32_t RGW_FS9_ENTRY RegisterCallback(uint32_t kind, SimCallbackFn fn) {
  // A repeated registration also returns 1, although the registry keeps a single entry for it.
  return Host().callbacks().Add(kind, fn) ? 1 : 0;
}
int32_t RGW_FS9_ENTRY UnregisterCallback(uint32_t kind, SimCallbackFn fn) {
  // Returns 0 if no such registration was live.
  return Host().callbacks().Remove(kind, fn) ? 1 : 0;
}
int32_t RGW_FS9_ENTRY RegisterDataCallback(SimCallbackFn fn, uint32_t d1, uint32_t d2) {
  // These entries take no kind, because the registry files callbacks with data under the periodic
  // kind.
  return Host().callbacks().AddWithData(fn, d1, d2) ? 1 : 0;
}
int32_t RGW_FS9_ENTRY UnregisterDataCallback(SimCallbackFn fn, uint32_t d1, uint32_t d2) {
  // Both words must be the ones given at registration, otherwise nothing is removed and the result
  // is 0.
  return Host().callbacks().RemoveWithData(fn, d1, d2) ? 1 : 0;
}

class HostServicesModule : public SimModule {
 public:
  explicit HostServicesModule(SimHost& host)
      : SimModule(host, kHostServicesModule, host::kHostServicesSize + 100),
        folder_(host.sim_folder()) {
    ModuleImage& m = image();
    // The handle is read once, here, so the host must have its main window before this module is
    // made.
    m.SetWord(host::kMainWindow, reinterpret_cast<uint32_t>(host.main_window()));
    // The word is the address of the characters in folder_, not a copy of them.
    m.SetWord(host::kSimFolder, reinterpret_cast<uint32_t>(folder_.c_str()));
    m.SetEntry(host::kPathTest, &PathTest);
    m.SetEntry(host::kReadInt, &ReadInt);
    m.SetEntry(host::kWriteInt, &WriteInt);
    m.SetEntry(host::kReadIntArray, &ReadIntArray);
    m.SetEntry(host::kWriteIntArray, &WriteIntArray);
    m.SetEntry(host::kReadDoubleArray, &ReadDoubleArray);
    m.SetEntry(host::kWriteDoubleArray, &WriteDoubleArray);
    m.SetEntry(host::kReadText, &ReadText);
    m.SetEntry(host::kWriteText, &WriteText);
    m.SetEntry(host::kDeleteSection, &DeleteSection);
    m.SetEntry(host::kAllocate, &Allocate);
    m.SetEntry(host::kFree, &Free);
    m.SetEntry(host::kFill, &Fill);
    m.SetEntry(host::kCopy, &Copy);
    m.SetEntry(host::kTextLength, &TextLength);
    m.SetEntry(host::kTextCopy, &TextCopy);
    m.SetEntry(host::kTextAppend, &TextAppend);
    m.SetEntry(host::kTextCompareNoCase, &TextCompareNoCase);
    m.SetEntry(host::kTextCopyBounded, &TextCopyBounded);
    m.SetEntry(host::kTextFindChar, &TextFindChar);
    m.SetEntry(host::kTextUpper, &TextUpper);
    m.SetEntry(host::kTextCompare, &TextCompare);
    m.SetEntry(host::kListAppend, &ListAppend);
    m.SetEntry(host::kListRelease, &ListRelease);
    m.SetEntry(host::kListRemove, &ListRemove);
    // A second offset with the same release function behind it.
    m.SetEntry(host::kListReleaseToo, &ListRelease);
    m.SetEntry(host::kListFind, &ListFind);
    m.SetEntry(host::kLoadModule, &LoadModule);
    m.SetEntry(host::kUnloadModule, &UnloadModule);
    m.SetEntry(host::kRegisterCallback, &RegisterCallback);
    m.SetEntry(host::kUnregisterCallback, &UnregisterCallback);
    m.SetEntry(host::kRegisterDataCallback, &RegisterDataCallback);
    m.SetEntry(host::kUnregisterDataCallback, &UnregisterDataCallback);
  }

 private:
  // Owns the text the simulator folder word points to. It must not be changed or moved after
  // construction, or that word would point to freed characters.
  std::string folder_;
};

}  // namespace

std::unique_ptr<SimModule> MakeHostServicesModule(SimHost& host) {
  return std::make_unique<HostServicesModule>(host);
}

}  // namespace rgw::fs9

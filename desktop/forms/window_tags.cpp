// Window properties that name forms and controls and publish their colours and weight.
// Names are global atoms (capitals marked, see AddNameAtom), so another process can read them back.
#include "window_tags.h"

#include <cstdint>

#include "text_1252.h"

namespace rgw::forms::tags {

namespace {
// Stores a window's name, index, kind, colours and weight as window properties and reads them back
// by window handle. SetIdentity and SetStyleTags write, the getters read the same properties, and
// ClearTags removes them and gives up the name's atom. A missing property reads as 0, so the
// stored numbers are shifted or flagged to keep a real 0 apart from it.
constexpr wchar_t kPropName[] = L"RGW.Name";   // global atom of the name
constexpr wchar_t kPropIndex[] = L"RGW.Index"; // control array index + 1
constexpr wchar_t kPropKind[] = L"RGW.Kind";   // ControlKind + 1 (forms: 0)
constexpr wchar_t kPropBack[] = L"RGW.Back";   // COLORREF | kColorSet
constexpr wchar_t kPropFore[] = L"RGW.Fore";
constexpr wchar_t kPropBold[] = L"RGW.Bold";   // 1 normal, 2 bold
// Lies above the 24 colour bits, so black is stored as 0x01000000 and not as the 0 of a missing
// property.
constexpr std::uintptr_t kColorSet = 0x01000000;

HANDLE AsHandle(std::uintptr_t v) { return reinterpret_cast<HANDLE>(v); }
std::uintptr_t Prop(HWND hwnd, const wchar_t* name) {
  return reinterpret_cast<std::uintptr_t>(GetPropW(hwnd, name));
}
}  // namespace

UINT Message(const wchar_t* name) { return RegisterWindowMessageW(name); }

ATOM AddNameAtom(std::string_view name) {
  std::string marked;
  for (char c : name) {
    // Marks capitals and the mark itself: "btnClose" becomes "btn^Close".
    if ((c >= 'A' && c <= 'Z') || c == '^') marked += '^';
    marked += c;
  }
  return GlobalAddAtomW(Widen1252(marked).c_str());
}

std::string NameOfAtom(ATOM atom) {
  if (!atom) return {};
  wchar_t buf[256];
  UINT n = GlobalGetAtomNameW(atom, buf, 256);
  const std::string marked = Narrow1252(std::wstring_view(buf, n));
  std::string name;
  for (size_t i = 0; i < marked.size(); ++i) {
    char c = marked[i];
    if (c == '^' && i + 1 < marked.size()) {
      c = marked[++i];
      // The table may return another spelling's small letter, and the mark tells that a capital
      // was meant; after ^^ the character stays ^.
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    name += c;
  }
  return name;
}

void SetIdentity(HWND hwnd, std::string_view name, int index, int kind) {
  // This atom reference is held for the window until ClearTags deletes it.
  ATOM atom = AddNameAtom(name);
  SetPropW(hwnd, kPropName, AsHandle(atom));
  SetPropW(hwnd, kPropIndex, AsHandle(static_cast<std::uintptr_t>(index + 1)));
  SetPropW(hwnd, kPropKind, AsHandle(static_cast<std::uintptr_t>(kind + 1)));
}

void SetStyleTags(HWND hwnd, COLORREF back, COLORREF fore, bool bold) {
  SetPropW(hwnd, kPropBack, AsHandle((back & 0xFFFFFF) | kColorSet));
  SetPropW(hwnd, kPropFore, AsHandle((fore & 0xFFFFFF) | kColorSet));
  SetPropW(hwnd, kPropBold, AsHandle(bold ? 2 : 1));
}

void ClearTags(HWND hwnd) {
  // Each GlobalAddAtomW raised the atom's count, so one delete here drops this window's share and
  // leaves other windows with the same name theirs.
  if (auto atom = static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(RemovePropW(hwnd, kPropName))))
    GlobalDeleteAtom(atom);
  for (const wchar_t* p : {kPropIndex, kPropKind, kPropBack, kPropFore, kPropBold})
    RemovePropW(hwnd, p);
}

std::string Name(HWND hwnd) { return NameOfAtom(static_cast<ATOM>(Prop(hwnd, kPropName))); }

int Index(HWND hwnd) { return static_cast<int>(Prop(hwnd, kPropIndex)) - 1; }
int Kind(HWND hwnd) { return static_cast<int>(Prop(hwnd, kPropKind)) - 1; }

COLORREF BackColor(HWND hwnd) {
  auto v = Prop(hwnd, kPropBack);
  return v ? static_cast<COLORREF>(v & 0xFFFFFF) : CLR_INVALID;
}
COLORREF ForeColor(HWND hwnd) {
  auto v = Prop(hwnd, kPropFore);
  return v ? static_cast<COLORREF>(v & 0xFFFFFF) : CLR_INVALID;
}
bool Bold(HWND hwnd) { return Prop(hwnd, kPropBold) == 2; }

}  // namespace rgw::forms::tags

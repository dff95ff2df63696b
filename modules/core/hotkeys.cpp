// Key sets in the core settings file NeskCore.CFG: one section per application with
// Code<i>/Name<i>, and the application's module path under [Keys]. Also the key-name texts and
// the key-assignment dialog (102), which lists every key of every application still present,
// captures a new key with a thread keyboard hook, refuses a key that the same application
// already uses, and writes the changed codes back when it ends with OK.
#include "hotkeys.h"

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/key_sets.h"
#include "core_module.h"
#include "core_resources.h"
#include "dialogs.h"
#include "sim_imports.h"

namespace neskcore {
namespace {
// Key codes travel from the settings file into a flat row table, through the dialog, and back.
// ShowKeyAssignments counts the keys, loads them into rows that match the list view's items by
// index, and publishes the table through dialogState for the dialog procedure and the keyboard
// hook. Editing is a cycle: StartCapture installs the hook, the hook posts the pressed key,
// KeyCaptured checks it, and Assign or NeverMind returns the dialog to its idle state. Edits stay
// in memory until the dialog has closed with IDOK; then WriteCodes stores them in the order in
// which they were read.
constexpr char kKeysSection[] = "Keys";
constexpr int kPathTextSize = 260;
constexpr uint32_t kSectionStep = 1024;
constexpr int kPrefixSize = 16;
constexpr int32_t kMaxCodesPerApplication = 4096;  // bounds the count of a damaged file
constexpr UINT kCapturedKey = WM_APP + 0x105;      // hook -> dialog: a key was pressed
// The low byte, 16, is past the last button set of ShowMessageBox, so no button is set up.
constexpr uint32_t kNoButtons = 0x10;              // message box type without buttons

// The core settings file through the simulator's settings service.
class CoreSettingsFile final : public rgw::coreui::KeySetSettings {
 public:
  void ReadText(const char* section, const char* key, char* text, uint32_t room) override {
    sim::ReadSettingText(kCoreSettingsPath, section, key, text, room);
  }
  int32_t ReadInt(const char* section, const char* key) override {
    return sim::ReadSettingInt(kCoreSettingsPath, section, key, 0);
  }
  void WriteText(const char* section, const char* key, const char* text) override {
    sim::WriteSettingText(kCoreSettingsPath, section, key, text);
  }
  void WriteInt(const char* section, const char* key, int32_t value) override {
    sim::WriteSettingInt(kCoreSettingsPath, section, key, value);
  }
  void DeleteSection(const char* section) override {
    sim::DeleteSettingSection(kCoreSettingsPath, section);
  }
};
CoreSettingsFile coreSettings;

// One row of the dialog's table: a key of an application.
struct KeyRow {
  uint32_t code;
  char name[32];
  const char* application;  // inside the dialog's copy of the Keys section
};
// The layout is fixed for 4-byte pointers: 4 bytes of code and 32 of name put the pointer at 36
// and the size at 40.
static_assert(offsetof(KeyRow, code) == 0);
static_assert(offsetof(KeyRow, name) == 4);
static_assert(offsetof(KeyRow, application) == 36);
static_assert(sizeof(KeyRow) == 40);

// A block of the simulator's allocator, freed with it.
class HostBlock {
 public:
  HostBlock() = default;
  explicit HostBlock(uint32_t size) : data_(sim::Allocate(size)), size_(data_ ? size : 0) {}
  ~HostBlock() { reset(); }
  HostBlock(const HostBlock&) = delete;
  HostBlock& operator=(const HostBlock&) = delete;
  // Takes over the other block's memory and leaves it empty, so the temporary in "block =
  // HostBlock(size)" frees nothing when it dies. The new block is allocated before the old one is
  // released, so both exist for a moment.
  HostBlock& operator=(HostBlock&& other) noexcept {
    reset();
    data_ = other.data_;
    size_ = other.size_;
    other.data_ = nullptr;
    other.size_ = 0;
    return *this;
  }
  void reset() {
    if (data_) sim::Free(data_);
    data_ = nullptr;
    size_ = 0;
  }
  char* text() const { return static_cast<char*>(data_); }
  KeyRow* rows() const { return static_cast<KeyRow*>(data_); }
  uint32_t size() const { return size_; }

 private:
  // Must stay declared before size_, because the constructor derives size_ from the data_ it has
  // just set.
  void* data_ = nullptr;
  uint32_t size_ = 0;
};

// The dialog's state; it exists only while the dialog runs.
struct KeyDialog {
  HostBlock section;  // the Keys section, "application=path" lines
  HostBlock rowBlock;
  KeyRow* rows = nullptr;
  uint32_t rowCount = 0;
  bool changed = false;
  HWND window = nullptr;
  HHOOK hook = nullptr;
  // Bit 0 is Shift and bit 1 is Ctrl; shifted left by 8 they become bits 8 and 9 of a key code.
  uint32_t modifiers = 0;
  uint32_t key = 0;
  char ctrlPrefix[kPrefixSize] = {};
  char shiftPrefix[kPrefixSize] = {};
};
// The hook and the dialog procedure receive no context argument from this code, so they reach the
// state through this pointer. Being non-null also marks the dialog as open.
KeyDialog* dialogState = nullptr;

// GetPrivateProfileSectionA needs a full path, since it looks for a bare file name in the Windows
// directory. No separator is inserted here, so the simulator folder has to end with one.
std::string SettingsFile() {
  const char* folder = sim::SimFolder();
  return std::string(folder ? folder : "") + kCoreSettingsPath + ".CFG";
}

enum class ReadResult { kOk, kNoMemory, kTruncated };

// The whole Keys section into a host block grown in steps of 1024 bytes (or, with growth
// refused, into exactly `size` bytes).
ReadResult ReadKeysSection(HostBlock& block, uint32_t size, bool grow) {
  const std::string file = SettingsFile();
  for (;;) {
    block = HostBlock(size);
    if (!block.text()) return ReadResult::kNoMemory;
    const DWORD n = GetPrivateProfileSectionA(kKeysSection, block.text(), size, file.c_str());
    // The call returns size - 2 when the section did not fit. With 1024 bytes a result of 1022
    // therefore means cut off, and the next try uses 2048.
    if (n != size - 2) return ReadResult::kOk;
    if (!grow) return ReadResult::kTruncated;
    size += kSectionStep;
  }
}

// Calls f(application, path) for each "application=path" line of a section text.
template <class F>
void ForEachApplication(char* section, F f) {
  // The section is a run of NUL-terminated lines closed by an empty one. The step to the next line
  // measures the whole line, which works because the equals sign has been put back by then;
  // otherwise it would stop at the path.
  for (char* line = section; *line; line += std::strlen(line) + 1) {
    char* equals = std::strchr(line, '=');
    if (!equals || equals == line) continue;
    *equals = '\0';  // the application's name ends at the equals sign
    f(line, equals + 1);
    *equals = '=';
  }
}

bool ApplicationPresent(const char* path) { return path[0] != '\0' && sim::PathExists(path); }

void CodeKey(char* key, size_t size, const char* which, int32_t i) {
  std::snprintf(key, size, "%s%d", which, static_cast<int>(i));
}

// A missing entry reads as 0, which is also the end mark of an application's list: with Code0 and
// Code1 present and no Code2, the application has two keys.
int32_t ReadCode(const char* application, int32_t i) {
  char key[16];
  CodeKey(key, sizeof key, "Code", i);
  return sim::ReadSettingInt(kCoreSettingsPath, application, key, 0);
}

// Counting: drops the applications that are gone and counts the others' keys.
bool CountKeys(uint32_t* rows, uint32_t* sectionSize, bool* noMemory) {
  HostBlock section;
  const ReadResult read = ReadKeysSection(section, kSectionStep, true);
  if (read != ReadResult::kOk) {
    *noMemory = read == ReadResult::kNoMemory;
    return false;
  }
  uint32_t count = 0;
  ForEachApplication(section.text(), [&](const char* application, const char* path) {
    if (path[0] == '\0') return;  // dropped before
    if (!sim::PathExists(path)) {
      // The walk goes over a copy in memory, so the file can be changed meanwhile. The
      // application's line stays under Keys with an empty path, which later runs skip.
      sim::WriteSettingText(kCoreSettingsPath, kKeysSection, application, "");
      sim::DeleteSettingSection(kCoreSettingsPath, application);
      return;
    }
    for (int32_t i = 0; i < kMaxCodesPerApplication && ReadCode(application, i) != 0; ++i)
      ++count;
  });
  *rows = count;
  *sectionSize = section.size();
  return true;
}

bool LoadKeys(KeyDialog& d, uint32_t rows, uint32_t sectionSize, bool* noMemory) {
  // The buffer has the size that held the section while counting; if the section no longer fits,
  // loading fails instead of working with a cut list.
  const ReadResult read = ReadKeysSection(d.section, sectionSize, false);
  if (read != ReadResult::kOk) {
    *noMemory = read == ReadResult::kNoMemory;
    return false;
  }
  if (rows) {
    d.rowBlock = HostBlock(rows * static_cast<uint32_t>(sizeof(KeyRow)));
    if (!d.rowBlock.rows()) {
      *noMemory = true;
      return false;
    }
    d.rows = d.rowBlock.rows();
  }
  d.rowCount = 0;
  // The application names stay NUL-terminated at the equals sign: rows point at them.
  char* next = nullptr;
  for (char* line = d.section.text(); *line; line = next) {
    // Must be computed before the equals sign is overwritten, because strlen would then end at the
    // application's name and the walk would go on inside its path.
    next = line + std::strlen(line) + 1;
    char* equals = std::strchr(line, '=');
    if (!equals || equals == line || !ApplicationPresent(equals + 1)) continue;
    *equals = '\0';
    // The second bound keeps the table from overflowing when the file has gained keys since they
    // were counted.
    for (int32_t i = 0; i < kMaxCodesPerApplication && d.rowCount < rows; ++i) {
      const int32_t code = ReadCode(line, i);
      if (code == 0) break;
      KeyRow& row = d.rows[d.rowCount++];
      row.code = static_cast<uint32_t>(code);
      char key[16];
      CodeKey(key, sizeof key, "Name", i);
      row.name[0] = '\0';
      sim::ReadSettingText(kCoreSettingsPath, line, key, row.name, sizeof row.name);
      row.name[sizeof row.name - 1] = '\0';
      // Points into d.section, which must therefore live as long as the rows. The rows of one line
      // share this pointer, so other code compares applications by address rather than by text.
      row.application = line;
    }
  }
  d.changed = false;
  return true;
}

// Recreates the numbering from the row order: rows of applications A, A, B become Code0 and Code1
// of A, then Code0 of B. This relies on an application's rows being adjacent and in reading order,
// so the table must not be sorted.
void WriteCodes(const KeyDialog& d) {
  const char* application = nullptr;
  int32_t i = 0;
  for (uint32_t r = 0; r < d.rowCount; ++r) {
    if (d.rows[r].application != application) {
      application = d.rows[r].application;
      i = 0;
    }
    char key[16];
    CodeKey(key, sizeof key, "Code", i++);
    sim::WriteSettingInt(kCoreSettingsPath, application, key,
                         static_cast<int32_t>(d.rows[r].code));
  }
}

void MakePrefix(UINT virtualKey, char* prefix) {
  char name[kPrefixSize] = {};
  KeyName(virtualKey, name, sizeof name);
  std::snprintf(prefix, kPrefixSize, "%s + ", name);
}

// Code 0x341 has both modifier bits and the key 0x41, so it reads "Ctrl + Shift + A" where the
// system uses these names.
void KeyTextWith(const KeyDialog& d, uint32_t code, char* buffer, int size) {
  if (!buffer || size <= 0) return;
  char name[64] = {};
  KeyName(code & 0xFF, name, sizeof name);
  std::snprintf(buffer, static_cast<size_t>(size), "%s%s%s", (code & 0x200) ? d.ctrlPrefix : "",
                (code & 0x100) ? d.shiftPrefix : "", name);
}

// --- the dialog ---

HWND Item(int id) { return GetDlgItem(dialogState->window, id); }
void Enable(int id, bool on) { EnableWindow(Item(id), on ? TRUE : FALSE); }

// Starting after item -1 searches from the top; the result is -1 when nothing is selected.
int SelectedRow() {
  return static_cast<int>(SendMessageA(Item(IDC_KEYS_LIST), LVM_GETNEXTITEM,
                                       static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void SetRowKeyText(int row) {
  // Two prefixes of at most 15 characters, a name of at most 63 and the NUL need 94 bytes.
  char text[96];
  KeyTextWith(*dialogState, dialogState->rows[row].code, text, sizeof text);
  LVITEMA item = {};
  item.iSubItem = 2;
  item.pszText = text;
  SendMessageA(Item(IDC_KEYS_LIST), LVM_SETITEMTEXTA, static_cast<WPARAM>(row),
               reinterpret_cast<LPARAM>(&item));
}

void ClearCapture() {
  SetDlgItemTextA(dialogState->window, IDC_KEYS_CTRL, "");
  SetDlgItemTextA(dialogState->window, IDC_KEYS_SHIFT, "");
  SetDlgItemTextA(dialogState->window, IDC_KEYS_KEY, "");
  dialogState->modifiers = 0;
  dialogState->key = 0;
}

void RemoveHook() {
  if (dialogState && dialogState->hook) {
    UnhookWindowsHookEx(dialogState->hook);
    dialogState->hook = nullptr;
  }
}

LRESULT CALLBACK KeyboardHook(int code, WPARAM wParam, LPARAM lParam) {
  KeyDialog* d = dialogState;
  const bool alt = (lParam & (1 << 29)) != 0;
  // Bit 29 is set while Alt is held; such keys go on to the system and cannot be captured.
  if (!d || code != HC_ACTION || alt) return CallNextHookEx(nullptr, code, wParam, lParam);
  const bool up = (lParam & (1u << 31)) != 0;
  // Modifiers do not end the capture. They are tracked on press and release, shown in their fields
  // and swallowed, so the dialog does not react to them.
  if (wParam == VK_SHIFT || wParam == VK_CONTROL) {
    const bool shift = wParam == VK_SHIFT;
    const uint32_t bit = shift ? 1u : 2u;
    SetDlgItemTextA(d->window, shift ? IDC_KEYS_SHIFT : IDC_KEYS_CTRL,
                    up ? "" : (shift ? d->shiftPrefix : d->ctrlPrefix));
    d->modifiers = up ? (d->modifiers & ~bit) : (d->modifiers | bit);
    return 1;
  }
  // Only a press ends the capture, so the release of a key that was already down when it began is
  // passed on.
  if (up) return CallNextHookEx(nullptr, code, wParam, lParam);
  // The capture ends here; the rest (which may show a message box) runs in the dialog's own
  // message handling, not inside the hook.
  RemoveHook();
  // The modifiers are sent by value as they were at the press. Shift with F5 (0x74) posts key 0x74
  // and modifiers 1, which becomes code 0x174.
  PostMessageA(d->window, kCapturedKey, wParam, d->modifiers);
  return 1;
}

// True when Assign may be used for this code.
bool ConflictCheck(uint32_t code) {
  const int selected = SelectedRow();
  for (uint32_t r = 0; r < dialogState->rowCount; ++r) {
    const KeyRow& row = dialogState->rows[r];
    if (row.code != code) continue;
    // The selected row already has this code, so there is no conflict; Assign will find nothing to
    // change.
    if (static_cast<int>(r) == selected) return true;
    // With no selection this is null, which equals no row's application.
    const char* own = selected >= 0 ? dialogState->rows[selected].application : nullptr;
    if (row.application != own) {
      CoreMessage(IDS_CAPTION_WARNING, IDS_KEY_USED_ELSEWHERE, row.application, 0);
      return true;
    }
    CoreMessage(IDS_CAPTION_ERROR, IDS_KEY_USED_HERE, row.name, 0);
    return false;
  }
  return true;
}

void KeyCaptured(uint32_t key, uint32_t modifiers) {
  char name[64] = {};
  KeyName(key, name, sizeof name);
  SetDlgItemTextA(dialogState->window, IDC_KEYS_KEY, name);
  dialogState->key = key;
  dialogState->modifiers = modifiers;
  const bool assignable = ConflictCheck(key | (modifiers << 8));
  Enable(IDC_KEYS_ASSIGN, assignable);
  // Retry is offered even when the key was refused, so the user can press another one without
  // leaving the capture.
  Enable(IDC_KEYS_RETRY, true);
  ShowWindow(Item(IDC_KEYS_PROMPT), SW_HIDE);
}

void StartCapture() {
  RemoveHook();
  // The hook covers just the dialog's own thread, so no module handle is needed for the procedure.
  dialogState->hook = SetWindowsHookExA(WH_KEYBOARD, &KeyboardHook, nullptr, GetCurrentThreadId());
  // Leaving before any control is touched keeps the dialog usable when the hook cannot be
  // installed.
  if (!dialogState->hook) return;
  // The button must be enabled before it can take the focus, and must take it before the others
  // are disabled, since one of them may hold it. The disabled list also keeps the selection on the
  // row being edited until Assign.
  Enable(IDC_KEYS_NEVERMIND, true);
  SetFocus(Item(IDC_KEYS_NEVERMIND));  // keeps the keyboard focus in the dialog
  for (int id : {IDC_KEYS_LIST, IDC_KEYS_EDIT, IDOK, IDCANCEL, IDC_KEYS_RETRY, IDC_KEYS_ASSIGN})
    Enable(id, false);
  ShowWindow(Item(IDC_KEYS_PROMPT), SW_SHOW);
  ClearCapture();
}

// The common way back to the idle state, used by the button and at the end of Assign. The list is
// enabled and focused before the Never mind button, which may hold the focus, is disabled.
void NeverMind() {
  RemoveHook();
  for (int id : {IDC_KEYS_LIST, IDC_KEYS_EDIT, IDOK, IDCANCEL}) Enable(id, true);
  SetFocus(Item(IDC_KEYS_LIST));
  for (int id : {IDC_KEYS_RETRY, IDC_KEYS_ASSIGN, IDC_KEYS_NEVERMIND}) Enable(id, false);
  ShowWindow(Item(IDC_KEYS_PROMPT), SW_HIDE);
  ClearCapture();
}

void Assign() {
  const int selected = SelectedRow();
  if (selected >= 0 && static_cast<uint32_t>(selected) < dialogState->rowCount &&
      dialogState->key != 0) {
    const uint32_t code = dialogState->key | (dialogState->modifiers << 8);
    if (dialogState->rows[selected].code != code) {
      dialogState->rows[selected].code = code;
      SetRowKeyText(selected);
      dialogState->changed = true;
    }
  }
  NeverMind();
}

bool FillList(HWND list) {
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  RECT client = {};
  GetClientRect(list, &client);
  constexpr int kTitles[] = {IDS_KEYS_APPLICATION, IDS_KEYS_FUNCTION, IDS_KEYS_KEYS};
  for (int c = 0; c < 3; ++c) {
    char title[64] = {};
    LoadStringA(CoreInstance(), kTitles[c], title, sizeof title);
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.cx = client.right / 3;
    column.pszText = title;
    column.iSubItem = c;
    if (SendMessageA(list, LVM_INSERTCOLUMNA, c, reinterpret_cast<LPARAM>(&column)) != c)
      return false;
  }
  for (uint32_t r = 0; r < dialogState->rowCount; ++r) {
    KeyRow& row = dialogState->rows[r];
    LVITEMA item = {};
    item.mask = LVIF_TEXT;
    item.iItem = static_cast<int>(r);
    item.pszText = const_cast<char*>(row.application);
    // The returned index must equal the table index, because SelectedRow's result is used directly
    // to index the rows. A list that placed the item elsewhere counts as a failure.
    if (SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)) !=
        static_cast<LRESULT>(r))
      return false;
    LVITEMA sub = {};
    sub.iSubItem = 1;
    sub.pszText = row.name;
    SendMessageA(list, LVM_SETITEMTEXTA, r, reinterpret_cast<LPARAM>(&sub));
    SetRowKeyText(static_cast<int>(r));
  }
  // Selecting the first row means that Edit has a target from the start; an empty table leaves
  // nothing selected.
  if (dialogState->rowCount) {
    LVITEMA state = {};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
  }
  return true;
}

INT_PTR CALLBACK KeyDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!dialogState) return FALSE;
  switch (message) {
    case WM_INITDIALOG:
      // Must come before FillList, whose SetRowKeyText looks up the list through this handle.
      dialogState->window = dialog;
      if (!FillList(GetDlgItem(dialog, IDC_KEYS_LIST))) {
        CoreMessage(IDS_CAPTION_ERROR, IDS_KEYS_DIALOG_FAILED, nullptr, 0);
        // Ending with IDCANCEL makes ShowKeyAssignments skip the writing.
        EndDialog(dialog, IDCANCEL);
      }
      return TRUE;
    case kCapturedKey:
      KeyCaptured(static_cast<uint32_t>(wParam), static_cast<uint32_t>(lParam));
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_KEYS_EDIT:
        case IDC_KEYS_RETRY: StartCapture(); return TRUE;
        case IDC_KEYS_ASSIGN: Assign(); return TRUE;
        case IDC_KEYS_NEVERMIND: NeverMind(); return TRUE;
        case IDOK:
        case IDCANCEL:
          RemoveHook();
          EndDialog(dialog, LOWORD(wParam));
          return TRUE;
        default: return FALSE;
      }
    // Covers a dialog that is destroyed without passing through OK or Cancel, so that no hook
    // outlives it.
    case WM_DESTROY:
      RemoveHook();
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

int32_t __stdcall ReadKeySet(const char* application, KeySet* entries, int32_t count) {
  return rgw::coreui::ReadKeySetFrom(coreSettings, application, entries, count, kPathTextSize);
}

int32_t __stdcall WriteKeySet(const char* application, const char* modulePath,
                              const KeySet* entries, int32_t count) {
  return rgw::coreui::WriteKeySetTo(coreSettings, application, modulePath, entries, count);
}

void KeyName(uint32_t virtualKey, char* buffer, int size) {
  if (!buffer || size <= 0) return;
  LONG code = 0;
  // GetKeyNameTextA expects the scan code in bits 16 to 23 and the extended-key flag in bit 24.
  // MAPVK_VK_TO_VSC does not supply that flag, so these keys get fixed values: 0x9350001 is scan
  // code 0x35 with the flag, which tells the numeric pad's divide key from the slash key.
  if (virtualKey == VK_PAUSE || virtualKey == VK_NUMLOCK)
    code = 0x9450001;
  else if (virtualKey == VK_DIVIDE)
    code = 0x9350001;
  else
    code = static_cast<LONG>(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC) << 16);
  buffer[0] = '\0';
  // Without a system name, key 7 becomes "VK007".
  if (GetKeyNameTextA(code, buffer, size) <= 0)
    std::snprintf(buffer, static_cast<size_t>(size), "VK%03u", virtualKey & 0xFF);
}

void KeyText(uint32_t code, char* buffer, int size) {
  // Serves just as a holder for the two prefixes; its memory blocks stay empty and dialogState is
  // not touched.
  KeyDialog prefixes;
  MakePrefix(VK_CONTROL, prefixes.ctrlPrefix);
  MakePrefix(VK_SHIFT, prefixes.shiftPrefix);
  KeyTextWith(prefixes, code, buffer, size);
}

int32_t ShowKeyAssignments() {
  if (dialogState) return 0;  // already open (a second call from inside its modal loop)
  KeyDialog d;
  uint32_t rows = 0, sectionSize = 0;
  bool noMemory = false;
  if (!CountKeys(&rows, &sectionSize, &noMemory) || !LoadKeys(d, rows, sectionSize, &noMemory)) {
    if (noMemory)
      CoreMessage(IDS_CAPTION_ERROR, IDS_OUT_OF_MEMORY, nullptr, kNoButtons);
    else
      CoreMessage(IDS_CAPTION_ERROR, IDS_KEYS_DIALOG_FAILED, nullptr, 0);
    return 0;
  }
  // The prefixes must exist before the dialog starts, since FillList formats the key texts while
  // it opens.
  MakePrefix(VK_CONTROL, d.ctrlPrefix);
  MakePrefix(VK_SHIFT, d.shiftPrefix);
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  dialogState = &d;
  const int32_t result = RunModalDialog(CoreInstance(), IDD_HOTKEYS, &KeyDialogProc);
  RemoveHook();
  // Cleared before d goes out of scope, so that a late hook or dialog call finds null instead of a
  // dead object, and the dialog can be opened again.
  dialogState = nullptr;
  if (result == IDOK && d.changed) {
    WriteCodes(d);
    d.changed = false;
    if (HWND window = CoreMainWindow()) SendMessageA(window, WM_KEYDOWN, 0, 0);
  }
  return 1;
}

}  // namespace neskcore

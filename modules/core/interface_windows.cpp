// Interface windows: the window list over the simulator's text-window objects, the active
// window (the one shown, which F1 to F10 reach), the hot-key cycle, the hide count-down on the
// periodic callback, and the status posts to the core window's desktop clients.
//
// A window's callback may create, show, hide or destroy windows (NeskNET destroys a link menu
// from inside its choice callback), and every list change may move the records: no record
// pointer is kept across a callback; the window is looked up again by its handle afterwards.
#include "interface_windows.h"

#include <cstddef>
#include <limits>

#include "core_window.h"
#include "interface_lines.h"
#include "sim_imports.h"

namespace neskcore {
namespace {

// Creation flags.
constexpr uint32_t kFlagCountDownAtCreation = 1u << 0;
constexpr uint32_t kFlagDestroyAfterChoice = 1u << 1;
constexpr uint32_t kFlagQuietLines = 1u << 2;  // lines without seconds do not show the window
constexpr uint32_t kFlagHideAfterChoice = 1u << 3;

// Callback events besides the chosen line 0-9.
constexpr int32_t kEventHidden = -1;
constexpr int32_t kEventShown = -2;
constexpr int32_t kEventDestroyed = -3;

// Line kinds of the text-window object: 1 to 6 timed texts (4 the title), 7, 8.
using rgw::fs9::textwin::kKindHeader;
using rgw::fs9::textwin::kKindItem;
using rgw::fs9::textwin::kKindTitle;
using rgw::fs9::textwin::kTextTicksPerSecond;
constexpr uint32_t kKindLastTimed = 6;

constexpr uint32_t kLastingTicks = 1555200000;  // header and item lines
constexpr int32_t kDefaultCountDown = 10;

// Status values posted with `NSCUsrMsgWNDSTATUS` besides an item count.
constexpr int32_t kStatusNoneShown = -1;
constexpr int32_t kStatusNoWindow = -2;

// The registered messages of the core window that the windows post (`PostToClients` index).
constexpr uint32_t kClientWndStatus = 3;
constexpr uint32_t kClientWndSel = 4;

struct InterfaceWindow {
  void* window;  // the text-window object, also the handle modules use
  int32_t itemCount;
  InterfaceCallback callback;
  uint32_t flags;
};
static_assert(offsetof(InterfaceWindow, window) == 0);
static_assert(offsetof(InterfaceWindow, itemCount) == 4);
static_assert(offsetof(InterfaceWindow, callback) == 8);
static_assert(offsetof(InterfaceWindow, flags) == 12);
static_assert(sizeof(InterfaceWindow) == 16);

sim::HostList windows = {0, sizeof(InterfaceWindow), nullptr};
void* activeWindow = nullptr;
void* cyclePosition = nullptr;
int32_t countDown = 0;
bool countDownRegistered = false;

InterfaceWindow* Records() { return static_cast<InterfaceWindow*>(windows.Data); }

InterfaceWindow* Find(void* window) {
  if (!window) return nullptr;
  return static_cast<InterfaceWindow*>(sim::ListFind(&windows, &window, sizeof window));
}

// The one place that talks to the desktop clients.
void PostToDesktopClients(uint32_t message, int32_t value) {
  PostToClients(message, static_cast<WPARAM>(value), 0);
}

// The item count of the shown (active) window, -1 when none is shown, -2 without windows.
int32_t StatusValue() {
  if (windows.Count == 0) return kStatusNoWindow;
  InterfaceWindow* active = Find(activeWindow);
  if (active && sim::TextWindowIsShown(active->window)) return active->itemCount;
  return kStatusNoneShown;
}

void PostStatus() { PostToDesktopClients(kClientWndStatus, StatusValue()); }

// A window without callback is never called; it counts as answering 0.
int32_t Notify(InterfaceCallback callback, void* window, int32_t event) {
  return callback ? callback(window, event, 0) : 0;
}

// Hides every shown window other than `keep`, each followed by its own callback (-1).
void HideOthers(void* keep) {
  // Each pass hides one window; a callback that keeps re-showing windows cannot loop forever.
  for (uint32_t pass = 0; pass < 4 * windows.Count + 16; ++pass) {
    InterfaceWindow* other = nullptr;
    for (uint32_t i = 0; i < windows.Count && !other; ++i)
      if (Records()[i].window != keep && sim::TextWindowIsShown(Records()[i].window))
        other = &Records()[i];
    if (!other) return;
    void* handle = other->window;
    InterfaceCallback callback = other->callback;
    sim::TextWindowShow(handle, true);
    Notify(callback, handle, kEventHidden);
  }
}

// Text ticks of a timed line: seconds x 18, kept within the 32-bit tick word.
uint32_t TimedTicks(int32_t seconds) {
  const int64_t ticks = static_cast<int64_t>(seconds) * kTextTicksPerSecond;
  if (ticks < 0) return 0;
  if (ticks > std::numeric_limits<uint32_t>::max()) return std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(ticks);
}

uint32_t __stdcall CountDownCallback(uint32_t, uint32_t) {
  InterfaceWindow* active = Find(activeWindow);
  if (!active) return 0;
  void* window = active->window;
  if (sim::TextWindowIsShown(window)) {
    // Hiding the active window ends its active state.
    if (countDown > 0 && --countDown == 0) ShowInterfaceWindow(window, 1);
  } else {
    // Hidden by other means: the owner learns of it here.
    InterfaceCallback callback = active->callback;
    activeWindow = nullptr;
    Notify(callback, window, kEventHidden);
  }
  return 0;
}

void RegisterCountDown() {
  if (!countDownRegistered)
    countDownRegistered = sim::RegisterCallback(sim::kCallbackPeriodic, &CountDownCallback);
}

void UnregisterCountDown() {
  if (countDownRegistered) sim::UnregisterCallback(sim::kCallbackPeriodic, &CountDownCallback);
  countDownRegistered = false;
}

}  // namespace

void* __stdcall CreateInterfaceWindow(const void* parameters, const char* name,
                                      const char* title, const char* block, int32_t seconds,
                                      InterfaceCallback callback, uint32_t flags) {
  void* object = sim::CreateTextWindow(name, parameters);
  if (!object) return nullptr;
  const InterfaceWindow record = {object, 0, callback, flags};
  if (!sim::ListAppend(&windows, &record)) {
    sim::DestroyTextWindow(object);
    return nullptr;
  }
  activeWindow = object;
  cyclePosition = object;
  SetInterfaceTextsEx(object, title, block, seconds, 1);
  RegisterCountDown();
  if ((flags & kFlagCountDownAtCreation) && Find(object)) {
    ShowInterfaceWindow(object, 0);
    countDown = seconds != 0 ? seconds : kDefaultCountDown;
  }
  PostStatus();
  // A callback may have destroyed the new window while its lines were shown.
  return Find(object) ? object : nullptr;
}

int32_t __stdcall DestroyInterfaceWindow(void* window) {
  InterfaceWindow* record = Find(window);
  if (!record) return 0;
  if (activeWindow == window) activeWindow = nullptr;
  if (cyclePosition == window) cyclePosition = nullptr;
  sim::DestroyTextWindow(window);
  sim::ListRemove(&windows, record);
  if (windows.Count == 0) UnregisterCountDown();
  PostStatus();
  return 1;
}

int32_t __stdcall SetInterfaceTexts(void* window, const char* title, const char* block,
                                    int32_t seconds) {
  return SetInterfaceTextsEx(window, title, block, seconds, 3);
}

int32_t __stdcall SetInterfaceTextsEx(void* window, const char* title, const char* block,
                                      int32_t seconds, int32_t showMode) {
  if (!Find(window)) return 0;
  ClearInterfaceWindow(window, title != nullptr, block != nullptr, block != nullptr);
  // Every added line may show the window and so call callbacks: stop once it is gone.
  if (title) AddInterfaceLineEx(window, kKindTitle, title, seconds, showMode);
  const InterfaceBlock texts = SplitInterfaceBlock(block);
  if (texts.header && Find(window))
    AddInterfaceLineEx(window, kKindHeader, texts.header, seconds, showMode);
  for (uint32_t i = 0; i < texts.itemCount && Find(window); ++i)
    AddInterfaceLineEx(window, kKindItem, texts.items[i], seconds, showMode);
  return Find(window) ? 1 : 0;
}

int32_t __stdcall ClearInterfaceWindow(void* window, int32_t title, int32_t message,
                                       int32_t items) {
  InterfaceWindow* record = Find(window);
  if (!record || (!title && !message && !items)) return 0;
  if (items) record->itemCount = 0;
  sim::TextWindowReset(window);
  if (title) sim::TextWindowClearKind(window, kKindTitle);
  if (message) sim::TextWindowClearKind(window, kKindHeader);
  return items ? sim::TextWindowClearKind(window, kKindItem) : 0;
}

int32_t __stdcall AddInterfaceLine(void* window, uint32_t kind, const char* text,
                                   int32_t seconds) {
  return AddInterfaceLineEx(window, kind, text, seconds, 3);
}

int32_t __stdcall AddInterfaceLineEx(void* window, uint32_t kind, const char* text,
                                     int32_t seconds, int32_t showMode) {
  InterfaceWindow* record = Find(window);
  if (!record || !text || !*text) return 0;
  if (seconds != 0) countDown = seconds;
  if (kind == 0) return 0;
  if (kind > kKindItem) return static_cast<int32_t>(kind - kKindItem);

  if (kind <= kKindLastTimed) {
    sim::TextWindowAddLine(window, text, kind, TimedTicks(seconds));
  } else if (kind == kKindHeader) {
    sim::TextWindowAddLine(window, text, kind, kLastingTicks);
  } else {
    char line[kItemLineSize];
    FormatItemLine(text, ++record->itemCount, line);
    sim::TextWindowAddLine(window, line, kind, kLastingTicks);
  }

  switch (showMode) {
    case 1:
      return ShowInterfaceWindow(window, 0);
    case 2:
      return ShowInterfaceWindow(window, 1);
    case 3:
      if (seconds == 0 && kind >= kKindHeader && (record->flags & kFlagQuietLines)) return 0;
      if (sim::TextWindowIsShown(window)) return 1;
      return ShowInterfaceWindow(window, 0);
    default:
      return showMode - 3;
  }
}

int32_t __stdcall ShowInterfaceWindow(void* window, int32_t hide) {
  InterfaceWindow* record = Find(window);
  if (!record) return 0;
  if (hide) {
    if (activeWindow == window) activeWindow = nullptr;
    if (!sim::TextWindowIsShown(window)) return 1;
    Notify(record->callback, window, kEventHidden);
    PostToDesktopClients(kClientWndStatus, kStatusNoneShown);
    if (Find(window)) sim::TextWindowShow(window, true);
    return 1;
  }
  if (sim::TextWindowIsShown(window)) return 1;
  HideOthers(window);
  record = Find(window);
  if (!record) return 0;  // gone in another window's callback
  sim::TextWindowShow(window, false);
  activeWindow = window;
  cyclePosition = window;
  Notify(record->callback, window, kEventShown);
  if (!Find(window)) return 0;
  PostStatus();
  return 1;
}

int32_t __stdcall IsInterfaceWindowShown(void* window) {
  return Find(window) && sim::TextWindowIsShown(window) ? 1 : 0;
}

int32_t __stdcall GetInterfaceStatus(int32_t* count, int32_t* items) {
  if (count) *count = static_cast<int32_t>(windows.Count);
  if (items) {
    InterfaceWindow* active = Find(activeWindow);
    *items = active && sim::TextWindowIsShown(active->window) ? active->itemCount : -1;
  }
  return 0;
}

int32_t ChooseInterfaceLine(uint32_t index, uint32_t modifiers) {
  if (modifiers != 0 || index >= kMaxInterfaceItems) return 1;
  InterfaceWindow* record = Find(activeWindow);
  if (!record || !sim::TextWindowIsShown(record->window)) return 1;
  void* window = record->window;
  InterfaceCallback callback = record->callback;
  const uint32_t flags = record->flags;

  const int32_t answer = Notify(callback, window, static_cast<int32_t>(index));
  if (answer != 0) return answer;  // the key goes on to the simulator
  PostToDesktopClients(kClientWndSel, static_cast<int32_t>(index));
  if (!Find(window)) return 0;  // the callback destroyed its window itself
  if (flags & kFlagHideAfterChoice) ShowInterfaceWindow(window, 1);
  if ((flags & kFlagDestroyAfterChoice) && Find(window)) {
    Notify(callback, window, kEventDestroyed);
    DestroyInterfaceWindow(window);
  }
  return 0;
}

void CycleInterfaceWindows() {
  if (windows.Count == 0) return;
  InterfaceWindow* current = Find(cyclePosition);
  if (!current) {
    current = &Records()[0];
    cyclePosition = current->window;
  }
  const size_t position = static_cast<size_t>(current - Records());
  const bool last = position + 1 == windows.Count;
  if (sim::TextWindowIsShown(current->window)) {
    if (last) {
      ShowInterfaceWindow(current->window, 1);
    } else {
      void* next = Records()[position + 1].window;
      cyclePosition = next;
      activeWindow = next;
      ShowInterfaceWindow(next, 0);
    }
    return;
  }
  if (windows.Count >= 2 && last) cyclePosition = Records()[0].window;
  void* shown = cyclePosition;
  ShowInterfaceWindow(shown, 0);
  if (Find(shown)) activeWindow = shown;
}

void ReleaseInterfaceWindows() {
  UnregisterCountDown();
  for (uint32_t i = windows.Count; i > 0; --i) sim::DestroyTextWindow(Records()[i - 1].window);
  sim::ListRelease(&windows);
  windows.Count = 0;
  windows.Data = nullptr;
  activeWindow = nullptr;
  cyclePosition = nullptr;
  countDown = 0;
}

}  // namespace neskcore

// The interface windows of both cores (see core/interface_window_set.h).
//
// A window's callback may create, show, hide or destroy windows (a network module destroys a
// link menu from inside its choice callback), and every list change may move the records: no
// record pointer is kept across a callback; the window is looked up again by its handle.
#include "core/interface_window_set.h"

#include <limits>

#include "core/interface_lines.h"

namespace rgw::coreui {
namespace {

// The text-window object's entries.
struct TextObject {
  const void* const* Table;
};
template <class Fn>
Fn Entry(void* object, uint32_t k) {
  return reinterpret_cast<Fn>(const_cast<void*>(static_cast<TextObject*>(object)->Table[k]));
}
void ObjectShow(void* object, bool hide) {
  Entry<int32_t(__stdcall*)(void*, uint32_t)>(object, 0)(object, hide ? 1 : 0);
}
bool ObjectIsShown(void* object) {
  return Entry<int32_t(__stdcall*)(void*)>(object, 1)(object) != 0;
}
int32_t ObjectClearKind(void* object, uint32_t kind) {
  return Entry<int32_t(__stdcall*)(void*, uint32_t)>(object, 2)(object, kind);
}
void ObjectAddLine(void* object, const char* text, uint32_t kind, uint32_t ticks) {
  Entry<int32_t(__stdcall*)(void*, const char*, uint32_t, uint32_t, uint32_t)>(object, 4)(
      object, text, kind, ticks, 1);
}
void ObjectReset(void* object) { Entry<int32_t(__stdcall*)(void*, uint32_t)>(object, 8)(object, 0); }

// A window without callback is never called; it counts as answering 0.
int32_t Notify(InterfaceCallback callback, void* window, int32_t event) {
  return callback ? callback(window, event, 0) : 0;
}

// Text ticks of a timed line: seconds x 18, kept within the 32-bit tick word.
uint32_t TimedTicks(int32_t seconds) {
  const int64_t ticks = static_cast<int64_t>(seconds) * kTextTicksPerSecond;
  if (ticks < 0) return 0;
  if (ticks > std::numeric_limits<uint32_t>::max()) return std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(ticks);
}

}  // namespace

InterfaceWindowRecord* InterfaceWindowSet::Find(void* window) {
  if (!window) return nullptr;
  InterfaceWindowRecord* records = host_.Records();
  for (uint32_t i = 0, n = host_.Count(); i < n; ++i)
    if (records[i].window == window) return &records[i];
  return nullptr;
}

// The item count of the shown (active) window, -1 when none is shown, -2 without windows.
int32_t InterfaceWindowSet::StatusValue() {
  if (host_.Count() == 0) return kStatusNoWindow;
  InterfaceWindowRecord* active = Find(activeWindow_);
  if (active && ObjectIsShown(active->window)) return active->itemCount;
  return kStatusNoneShown;
}

// Hides every shown window other than `keep`, each followed by its own callback (-1).
void InterfaceWindowSet::HideOthers(void* keep) {
  // Each pass hides one window; a callback that keeps re-showing windows cannot loop forever.
  for (uint32_t pass = 0; pass < 4 * host_.Count() + 16; ++pass) {
    InterfaceWindowRecord* other = nullptr;
    InterfaceWindowRecord* records = host_.Records();
    for (uint32_t i = 0; i < host_.Count() && !other; ++i)
      if (records[i].window != keep && ObjectIsShown(records[i].window)) other = &records[i];
    if (!other) return;
    void* handle = other->window;
    InterfaceCallback callback = other->callback;
    ObjectShow(handle, true);
    Notify(callback, handle, kEventHidden);
  }
}

void InterfaceWindowSet::RegisterTimer() {
  if (!timerRegistered_) timerRegistered_ = host_.RegisterTimer();
}

void InterfaceWindowSet::UnregisterTimer() {
  if (timerRegistered_) host_.UnregisterTimer();
  timerRegistered_ = false;
}

void* InterfaceWindowSet::Create(const void* parameters, const char* name, const char* title,
                                 const char* block, int32_t seconds,
                                 InterfaceCallback callback, uint32_t flags) {
  void* object = host_.CreateObject(name, parameters);
  if (!object) return nullptr;
  // The deletion mark is the core's own; a caller cannot create a window already marked.
  const InterfaceWindowRecord record = {object, 0, callback, flags & ~kFlagMarkedForDeletion};
  if (!host_.Append(record)) {
    host_.DestroyObject(object);
    return nullptr;
  }
  activeWindow_ = object;
  cyclePosition_ = object;
  SetTexts(object, title, block, seconds, 1);
  RegisterTimer();
  if ((flags & kFlagCountDownAtCreation) && Find(object)) {
    Show(object, 0);
    countDown_ = seconds != 0 ? seconds : rules_.defaultCountDown;
  }
  host_.PostStatus(StatusValue());
  // A callback may have destroyed the new window while its lines were shown.
  return Find(object) ? object : nullptr;
}

int32_t InterfaceWindowSet::Destroy(void* window) {
  InterfaceWindowRecord* record = Find(window);
  if (!record) return 0;
  if (activeWindow_ == window) activeWindow_ = nullptr;
  if (cyclePosition_ == window) cyclePosition_ = nullptr;
  host_.DestroyObject(window);
  host_.Remove(record);
  if (host_.Count() == 0) UnregisterTimer();
  host_.PostStatus(StatusValue());
  return 1;
}

int32_t InterfaceWindowSet::Mark(void* window) {
  InterfaceWindowRecord* record = Find(window);
  if (!record) return 0;
  record->flags |= kFlagMarkedForDeletion;
  return 1;
}

int32_t InterfaceWindowSet::SetTexts(void* window, const char* title, const char* block,
                                     int32_t seconds, int32_t showMode) {
  if (!Find(window)) return 0;
  Clear(window, title != nullptr, block != nullptr, block != nullptr);
  // Every added line may show the window and so call callbacks: stop once it is gone.
  if (title) AddLine(window, kKindTitle, title, seconds, showMode);
  const InterfaceBlock texts = SplitInterfaceBlock(block);
  if (texts.header && Find(window)) AddLine(window, kKindHeader, texts.header, seconds, showMode);
  for (uint32_t i = 0; i < texts.itemCount && Find(window); ++i)
    AddLine(window, kKindItem, texts.items[i], seconds, showMode);
  return Find(window) ? 1 : 0;
}

int32_t InterfaceWindowSet::Clear(void* window, int32_t title, int32_t message, int32_t items) {
  InterfaceWindowRecord* record = Find(window);
  if (!record || (!title && !message && !items)) return 0;
  if (items) record->itemCount = 0;
  ObjectReset(window);
  if (title) ObjectClearKind(window, kKindTitle);
  if (message) ObjectClearKind(window, kKindHeader);
  return items ? ObjectClearKind(window, kKindItem) : 0;
}

int32_t InterfaceWindowSet::AddLine(void* window, uint32_t kind, const char* text,
                                    int32_t seconds, int32_t showMode) {
  InterfaceWindowRecord* record = Find(window);
  if (!record || !text || !*text) return 0;
  if (seconds != 0) countDown_ = seconds;
  if (kind == 0) return 0;
  if (kind > kKindItem) return static_cast<int32_t>(kind - kKindItem);

  if (kind <= kKindLastTimed) {
    ObjectAddLine(window, text, kind, TimedTicks(seconds));
  } else if (kind == kKindHeader) {
    ObjectAddLine(window, text, kind, kLastingTicks);
  } else {
    char line[kItemLineSize];
    FormatItemLine(text, ++record->itemCount, line);
    ObjectAddLine(window, line, kind, kLastingTicks);
  }

  switch (showMode) {
    case 1:
      return Show(window, 0);
    case 2:
      return Show(window, 1);
    case 3:
      if (seconds == 0 && kind >= kKindHeader && (record->flags & rules_.quietLinesFlag))
        return 0;
      if (ObjectIsShown(window)) return 1;
      return Show(window, 0);
    default:
      return showMode - 3;
  }
}

int32_t InterfaceWindowSet::Show(void* window, int32_t hide) {
  InterfaceWindowRecord* record = Find(window);
  if (!record) return 0;
  if (hide) {
    if (activeWindow_ == window) activeWindow_ = nullptr;
    if (!ObjectIsShown(window)) return 1;
    Notify(record->callback, window, kEventHidden);
    host_.PostStatus(kStatusNoneShown);
    if (Find(window)) ObjectShow(window, true);
    return 1;
  }
  if (ObjectIsShown(window)) return 1;
  HideOthers(window);
  record = Find(window);
  if (!record) return 0;  // gone in another window's callback
  ObjectShow(window, false);
  activeWindow_ = window;
  cyclePosition_ = window;
  Notify(record->callback, window, kEventShown);
  if (!Find(window)) return 0;
  host_.PostStatus(StatusValue());
  return 1;
}

int32_t InterfaceWindowSet::IsShown(void* window) {
  return Find(window) && ObjectIsShown(window) ? 1 : 0;
}

void InterfaceWindowSet::Status(int32_t* count, int32_t* items) {
  if (count) *count = static_cast<int32_t>(host_.Count());
  if (items) {
    InterfaceWindowRecord* active = Find(activeWindow_);
    *items = active && ObjectIsShown(active->window) ? active->itemCount : -1;
  }
}

int32_t InterfaceWindowSet::ChooseLine(uint32_t index, uint32_t modifiers) {
  if (modifiers != 0 || index >= kMaxInterfaceItems) return 1;
  InterfaceWindowRecord* record = Find(activeWindow_);
  if (!record || !ObjectIsShown(record->window)) return 1;
  void* window = record->window;
  InterfaceCallback callback = record->callback;
  const uint32_t flags = record->flags;

  const int32_t answer = Notify(callback, window, static_cast<int32_t>(index));
  if (answer != 0) return answer;  // the key goes on to the simulator
  host_.PostChosen(static_cast<int32_t>(index));
  if (!Find(window)) return 0;  // the callback destroyed its window itself
  if (flags & rules_.hideAfterChoiceFlag) Show(window, 1);
  if ((flags & kFlagCloseAfterChoice) && Find(window)) {
    Notify(callback, window, kEventDestroyed);
    if (rules_.markAfterChoice)
      Mark(window);
    else
      Destroy(window);
  }
  return 0;
}

void InterfaceWindowSet::Cycle() {
  if (host_.Count() == 0) return;
  InterfaceWindowRecord* current = Find(cyclePosition_);
  if (!current) {
    current = &host_.Records()[0];
    cyclePosition_ = current->window;
  }
  const size_t position = static_cast<size_t>(current - host_.Records());
  const bool last = position + 1 == host_.Count();
  if (ObjectIsShown(current->window)) {
    if (last) {
      Show(current->window, 1);
    } else {
      void* next = host_.Records()[position + 1].window;
      cyclePosition_ = next;
      activeWindow_ = next;
      Show(next, 0);
    }
    return;
  }
  if (host_.Count() >= 2 && last) cyclePosition_ = host_.Records()[0].window;
  void* shown = cyclePosition_;
  Show(shown, 0);
  if (Find(shown)) activeWindow_ = shown;
}

void InterfaceWindowSet::CountDownStep() {
  InterfaceWindowRecord* active = Find(activeWindow_);
  if (!active) return;
  void* window = active->window;
  if (ObjectIsShown(window)) {
    // Hiding the active window ends its active state.
    if (countDown_ > 0 && --countDown_ == 0) Show(window, 1);
  } else {
    // Hidden by other means: the owner learns of it here.
    InterfaceCallback callback = active->callback;
    activeWindow_ = nullptr;
    Notify(callback, window, kEventHidden);
  }
}

void InterfaceWindowSet::DestroyMarked() {
  for (uint32_t i = host_.Count(); i > 0; --i) {
    if (i > host_.Count()) continue;  // a destroy may have taken more than one record
    InterfaceWindowRecord& record = host_.Records()[i - 1];
    if (record.flags & kFlagMarkedForDeletion) Destroy(record.window);
  }
}

void InterfaceWindowSet::Release() {
  UnregisterTimer();
  for (uint32_t i = host_.Count(); i > 0; --i) host_.DestroyObject(host_.Records()[i - 1].window);
  host_.ReleaseList();
  activeWindow_ = nullptr;
  cyclePosition_ = nullptr;
  countDown_ = 0;
}

}  // namespace rgw::coreui

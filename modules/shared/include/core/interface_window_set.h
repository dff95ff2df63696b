// Interface windows as both cores keep them: the window list over the simulator's text-window
// objects, the active window (the one shown, which F1 to F10 reach), the hot-key cycle, the
// hide count-down, the choice of a line, and the status posts to the desktop clients.
//
// What differs between the simulators is handed in: the host (where the window objects come
// from, the list the records live in, the count-down callback, the client posts) and the rules
// (which flag bits hide or keep quiet, the default count-down, whether a window closed by a
// choice is destroyed at once or only marked for the next timer call).
//
// A text-window object's first word points to its entry table; entry k is called __stdcall
// with the object first: 0 show(hide), 1 is-shown, 2 clear the lines of a kind,
// 4 add a line (text, kind, ticks, 1), 8 reset(0). Both simulators' objects offer these.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rgw::coreui {

using InterfaceCallback = int32_t(__stdcall*)(void* window, int32_t event, uint32_t zero);

// Callback events besides the chosen line 0-9.
constexpr int32_t kEventHidden = -1;
constexpr int32_t kEventShown = -2;
constexpr int32_t kEventDestroyed = -3;

// Line kinds of the text-window object.
constexpr uint32_t kKindTitle = 4;
constexpr uint32_t kKindLastTimed = 6;
constexpr uint32_t kKindHeader = 7;
constexpr uint32_t kKindItem = 8;
constexpr uint32_t kTextTicksPerSecond = 18;
constexpr uint32_t kLastingTicks = 1555200000;  // header and item lines

// Status values posted with the window-status message besides an item count.
constexpr int32_t kStatusNoneShown = -1;
constexpr int32_t kStatusNoWindow = -2;

// Flags common to both cores; the others are in `InterfaceWindowRules`.
constexpr uint32_t kFlagCountDownAtCreation = 1u << 0;
constexpr uint32_t kFlagCloseAfterChoice = 1u << 1;
constexpr uint32_t kFlagMarkedForDeletion = 1u << 31;

struct InterfaceWindowRecord {
  void* window;  // the text-window object, also the handle modules use
  int32_t itemCount;
  InterfaceCallback callback;
  uint32_t flags;
};
static_assert(offsetof(InterfaceWindowRecord, window) == 0);
static_assert(offsetof(InterfaceWindowRecord, itemCount) == 4);
static_assert(offsetof(InterfaceWindowRecord, callback) == 8);
static_assert(offsetof(InterfaceWindowRecord, flags) == 12);
static_assert(sizeof(InterfaceWindowRecord) == 16);

struct InterfaceWindowRules {
  uint32_t quietLinesFlag;       // lines without seconds do not show the window (show mode 3)
  uint32_t hideAfterChoiceFlag;  // a chosen line hides the window
  int32_t defaultCountDown;      // the count-down of flag 1 when seconds is 0
  bool markAfterChoice;          // true: a window closed by a choice is only marked
};

class InterfaceWindowHost {
 public:
  virtual void* CreateObject(const char* name, const void* parameters) = 0;  // null = failed
  virtual void DestroyObject(void* object) = 0;
  // The record list: append a copy (false when it cannot grow), remove one (later ones move
  // down), the records in order, their number, and release the list.
  virtual bool Append(const InterfaceWindowRecord& record) = 0;
  virtual void Remove(InterfaceWindowRecord* record) = 0;
  virtual InterfaceWindowRecord* Records() = 0;
  virtual uint32_t Count() = 0;
  virtual void ReleaseList() = 0;
  // The count-down callback, registered while windows exist.
  virtual bool RegisterTimer() = 0;
  virtual void UnregisterTimer() = 0;
  // The window-status and line-chosen messages to the desktop clients.
  virtual void PostStatus(int32_t value) = 0;
  virtual void PostChosen(int32_t index) = 0;

 protected:
  ~InterfaceWindowHost() = default;
};

class InterfaceWindowSet {
 public:
  InterfaceWindowSet(InterfaceWindowHost& host, const InterfaceWindowRules& rules)
      : host_(host), rules_(rules) {}

  void* Create(const void* parameters, const char* name, const char* title, const char* block,
               int32_t seconds, InterfaceCallback callback, uint32_t flags);
  int32_t Destroy(void* window);
  int32_t Mark(void* window);  // sets the deletion mark; 1 done, 0 not registered
  int32_t SetTexts(void* window, const char* title, const char* block, int32_t seconds,
                   int32_t showMode);
  int32_t Clear(void* window, int32_t title, int32_t message, int32_t items);
  int32_t AddLine(void* window, uint32_t kind, const char* text, int32_t seconds,
                  int32_t showMode);
  int32_t Show(void* window, int32_t hide);
  int32_t IsShown(void* window);
  void Status(int32_t* count, int32_t* items);
  int32_t ChooseLine(uint32_t index, uint32_t modifiers);  // 1 = not handled
  void Cycle();
  // One call of the count-down callback.
  void CountDownStep();
  // Destroys every marked window, from the last record to the first.
  void DestroyMarked();
  // Destroys every window (last first) and releases the list.
  void Release();

  int32_t count_down() const { return countDown_; }

 private:
  InterfaceWindowRecord* Find(void* window);
  int32_t StatusValue();
  void HideOthers(void* keep);
  void RegisterTimer();
  void UnregisterTimer();

  InterfaceWindowHost& host_;
  InterfaceWindowRules rules_;
  void* activeWindow_ = nullptr;
  void* cyclePosition_ = nullptr;
  int32_t countDown_ = 0;
  bool timerRegistered_ = false;
};

}  // namespace rgw::coreui

// What both cores' script runners share: the thread list and the pending list over a host's
// growable lists. Starting and stopping never touch the thread list but queue a pending
// operation, which the runner applies first at its next call, so that scripts may start and
// stop threads (themselves included) while the runner walks the list; the walk counts down
// waiting threads and runs the others.
//
// A core describes its records and its host's lists in a `Host` type:
//   using List, Thread, Pending;            Thread and Pending begin with the key word
//   static void* Append(List&, const void*); static void Remove(List&, void*);
//   static void* Find(List&, const void* key);  static uint32_t Count(const List&);
//   static void* Data(const List&);
//   static Thread MakeThread(const Pending&);   static Pending Removal(const void* key);
//   static bool IsAdd(const Pending&);
#pragma once

#include <cstdint>

#include "script_interpreter.h"

namespace neskcore {

template <class Host>
class ScriptThreadLists {
 public:
  using List = typename Host::List;
  using Thread = typename Host::Thread;
  using Pending = typename Host::Pending;

  ScriptThreadLists(List& threads, List& pending) : threads_(threads), pending_(pending) {}

  Thread* Find(const void* key) {
    if (Host::Count(threads_) == 0) return nullptr;
    return static_cast<Thread*>(Host::Find(threads_, key));
  }
  bool Queue(const Pending& op) { return Host::Append(pending_, &op) != nullptr; }
  // Parks the thread with this key at once and queues its removal (nothing is queued when
  // the pending list cannot grow).
  void Stop(const void* key) {
    if (Thread* thread = Find(key)) thread->wait = kWaitForever;
    Queue(Host::Removal(key));
  }

  // First element first, until the pending list is empty: an add creates its thread unless a
  // thread with that key exists (a script runs at most once at a time; an add without room is
  // dropped); a removal deletes the thread with that key, if any.
  void ApplyPending() {
    while (Host::Count(pending_) > 0) {
      const Pending op = *static_cast<Pending*>(Host::Data(pending_));
      Host::Remove(pending_, Host::Data(pending_));
      if (Host::IsAdd(op)) {
        if (!Find(op.start)) {
          const Thread thread = Host::MakeThread(op);
          Host::Append(threads_, &thread);
        }
      } else if (Thread* thread = Find(op.start)) {
        Host::Remove(threads_, thread);
      }
    }
  }

  // The threads present now, in list order: a waiting thread has elapsed() taken off (and runs
  // at a later call), the others run(thread) -> true when their script ended, which stops
  // them. Scripts only queue changes, so the list keeps its place and length meanwhile.
  template <class Elapsed, class Run>
  void Walk(Elapsed elapsed, Run run) {
    const uint32_t count = Host::Count(threads_);
    for (uint32_t i = 0; i < count; ++i) {
      Thread* thread = static_cast<Thread*>(Host::Data(threads_)) + i;
      if (thread->wait > 0) {
        thread->wait -= elapsed();
      } else if (run(thread)) {
        Stop(thread->start);
      }
    }
  }

  uint32_t ThreadCount() const { return Host::Count(threads_); }
  uint32_t PendingCount() const { return Host::Count(pending_); }

 private:
  List& threads_;
  List& pending_;
};

}  // namespace neskcore

// The simulator's callback service: registrations by kind (and, for kind 3, by two data words),
// and their dispatch by the tick pump. Registering and unregistering are safe from inside a
// callback and from any thread: a registration made during a dispatch of its kind is first
// called at the next dispatch, a removal takes effect at once. No lock is held while a callback
// runs.
#pragma once

#include "fs2004/trace.h"
#include <cstdint>
#include <mutex>
#include <vector>

#include "fs2004/sim_interface.h"

namespace rgw::fs9 {


class CallbackRegistry {
 public:
  explicit CallbackRegistry(Trace& trace) : trace_(trace) {}

  // Plain registration of (kind, fn); false when fn is null. A duplicate is ignored (true).
  bool Add(uint32_t kind, SimCallbackFn fn);
  bool Remove(uint32_t kind, SimCallbackFn fn);
  // Kind 3 with two data words; (fn, data1, data2) is the key.
  bool AddWithData(SimCallbackFn fn, uint32_t data1, uint32_t data2);
  bool RemoveWithData(SimCallbackFn fn, uint32_t data1, uint32_t data2);

  // Calls every callback of `kind` registered when the dispatch starts and still registered
  // when its turn comes, in registration order: plain ones with (a, b), data ones with their
  // data words.
  void Dispatch(uint32_t kind, uint32_t a = 0, uint32_t b = 0);

  // Drops every registration whose function lies in this module; returns how many.
  size_t RemoveInModule(HMODULE module);

  size_t Count(uint32_t kind) const;
  bool IsRegistered(uint32_t kind, SimCallbackFn fn) const;
  void Clear();

 private:
  struct Entry {
    uint64_t serial;
    uint32_t kind;
    SimCallbackFn fn;
    bool has_data;
    uint32_t data1;
    uint32_t data2;
    bool live;
  };
  bool AddEntry(const Entry& e);
  bool RemoveEntry(uint32_t kind, SimCallbackFn fn, bool has_data, uint32_t d1, uint32_t d2);

  Trace& trace_;
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
  uint64_t next_serial_ = 1;
};

}  // namespace rgw::fs9

// Test side of NeskCli: the library loaded by name as the tools bind it, a recorder for the
// callback, and message pumping until something has happened.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "link/notices.h"

namespace rgw::link::test {

using Bytes = std::vector<uint8_t>;

struct NeskCliLibrary {
  using ConnectFn = int32_t(__stdcall*)(const char*, int32_t, ConnectCallback, int32_t);
  using SendDataFn = int32_t(__stdcall*)(int32_t, const void*);
  using DisconnectFn = int32_t(__stdcall*)();

  HMODULE module = nullptr;
  ConnectFn Connect = nullptr;
  SendDataFn SendData = nullptr;
  DisconnectFn Disconnect = nullptr;

  bool Load();
  void Unload();
  int32_t Send(const Bytes& m) const { return SendData(static_cast<int32_t>(m.size()), m.data()); }
};

struct CallbackEvent {
  int32_t channel, kind, length;
  bool payloadNull;
  Bytes payload;
  DWORD thread;
};

// Records every callback; the library calls it from the caller's thread and its own.
class Recorder {
 public:
  static int32_t __stdcall Callback(int32_t channel, int32_t kind, int32_t length, const void* payload);
  static std::vector<CallbackEvent> Events();
  static size_t Count();
  static size_t CountOf(int32_t channel, int32_t kind);
  static void Clear();
};

// Dispatches this thread's messages until done() holds (or a generous bound passes, so that
// a broken build fails instead of hanging). Returns done().
bool PumpUntil(const std::function<bool()>& done);
// Dispatches what is queued for this thread now.
void PumpPending();

HWND FindClientWindow();

}  // namespace rgw::link::test

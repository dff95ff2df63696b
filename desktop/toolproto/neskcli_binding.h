// The client library bound at run time: NeskCli.dll from the running program's own folder
// (never from the current folder, which a shortcut or a file dialog may have moved), with its
// three exports bound by name. The library stays loaded until the binding goes away.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "link/notices.h"

namespace rgw::toolproto {

class NeskCliBinding {
 public:
  using ConnectFn = int32_t(__stdcall*)(const char* address, int32_t port,
                                        link::ConnectCallback callback, int32_t unused);
  using SendDataFn = int32_t(__stdcall*)(int32_t length, const void* message);
  using DisconnectFn = int32_t(__stdcall*)();

  static constexpr const char* FileName = "NeskCli.dll";

  NeskCliBinding() = default;
  NeskCliBinding(const NeskCliBinding&) = delete;
  NeskCliBinding& operator=(const NeskCliBinding&) = delete;
  ~NeskCliBinding();

  // Loads the library at the first call; after a failed load the next call tries again.
  bool Load();
  bool Loaded() const { return module_ != nullptr; }
  // The Windows error of a failed load (0 when the library loaded, or lacks an export).
  DWORD LoadError() const { return loadError_; }
  // The path the library is loaded from: the program's folder + "\NeskCli.dll".
  static std::string LibraryPath();

  int32_t Connect(const char* address, int32_t port, link::ConnectCallback callback) const;
  int32_t SendData(int32_t length, const void* message) const;
  int32_t Disconnect() const;

 private:
  HMODULE module_ = nullptr;
  DWORD loadError_ = 0;
  ConnectFn connect_ = nullptr;
  SendDataFn sendData_ = nullptr;
  DisconnectFn disconnect_ = nullptr;
};

}  // namespace rgw::toolproto

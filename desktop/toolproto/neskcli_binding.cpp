// Loading NeskCli.dll by its full path in the program's folder.
#include "neskcli_binding.h"

#include "common/open_document.h"

namespace rgw::toolproto {
namespace {

template <typename Fn>
Fn Bind(HMODULE module, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

NeskCliBinding::~NeskCliBinding() {
  // Freeing the library invalidates the three bound pointers, so calls through the binding must
  // have ended before it is destroyed.
  if (module_) FreeLibrary(module_);
}

std::string NeskCliBinding::LibraryPath() { return ProgramFolder() + "\\" + FileName; }

bool NeskCliBinding::Load() {
  if (module_) return true;
  // A full path, and the library's own folder searched for what it imports.
  HMODULE module = LoadLibraryExA(LibraryPath().c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module == nullptr) {
    loadError_ = GetLastError();
    return false;
  }
  // module_ is set only after all three exports are found, so Loaded() never reports a half-bound
  // library.
  connect_ = Bind<ConnectFn>(module, "Connect");
  sendData_ = Bind<SendDataFn>(module, "SendData");
  disconnect_ = Bind<DisconnectFn>(module, "Disconnect");
  // One missing export undoes the whole load. The pointers are cleared because they would lead
  // into unloaded code.
  if (!connect_ || !sendData_ || !disconnect_) {
    FreeLibrary(module);
    connect_ = nullptr;
    sendData_ = nullptr;
    disconnect_ = nullptr;
    loadError_ = ERROR_PROC_NOT_FOUND;
    return false;
  }
  loadError_ = 0;
  module_ = module;
  return true;
}

int32_t NeskCliBinding::Connect(const char* address, int32_t port, link::ConnectCallback callback) const {
  // OpenLink takes 0 as a failed connect, so an unbound library needs no separate test there.
  return connect_ ? connect_(address, port, callback, 0) : 0;
}

int32_t NeskCliBinding::SendData(int32_t length, const void* message) const {
  // Request reads -3 as "no link" and sets its link state to match.
  return sendData_ ? sendData_(length, message) : -3;
}

int32_t NeskCliBinding::Disconnect() const { return disconnect_ ? disconnect_() : 0; }

}  // namespace rgw::toolproto

// The core window as the link's desktop clients find it, for the test doubles of the
// simulator's end: a hidden popup of class NeskCoreFSClass, title NeskCoreFS, made on the
// creating thread (which must pump its messages). It owns the window and its class; what the
// window does with a message is the owner's handler's, and what the handler leaves goes to
// DefWindowProc. It also sends the tagged WM_COPYDATA messages the link speaks.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "link/link_tag.h"

namespace rgw::link::test {

inline constexpr char CoreWindowClassName[] = "NeskCoreFSClass";
inline constexpr char CoreWindowTitle[] = "NeskCoreFS";

class CoreWindowDouble {
 public:
  // Gives the result of a message the handler takes, nothing for one it leaves.
  using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

  explicit CoreWindowDouble(Handler handler);
  ~CoreWindowDouble();  // on the creating thread: destroys the window, unregisters the class
  CoreWindowDouble(const CoreWindowDouble&) = delete;
  CoreWindowDouble& operator=(const CoreWindowDouble&) = delete;

  HWND window() const { return window_; }  // null once destroyed
  bool ok() const { return window_ != nullptr; }

  // A WM_COPYDATA with tag and message to the client's window; wParam is sender, or this
  // window when sender is null. Returns the client's result.
  LRESULT SendTo(HWND client, std::span<const uint8_t> message, ULONG_PTR tag = LinkTag,
                 HWND sender = nullptr) const;

 private:
  static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);

  Handler handler_;
  HWND window_ = nullptr;
};

// The message a WM_COPYDATA carries when it has the link's tag; nothing otherwise.
std::optional<std::span<const uint8_t>> LinkMessageOf(const COPYDATASTRUCT& cds);

}  // namespace rgw::link::test

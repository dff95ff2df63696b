// The core's subclass of the simulator's main window: installed at the deferred set-up,
// removed at Deinit unless another routine now stands in front of it.
#include "window_subclass.h"

namespace nscx {
namespace {

WNDPROC CurrentRoutine(HWND window) {
  return reinterpret_cast<WNDPROC>(GetWindowLongA(window, GWL_WNDPROC));
}

}  // namespace

bool SubclassWindow(HWND window, WNDPROC ours, WNDPROC* kept) {
  if (!window || *kept) return false;
  const WNDPROC current = CurrentRoutine(window);
  if (!current) return false;
  *kept = current;
  SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<LONG>(ours));
  return true;
}

bool RestoreWindow(HWND window, WNDPROC ours, WNDPROC* kept) {
  if (!window || !*kept || CurrentRoutine(window) != ours) return false;
  SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<LONG>(*kept));
  *kept = nullptr;
  return true;
}

}  // namespace nscx

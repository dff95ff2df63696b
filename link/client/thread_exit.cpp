// Signal-and-exit for the receive thread. A thread that returns from a wait inside this
// library would crash once the library is unmapped; waiting for the thread's end inside
// DllMain would deadlock on the loader lock, which the ending thread needs. So the thread's
// last act is a call of SetEvent whose return address is ExitThread: once the event is set,
// the thread runs only system code, and the unload may go on.
#include "thread_exit.h"

namespace rgw::link::client {

bool ThreadExit::Resolve() {
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  if (kernel == nullptr) return false;
  setEvent = reinterpret_cast<void*>(GetProcAddress(kernel, "SetEvent"));
  exitThread = reinterpret_cast<void*>(GetProcAddress(kernel, "ExitThread"));
  return setEvent != nullptr && exitThread != nullptr;
}

void SignalAndExitThread(const ThreadExit& exit, HANDLE done) {
  void* setEvent = exit.setEvent;
  void* exitThread = exit.exitThread;
  // Stack at SetEvent's entry: [return = ExitThread][done]; SetEvent pops both (stdcall)
  // and lands in ExitThread with [unused return][exit code 0].
  asm volatile(
      "pushl $0\n\t"
      "pushl $0\n\t"
      "pushl %0\n\t"
      "pushl %1\n\t"
      "jmp *%2\n\t"
      :
      : "r"(done), "r"(exitThread), "r"(setEvent)
      : "memory");
  __builtin_unreachable();
}

}  // namespace rgw::link::client

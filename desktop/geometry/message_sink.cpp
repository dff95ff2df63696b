// Message boxes for the geometry's messages.
#include "geometry/message_sink.h"

#include <windows.h>

namespace rgw {

// Turns the icon kind into a Windows style, with information as the fallback, and blocks the
// caller until the user closes the box.
void MessageBoxSink::Show(const std::string& text, const std::string& title, MessageIcon icon) {
  UINT style = icon == MessageIcon::Error     ? MB_ICONERROR
               : icon == MessageIcon::Warning ? MB_ICONWARNING
                                              : MB_ICONINFORMATION;
  MessageBoxA(nullptr, text.c_str(), title.c_str(), MB_OK | style);
}

}  // namespace rgw

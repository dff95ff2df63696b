// `ShowUiMessage`: caption, a blank line and the message, formatted by the operating
// system's message formatter with the caller's inserts, handed to the outside text sink with
// the caller's two words. The sink is the simulator program's export kUiTextSinkExport,
// looked up once at the deferred set-up (see core_services.h).
#include "ui_message.h"

#include <cstdarg>

#include "core/ui_text.h"
#include "core_services.h"

namespace neskcore {
namespace {

UiTextSink textSink = nullptr;

}  // namespace

void PrepareUiTextSink() {
  textSink = reinterpret_cast<UiTextSink>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(nullptr), kUiTextSinkExport)));
}

void ReleaseUiTextSink() { textSink = nullptr; }

int32_t __cdecl ShowUiMessage(HINSTANCE instance, const char* caption, const char* text,
                              uint32_t a, uint32_t b, ...) {
  va_list inserts;
  va_start(inserts, b);
  char message[rgw::coreui::kUiMessageSize];
  const bool composed = rgw::coreui::ComposeUiMessage(instance, caption, text, &inserts, message);
  va_end(inserts);
  if (!composed) return 2;
  return textSink ? textSink(message, a, b) : 0;
}

}  // namespace neskcore

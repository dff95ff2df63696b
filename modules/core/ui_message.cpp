// `ShowUiMessage`: caption, a blank line and the message with the caller's numbered inserts
// (the Windows message formatter's syntax, core/message_format.h), handed to the outside text
// sink with the caller's two words. The sink is the simulator program's export
// kUiTextSinkExport, looked up once at the deferred set-up (see core_services.h).
#include "ui_message.h"

#include <cstdarg>

#include "core/message_format.h"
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
  uint32_t words[rgw::coreui::kMaxInserts] = {};
  const size_t count = rgw::coreui::CopyInsertWords(inserts, words);
  va_end(inserts);
  char message[rgw::coreui::kUiMessageSize];
  if (!rgw::coreui::ComposeUiMessage(instance, caption, text, words, count, message)) return 2;
  return textSink ? textSink(message, a, b) : 0;
}

}  // namespace neskcore

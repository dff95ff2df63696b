// The core window's routine and life, shared by both cores: the five registered messages and
// the link messages, answered through the parts that the core handed in.
#include "core/core_window_common.h"

#include <iterator>

#include "link/link_tag.h"

namespace rgw::corewindow {
namespace {

constexpr const char* kMessageNames[] = {"NSCUsrMsgHELLO", "NSCUsrMsgBYE",
                                         "NSCUsrMsgWNDSTATUSGET", "NSCUsrMsgWNDSTATUS",
                                         "NSCUsrMsgWNDSEL"};
static_assert(std::size(kMessageNames) == kMessageCount);

constexpr WPARAM kSelectCycle = 10;
constexpr WPARAM kLineChoices = 10;
constexpr int32_t kNoWindows = -2;
// A desktop client that does not take the status within this time is given up on for it.
constexpr UINT kClientSendTimeoutMs = 2000;

UINT messages[kMessageCount] = {};
HWND coreWindow = nullptr;
CoreWindowParts parts = {};

LRESULT Hello(WPARAM wParam) {
  HWND client = reinterpret_cast<HWND>(wParam);
  if (!IsWindow(client)) return 0;  // a hello must name a window
  if (parts.HasClient(client)) return 1;
  return parts.AddClient(client) ? 1 : -1;
}

LRESULT Bye(WPARAM wParam) {
  parts.RemoveClient(reinterpret_cast<HWND>(wParam));
  return 1;
}

LRESULT AnswerStatus(WPARAM wParam) {
  HWND client = reinterpret_cast<HWND>(wParam);
  int32_t count = 0, items = -1;
  parts.InterfaceStatus(&count, &items);
  const int32_t status = count == 0 ? kNoWindows : items;
  DWORD_PTR ignored = 0;
  if (IsWindow(client))
    SendMessageTimeoutA(client, messages[kStatus], static_cast<WPARAM>(status), 0,
                        SMTO_NORMAL | SMTO_ABORTIFHUNG, kClientSendTimeoutMs, &ignored);
  return 1;
}

LRESULT Select(WPARAM wParam) {
  if (wParam < kLineChoices)
    parts.ChooseLine(static_cast<uint32_t>(wParam));
  else if (wParam == kSelectCycle)
    parts.CycleWindows();
  return 1;
}

LRESULT CALLBACK CoreWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != 0) {
    if (message == messages[kHello]) return Hello(wParam);
    if (message == messages[kBye]) return Bye(wParam);
    if (message == messages[kStatusGet]) return AnswerStatus(wParam);
    if (message == messages[kSelect]) return Select(wParam);
  }
  if (message == WM_COPYDATA && lParam) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (data->dwData == rgw::link::LinkTag)
      return parts.DeliverLinkMessage(reinterpret_cast<HWND>(wParam), data);
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

bool CreateCoreWindow(HINSTANCE instance, const CoreWindowParts& with) {
  if (coreWindow) return true;
  parts = with;
  for (uint32_t i = 0; i < kMessageCount; ++i) messages[i] = RegisterWindowMessageA(kMessageNames[i]);
  WNDCLASSA cls = {};
  cls.style = CS_DBLCLKS;
  cls.lpfnWndProc = &CoreWindowProc;
  cls.hInstance = instance;
  cls.lpszClassName = kCoreClass;
  if (!RegisterClassA(&cls)) return false;
  coreWindow = CreateWindowExA(0, kCoreClass, kCoreTitle, kCoreStyle, 0, 0, 10, 30, nullptr,
                               nullptr, instance, nullptr);
  if (!coreWindow) {
    UnregisterClassA(kCoreClass, instance);
    return false;
  }
  return true;
}

HWND CoreWindow() { return coreWindow; }

HWND DestroyCoreWindow(HINSTANCE instance) {
  const HWND gone = coreWindow;
  if (!gone) return nullptr;
  DestroyWindow(gone);
  coreWindow = nullptr;
  UnregisterClassA(kCoreClass, instance);
  return gone;
}

UINT ClientMessageId(uint32_t index) { return index < kMessageCount ? messages[index] : 0; }

}  // namespace rgw::corewindow

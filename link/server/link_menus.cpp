// Link menus. A menu message is copied with two zero bytes added (so that its text list always
// ends) and handled on the simulator's periodic callback, where interface windows are made
// and changed; the reply goes from there. The request names its client by source and
// transport and looks the record up when it runs: by then the client may have gone.
#include "link_menus.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "dispatch.h"
#include "link/channel0.h"
#include "link/link_header.h"
#include "net_imports.h"
#include "net_state.h"

namespace nesknet {
namespace {

using namespace rgw::link;

constexpr int32_t kForever = 0x7FFFFFFF;
constexpr uint32_t kMenuWindowFlag = 1;  // always added to the creation flags
constexpr size_t kParameterWords = 18;
// Menu requests waiting for the deferred callback, per client and in all: more are dropped
// unanswered (as when no copy can be made), so that a flood of them cannot pile up windows
// to make on one callback. (A client waits for each answer: it never has more than one.)
constexpr size_t kMenuRequestsPerClient = 4;
constexpr size_t kMenuRequestsInAll = 32;

struct MenuRequest {
  int32_t source = 0;
  int32_t transport = 0;
  void* menuToClose = nullptr;   // the closing after a bye or a lost connection
  std::vector<uint8_t> message;  // the copy, two zero bytes added; empty for a closing
};

// Owns the queued requests. A callback's data word is only compared with these pointers until it
// is found here, so a request that was cancelled is never read.
std::vector<MenuRequest*> pending;
// The menu that NeskNET is hiding itself (a client's hide request, hide on choice): the
// interface window reports that hide back as event -1, which is not the user's doing and so
// is not passed on as "hidden".
void* hidingItself = nullptr;

// The outer value is put back afterwards, so that a hide nested in another one does not remove the
// outer mark. The 1 asks for hiding, 0 for showing.
void HideMenu(void* menu) {
  void* outer = std::exchange(hidingItself, menu);
  imports::ShowInterfaceWindow(menu, 1);
  hidingItself = outer;
}

// Copied with memcpy because the bytes need not be aligned for a word. The four bytes must lie
// within the message: nothing is checked here.
uint32_t WordAt(const std::vector<uint8_t>& message, size_t offset) {
  uint32_t word;
  memcpy(&word, message.data() + offset, sizeof word);
  return word;
}

const char* TextAt(const std::vector<uint8_t>& message, size_t offset) {
  return reinterpret_cast<const char*>(message.data() + offset);
}

// Null gives 0, which is how a client sees that its menu could not be opened.
uint32_t HandleWord(const void* handle) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle));
}

void MenuStatus(int32_t source, int32_t transport, int32_t status) {
  Reply(source, transport, LinkMenuStatus{{LinkMenuStatus::Kind, LinkChannel}, status});
}

// A client has one menu at most: a new one replaces the old. The record is cleared before the old
// window is destroyed, so it never holds a window that is being taken down.
void OpenMenu(const MenuRequest& request) {
  LinkClient* client = State().clients.Find(request.source, request.transport);
  if (!client) return;
  if (void* previous = std::exchange(client->menu, nullptr))
    imports::DestroyInterfaceWindow(previous);

  const std::vector<uint8_t>& m = request.message;
  // The words not named here or below stay 0.
  uint32_t parameters[kParameterWords] = {0x600, 0x4C0, 0x1400, 0x400};
  const uint32_t colour = WordAt(m, offsetof(LinkMenuOpen, colour));
  parameters[10] = colour ? colour : DefaultMenuColour;
  const char* title = TextAt(m, sizeof(LinkMenuOpen));
  parameters[12] = title[0] != '\0' ? 1 : 0;
  parameters[13] = parameters[14] = parameters[16] = 1;
  // With "AB" and no zero after it, the first added zero ends the title and `texts` is title + 3,
  // the second added zero: an empty list. A message with no text at all gives an empty title and
  // an empty list in the same way.
  const char* texts = title + strlen(title) + 1;  // within the copy: it ends with two zeros
  const uint32_t flags = WordAt(m, offsetof(LinkMenuOpen, flags));

  void* menu = imports::CreateInterfaceWindow(parameters, title, nullptr, texts, kForever,
                                              &NetMenuSelected, flags | kMenuWindowFlag);
  // Looked up again because the client table may have changed during the call; the earlier pointer
  // is not used after it.
  client = State().clients.Find(request.source, request.transport);
  if (!client) {  // gone while the window was made
    if (menu) imports::DestroyInterfaceWindow(menu);
    return;
  }
  // Stored even when null, and the reply goes out in both cases, with handle 0 for a failure.
  client->menu = menu;
  if (menu) {
    client->itemCount = WordAt(m, offsetof(LinkMenuOpen, itemCount));
    client->menuFlags = flags;
  }
  Reply(request.source, request.transport,
        LinkMenuOpenReply{{LinkMenuOpenReply::Kind, LinkChannel}, HandleWord(menu)});
}

// Answers -3 when the client has no menu and 0 otherwise. The title is left alone (null), and
// flags of 0 keep the present ones.
void SetMenuText(const MenuRequest& request) {
  LinkClient* client = State().clients.Find(request.source, request.transport);
  if (!client) return;
  int32_t status = -3;
  if (client->menu) {
    const std::vector<uint8_t>& m = request.message;
    void* menu = client->menu;
    const uint32_t flags = WordAt(m, offsetof(LinkMenuText, flags));
    const uint32_t itemCount = WordAt(m, offsetof(LinkMenuText, itemCount));
    imports::SetInterfaceTexts(menu, nullptr, TextAt(m, sizeof(LinkMenuText)), kForever);
    // The record is found anew after the call, for the same reason as in OpenMenu.
    if ((client = State().clients.Find(request.source, request.transport))) {
      client->itemCount = itemCount;
      if (flags) client->menuFlags = flags;
    }
    status = 0;
  }
  MenuStatus(request.source, request.transport, status);
}

// New flags are stored whatever the operation is, so an unknown operation can serve to change the
// flags alone and still gets status 0. The record is not touched after a window call, so it needs
// no second lookup.
void ControlMenu(const MenuRequest& request) {
  LinkClient* client = State().clients.Find(request.source, request.transport);
  if (!client) return;
  int32_t status = -3;
  if (void* menu = client->menu) {
    const uint32_t flags = WordAt(request.message, offsetof(LinkMenuControl, flags));
    if (flags) client->menuFlags = flags;
    switch (WordAt(request.message, offsetof(LinkMenuControl, op))) {
      case MenuOpClose:
        // Cleared first, so that an event sent during the destruction is no longer matched to this
        // client.
        client->menu = nullptr;
        imports::DestroyInterfaceWindow(menu);
        break;
      case MenuOpShow:
        imports::ShowInterfaceWindow(menu, 0);
        break;
      case MenuOpHide:
        HideMenu(menu);
        break;
      default:
        break;
    }
    status = 0;
  }
  MenuStatus(request.source, request.transport, status);
}

// An empty message marks a closing. A copied message is never empty, since even one of length 0
// has its two added zero bytes.
void Run(const MenuRequest& request) {
  if (request.message.empty()) {
    imports::DestroyInterfaceWindow(request.menuToClose);
    return;
  }
  switch (KindOf(ReadHeaderWord(request.message.data()))) {
    case LinkMenuOpen::Kind:
      return OpenMenu(request);
    case LinkMenuText::Kind:
      return SetMenuText(request);
    case LinkMenuControl::Kind:
      return ControlMenu(request);
    default:
      return;
  }
}

uint32_t __stdcall NetMenuDeferred(uint32_t data1, uint32_t data2) {
  auto* request = reinterpret_cast<MenuRequest*>(static_cast<uintptr_t>(data1));
  // Unregistered first, with the same three values as at registration, so that each request runs
  // once.
  imports::UnregisterDataCallback(&NetMenuDeferred, data1, data2);
  auto at = std::find(pending.begin(), pending.end(), request);
  if (at == pending.end()) return 0;  // not ours (cancelled)
  // Taken off the list before it runs: a CancelMenuRequests called from within Run then cannot
  // delete the request that is in use.
  pending.erase(at);
  Run(*request);
  delete request;
  return 0;
}

// Takes ownership: the request is deleted here if it cannot be listed or registered, and otherwise
// by the callback or by CancelMenuRequests. It is listed before it is registered, so that the
// callback can find it.
void Queue(MenuRequest* request) {
  if (!request) return;
  try {
    pending.push_back(request);
  } catch (const std::bad_alloc&) {
    delete request;
    return;
  }
  // The pointer travels in a 32-bit data word, so this relies on 32-bit pointers.
  const uint32_t data = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(request));
  if (!imports::RegisterDataCallback(&NetMenuDeferred, data, 0)) {
    pending.pop_back();
    delete request;
  }
}

}  // namespace

void QueueMenuRequest(int32_t source, int32_t transport, const void* message, size_t length) {
  size_t ofClient = 0, requests = 0;
  for (const MenuRequest* r : pending) {
    if (r->message.empty()) continue;  // closings always go
    ++requests;
    if (r->source == source && r->transport == transport) ++ofClient;
  }
  if (ofClient >= kMenuRequestsPerClient || requests >= kMenuRequestsInAll) return;
  auto* request = new (std::nothrow) MenuRequest;
  if (!request) return;
  request->source = source;
  request->transport = transport;
  try {
    request->message.assign(static_cast<const uint8_t*>(message),
                            static_cast<const uint8_t*>(message) + length);
    request->message.insert(request->message.end(), 2, 0);
  } catch (const std::bad_alloc&) {
    delete request;
    return;
  }
  Queue(request);
}

void QueueMenuClose(void* menu) {
  auto* request = new (std::nothrow) MenuRequest;
  if (!request) return;
  // The message stays empty, which is how Run and CancelMenuRequests know a closing.
  request->menuToClose = menu;
  Queue(request);
}

void CancelMenuRequests() {
  // The list is emptied before the first window is destroyed, so a deferred callback that still
  // arrives finds nothing and returns.
  for (MenuRequest* request : std::exchange(pending, {})) {
    imports::UnregisterDataCallback(&NetMenuDeferred,
                                    static_cast<uint32_t>(reinterpret_cast<uintptr_t>(request)), 0);
    if (request->message.empty()) imports::DestroyInterfaceWindow(request->menuToClose);
    delete request;
  }
}

// Event -1 is a hide and 0 upwards the chosen line; the client gets event + 1. With 3 items, -1 to
// 2 are accepted and sent as 0 to 3. Other events and unknown menus return 1 with no message.
int32_t __stdcall NetMenuSelected(void* menu, int32_t event, uint32_t) {
  if (event == -1 && menu == hidingItself) return 0;
  LinkClient* client = State().clients.FindByMenu(menu);
  if (!client || event < -1 || event >= static_cast<int32_t>(client->itemCount)) return 1;
  // Copied now, because the record may be gone once the window calls below have run.
  const int32_t source = client->source;
  const int32_t transport = static_cast<int32_t>(client->transport);
  uint32_t action = MenuActionNone;
  if (event >= 0) {
    // Closing wins when both flags are set. The record is cleared before the window goes, so
    // events from the destruction find no client.
    if (client->menuFlags & MenuCloseOnChoice) {
      client->menu = nullptr;
      client->menuFlags = 0;
      client->itemCount = 0;
      imports::DestroyInterfaceWindow(menu);
      action = MenuActionClosed;
    } else if (client->menuFlags & MenuHideOnChoice) {
      HideMenu(menu);
      action = MenuActionHidden;
    }
  }
  Reply(source, transport,
        LinkMenuSelect{{LinkMenuSelect::Kind, LinkChannel}, static_cast<uint32_t>(event + 1),
                       action});
  return 0;
}

}  // namespace nesknet

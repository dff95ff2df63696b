// The link's own messages on channel 0: handshake, subscription masks, information, the
// floating window and the link menus. Each layout names its kind; texts of the menu messages
// follow their fixed head as NUL-terminated strings ended by an empty string.
#pragma once

#include <cstddef>
#include <cstdint>

#include "link/link_header.h"

namespace rgw::link {

struct LinkHello {  // C>S: ORs the mask into the sender's client record; answered LinkWelcome
  static constexpr uint16_t Kind = 1;
  LinkHeader header;
  uint32_t mask;
};
static_assert(offsetof(LinkHello, mask) == 4 && sizeof(LinkHello) == 8);

struct LinkWelcome {  // S>C: the hello's mask echoed; the first one completes the handshake
  static constexpr uint16_t Kind = 2;
  LinkHeader header;
  uint32_t mask;
};
static_assert(offsetof(LinkWelcome, mask) == 4 && sizeof(LinkWelcome) == 8);

struct LinkUnsubscribe {  // C>S: clears mask bits; no answer
  static constexpr uint16_t Kind = 3;
  LinkHeader header;
  uint32_t mask;
};
static_assert(offsetof(LinkUnsubscribe, mask) == 4 && sizeof(LinkUnsubscribe) == 8);

struct LinkBye {  // both ways: C>S removes the client, S>C the server shuts down
  static constexpr uint16_t Kind = 4;
  LinkHeader header;
};
static_assert(sizeof(LinkBye) == 4);

struct LinkInfo {  // C>S: answered LinkInfoReply
  static constexpr uint16_t Kind = 5;
  LinkHeader header;
};
static_assert(sizeof(LinkInfo) == 4);

struct LinkInfoReply {
  static constexpr uint16_t Kind = 6;
  LinkHeader header;
  uint32_t linkVersion;  // LinkVersion
  uint32_t simVersion;
  uint32_t mainWindow;
};
static_assert(offsetof(LinkInfoReply, linkVersion) == 4);
static_assert(offsetof(LinkInfoReply, simVersion) == 8);
static_assert(offsetof(LinkInfoReply, mainWindow) == 12);
static_assert(sizeof(LinkInfoReply) == 16);

struct LinkWindowOpen {  // C>S: one floating window for all clients
  static constexpr uint16_t Kind = 7;
  LinkHeader header;
  uint32_t style;
};
static_assert(offsetof(LinkWindowOpen, style) == 4 && sizeof(LinkWindowOpen) == 8);

struct LinkWindowReply {
  static constexpr uint16_t Kind = 8;
  LinkHeader header;
  uint32_t window;  // 0 when no window was created
};
static_assert(offsetof(LinkWindowReply, window) == 4 && sizeof(LinkWindowReply) == 8);

// Menu flag bits of LinkMenuOpen, LinkMenuText and LinkMenuControl.
constexpr uint32_t MenuCloseOnChoice = 1u << 1;
constexpr uint32_t MenuHideOnChoice = 1u << 2;
constexpr uint32_t DefaultMenuColour = 0x30182157;

// C>S; the head is followed by the texts title, header line, items, ended by an empty text.
struct LinkMenuOpen {
  static constexpr uint16_t Kind = 9;
  LinkHeader header;
  uint32_t flags;
  uint32_t colour;  // 0 = DefaultMenuColour
  uint32_t itemCount;
};
static_assert(offsetof(LinkMenuOpen, flags) == 4);
static_assert(offsetof(LinkMenuOpen, colour) == 8);
static_assert(offsetof(LinkMenuOpen, itemCount) == 12);
static_assert(sizeof(LinkMenuOpen) == 16);

struct LinkMenuOpenReply {
  static constexpr uint16_t Kind = 10;
  LinkHeader header;
  uint32_t menu;  // 0 on failure
};
static_assert(offsetof(LinkMenuOpenReply, menu) == 4 && sizeof(LinkMenuOpenReply) == 8);

// Actions of LinkMenuSelect.
constexpr uint32_t MenuActionNone = 0;
constexpr uint32_t MenuActionClosed = 2;
constexpr uint32_t MenuActionHidden = 4;

struct LinkMenuSelect {  // S>C: a line was chosen (index + 1) or the menu was hidden (0)
  static constexpr uint16_t Kind = 11;
  LinkHeader header;
  uint32_t indexPlusOne;
  uint32_t action;
};
static_assert(offsetof(LinkMenuSelect, indexPlusOne) == 4);
static_assert(offsetof(LinkMenuSelect, action) == 8);
static_assert(sizeof(LinkMenuSelect) == 12);

// C>S; the head is followed by the texts header line, items, ended by an empty text.
struct LinkMenuText {
  static constexpr uint16_t Kind = 12;
  LinkHeader header;
  uint32_t flags;  // 0 = keep
  uint32_t itemCount;
};
static_assert(offsetof(LinkMenuText, flags) == 4);
static_assert(offsetof(LinkMenuText, itemCount) == 8);
static_assert(sizeof(LinkMenuText) == 12);

// Operations of LinkMenuControl; other values do nothing.
constexpr uint32_t MenuOpClose = 1;
constexpr uint32_t MenuOpShow = 2;
constexpr uint32_t MenuOpHide = 3;

struct LinkMenuControl {
  static constexpr uint16_t Kind = 13;
  LinkHeader header;
  uint32_t flags;  // 0 = keep
  uint32_t op;
};
static_assert(offsetof(LinkMenuControl, flags) == 4);
static_assert(offsetof(LinkMenuControl, op) == 8);
static_assert(sizeof(LinkMenuControl) == 12);

struct LinkMenuStatus {
  static constexpr uint16_t Kind = 14;
  LinkHeader header;
  int32_t status;  // 0 done, -3 the client has no menu
};
static_assert(offsetof(LinkMenuStatus, status) == 4 && sizeof(LinkMenuStatus) == 8);

}  // namespace rgw::link

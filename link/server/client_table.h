// The table of connected link clients. A record lives from the client's first hello to its
// bye, to the close of its TCP connection, or to the shutdown. Records are keyed by source
// and transport together: a window handle and a socket number may be equal, and a socket
// number is reused at once after a close. Only the simulator's thread touches the table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace nesknet {

struct LinkClient {
  int32_t source;      // window handle (window transport) or socket (TCP)
  uint32_t mask;       // subscription bits
  void* menu;          // the client's link menu (an interface window), 0 = none
  uint32_t itemCount;  // items of the menu, as the client gave it
  uint32_t menuFlags;  // bit 1 close on choice, bit 2 hide on choice
  uint32_t transport;  // 1 window, 2 TCP
};
static_assert(offsetof(LinkClient, source) == 0);
static_assert(offsetof(LinkClient, mask) == 4);
static_assert(offsetof(LinkClient, menu) == 8);
static_assert(offsetof(LinkClient, itemCount) == 12);
static_assert(offsetof(LinkClient, menuFlags) == 16);
static_assert(offsetof(LinkClient, transport) == 20);
static_assert(sizeof(LinkClient) == 24);

class ClientTable {
 public:
  LinkClient* Find(int32_t source, int32_t transport);
  LinkClient* FindByMenu(const void* menu);
  // The record of (source, transport), appended when new; null when it cannot be appended.
  LinkClient* FindOrAdd(int32_t source, int32_t transport);
  void Remove(int32_t source, int32_t transport);
  size_t Count() const { return clients_.size(); }
  // Takes every record out, in table order.
  std::vector<LinkClient> TakeAll();

 private:
  std::vector<LinkClient> clients_;
};

}  // namespace nesknet

// The client table's lookups, by (source, transport) and by menu.
#include "client_table.h"

#include <algorithm>
#include <new>
#include <utility>

namespace nesknet {

// Keeps one record per pair of source and transport in a vector and searches it linearly. The
// lookups return pointers into that vector, so adding or removing a record can leave them
// dangling.
LinkClient* ClientTable::Find(int32_t source, int32_t transport) {
  for (LinkClient& c : clients_)
    if (c.source == source && c.transport == static_cast<uint32_t>(transport)) return &c;
  return nullptr;
}

LinkClient* ClientTable::FindByMenu(const void* menu) {
  // Records without a menu hold null, so a null argument would otherwise match the first of them.
  if (!menu) return nullptr;
  for (LinkClient& c : clients_)
    if (c.menu == menu) return &c;
  return nullptr;
}

LinkClient* ClientTable::FindOrAdd(int32_t source, int32_t transport) {
  if (LinkClient* c = Find(source, transport)) return c;
  try {
    // A new record starts with no subscriptions and no menu. The & 3 leaves transports 1 and 2
    // unchanged.
    clients_.push_back({source, 0, nullptr, 0, 0, static_cast<uint32_t>(transport) & 3});
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return &clients_.back();
}

void ClientTable::Remove(int32_t source, int32_t transport) {
  std::erase_if(clients_, [&](const LinkClient& c) {
    return c.source == source && c.transport == static_cast<uint32_t>(transport);
  });
}

std::vector<LinkClient> ClientTable::TakeAll() { return std::exchange(clients_, {}); }

}  // namespace nesknet

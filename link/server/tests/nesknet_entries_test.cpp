// NeskNET's entries called directly, with the library loaded on its own (no simulator bound):
// version and attach, the channel table, the shutdown's calls of the handlers, and the server
// start and stop.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>

#include <vector>

#include "fs2004/module_records.h"
#include "link/channel_handler.h"
#include "link/link_tag.h"
#include "message_bytes.h"
#include "net_sim.h"

namespace nettest {
namespace {

using rgw::link::ChannelHandler;
using GetVersionFn = uint32_t(__stdcall*)(uint32_t, uint32_t*);
using AttachFn = uint32_t(__stdcall*)(HWND, uint32_t*);
using StartFn = int32_t(__stdcall*)(const char*, int32_t);
using ShutdownFn = uint32_t(__stdcall*)(uint32_t, uint32_t*);
using RegisterFn = int32_t(__stdcall*)(ChannelHandler, uint32_t, ChannelHandler*);
using FindFn = ChannelHandler(__stdcall*)(uint32_t);
using UnregisterFn = int32_t(__stdcall*)(uint32_t);

// One record per handler call. `message` keeps only the pointer, so tests may compare it but must
// not read through it after the call.
struct HandlerCall {
  int which;
  int32_t source, length;
  const void* message;
  int32_t transport;
};
// Global because the handlers are plain functions with no context argument; SetUp empties it so
// that counts start at zero in each test.
std::vector<HandlerCall> handlerCalls;

// Each N gives a separate function with its own address, so a test can compare table entries by
// pointer and tell from `which` who was called.
template <int N>
int32_t __stdcall Handler(int32_t source, int32_t length, const void* message, int32_t transport) {
  handlerCalls.push_back({N, source, length, message, transport});
  return N;
}

class NetEntriesTest : public testing::Test {
 protected:
  // A failed ASSERT here skips the test body but still runs TearDown, which is why TearDown checks
  // `module_` for null.
  void SetUp() override {
    handlerCalls.clear();
    module_ = LoadLibraryA(NESKNET_DLL);
    ASSERT_NE(module_, nullptr);
    // The export is data, not a function, so the address goes through void* before it is read as a
    // table.
    linkage_ = reinterpret_cast<const rgw::fs9::Linkage*>(
        reinterpret_cast<void*>(GetProcAddress(module_, "Linkage")));
    ASSERT_NE(linkage_, nullptr);
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
  }
  // Turns a zero-based entry number into its place in the linkage table. Nothing checks Fn against
  // the real entry: a wrong signature or calling convention would corrupt the call.
  template <class Fn>
  Fn Entry(uint32_t n) {
    return rgw::fs9::LinkageEntry<Fn>(linkage_, rgw::fs9::ServiceOffset(n));
  }

  HMODULE module_ = nullptr;
  const rgw::fs9::Linkage* linkage_ = nullptr;
};

TEST_F(NetEntriesTest, LinkageAndImportTable) {
  EXPECT_EQ(linkage_->ModuleId, 0u);
  EXPECT_EQ(linkage_->Version, 0x900u);
  EXPECT_NE(linkage_->InitEntry, nullptr);
  EXPECT_NE(linkage_->DeinitEntry, nullptr);
  // Entries 0 to 8 must be filled, and the word after them must be zero.
  for (uint32_t n = 0; n < 9; ++n) EXPECT_NE(rgw::fs9::LinkageWord(linkage_, rgw::fs9::ServiceOffset(n)), 0u) << n;
  EXPECT_EQ(rgw::fs9::LinkageWord(linkage_, rgw::fs9::ServiceOffset(9)), 0u);
  const auto* imports = reinterpret_cast<const rgw::fs9::ImportEntry*>(
      reinterpret_cast<void*>(GetProcAddress(module_, "ImportTable")));
  ASSERT_NE(imports, nullptr);
  EXPECT_EQ(imports[0].ModuleId, 1u);
  EXPECT_EQ(imports[1].ModuleId, 0x1954u);
  EXPECT_EQ(imports[2].ModuleId, 0u);
}

TEST_F(NetEntriesTest, VersionBeforeAndAfterAttach) {
  // Starts at 7 so that the 0 expected below can only have been written by the call.
  uint32_t out = 7;
  EXPECT_EQ(Entry<GetVersionFn>(0)(0, &out), 0x300u);
  EXPECT_EQ(out, 0u);
  EXPECT_EQ(Entry<AttachFn>(1)(reinterpret_cast<HWND>(0x1234), &out), 0u);
  EXPECT_EQ(out, 1u);
  // Cleared again, so the 1 read next comes from the version entry and not from the attach before
  // it.
  out = 0;
  EXPECT_EQ(Entry<GetVersionFn>(0)(0, &out), 0x300u);
  EXPECT_EQ(out, 1u);
  EXPECT_EQ(Entry<ShutdownFn>(3)(0, &out), 0u);
  EXPECT_EQ(out, 0u);
}

TEST_F(NetEntriesTest, ChannelTableAndShutdownCallsEachHandlerOnceLastFirst) {
  // Handler<9> is never registered; it is a marker that shows the entry overwrites `previous` with
  // null when the channel was free.
  ChannelHandler previous = &Handler<9>;
  EXPECT_EQ(Entry<RegisterFn>(6)(&Handler<1>, 1, &previous), 0);
  EXPECT_EQ(previous, nullptr);
  EXPECT_EQ(Entry<RegisterFn>(6)(&Handler<2>, 0xAB0001, &previous), 0);  // low half: 1 again
  EXPECT_EQ(previous, &Handler<1>);
  EXPECT_EQ(Entry<RegisterFn>(6)(&Handler<3>, 7, &previous), 0);
  EXPECT_EQ(Entry<FindFn>(7)(1), &Handler<2>);
  EXPECT_EQ(Entry<FindFn>(7)(7), &Handler<3>);
  EXPECT_EQ(Entry<FindFn>(7)(8), nullptr);
  EXPECT_EQ(Entry<UnregisterFn>(8)(8), -3);
  // Also covers a null `previous` pointer. Channel 9 is removed again before the shutdown, so
  // Handler<4> must not appear among the calls.
  EXPECT_EQ(Entry<RegisterFn>(6)(&Handler<4>, 9, nullptr), 0);
  EXPECT_EQ(Entry<UnregisterFn>(8)(9), 0);
  EXPECT_EQ(Entry<FindFn>(7)(9), nullptr);

  uint32_t out = 1;
  EXPECT_EQ(Entry<ShutdownFn>(3)(0, &out), 0u);
  // Four registrations leave two handlers: Handler<1> was replaced on channel 1 and Handler<4> was
  // unregistered. Channel 7 came last, so Handler<3> is called before Handler<2>.
  ASSERT_EQ(handlerCalls.size(), 2u);
  EXPECT_EQ(handlerCalls[0].which, 3);
  EXPECT_EQ(handlerCalls[1].which, 2);
  for (const auto& c : handlerCalls) {
    EXPECT_EQ(c.source, 0);
    EXPECT_EQ(c.length, 0);
    EXPECT_EQ(c.message, nullptr);
    EXPECT_EQ(c.transport, 0);
  }
  // The shutdown also empties the table, so the second one finds nobody to call and the count
  // stays at 2.
  EXPECT_EQ(Entry<FindFn>(7)(1), nullptr);
  EXPECT_EQ(Entry<ShutdownFn>(3)(0, &out), 0u);
  EXPECT_EQ(handlerCalls.size(), 2u);
}

TEST_F(NetEntriesTest, ServerStartsOnceAndStopsAtShutdown) {
  const uint16_t port = FreePort();
  ASSERT_NE(port, 0);
  uint32_t out = 0;
  EXPECT_EQ(Entry<StartFn>(2)("300.1.2.3", port), -1);  // not an address: nothing left behind
  EXPECT_EQ(Entry<StartFn>(2)("", -5), -1);
  // Both failed starts must leave the version entry reporting 0 and the port free to bind.
  EXPECT_EQ(Entry<GetVersionFn>(0)(0, &out), 0x300u);
  EXPECT_EQ(out, 0u);
  EXPECT_TRUE(PortIsFree(port));

  EXPECT_EQ(Entry<StartFn>(2)("", port), 0);  // empty address: 127.0.0.1
  EXPECT_EQ(Entry<StartFn>(2)("127.0.0.1", port), 0);  // running: nothing happens
  EXPECT_FALSE(PortIsFree(port));
  {
    TcpClient client;
    EXPECT_TRUE(client.Connect(port));
  }
  // No window was attached in this test, so the running server alone makes the version entry
  // report 1.
  EXPECT_EQ(Entry<GetVersionFn>(0)(0, &out), 0x300u);
  EXPECT_EQ(out, 1u);
  EXPECT_EQ(Entry<ShutdownFn>(3)(0, &out), 0u);
  EXPECT_EQ(out, 0u);
  EXPECT_TRUE(PortIsFree(port));
  TcpClient late;
  EXPECT_FALSE(late.Connect(port));
}

// A host-services image of our own bound into NeskNET's ImportTable: it records the data
// callbacks that NeskNET registers and unregisters.
struct DataCallbackCall {
  bool registered;
  rgw::fs9::SimCallbackFn fn;
  uint32_t data1, data2;
};
std::vector<DataCallbackCall> dataCallbacks;
// Only records the request and never calls `fn`, so whatever NeskNET defers stays pending until
// the shutdown.
int32_t __stdcall RegisterData(rgw::fs9::SimCallbackFn fn, uint32_t d1, uint32_t d2) {
  dataCallbacks.push_back({true, fn, d1, d2});
  return 1;
}
int32_t __stdcall UnregisterData(rgw::fs9::SimCallbackFn fn, uint32_t d1, uint32_t d2) {
  dataCallbacks.push_back({false, fn, d1, d2});
  return 1;
}

TEST_F(NetEntriesTest, PendingMenuCallbacksAreUnregisteredAtShutdown) {
  namespace host = rgw::fs9::host;
  // Offsets are in bytes and the image is made of 32-bit words, hence the divisions by 4. Static
  // storage keeps the image valid even if a failed ASSERT leaves the test with the import still
  // bound.
  static uint32_t image[host::kHostServicesSize / 4 + 8] = {};
  image[host::kRegisterDataCallback / 4] = reinterpret_cast<uintptr_t>(&RegisterData);
  image[host::kUnregisterDataCallback / 4] = reinterpret_cast<uintptr_t>(&UnregisterData);
  auto* imports = reinterpret_cast<rgw::fs9::ImportEntry*>(
      reinterpret_cast<void*>(GetProcAddress(module_, "ImportTable")));
  ASSERT_NE(imports, nullptr);
  // Must be bound before the first menu request, since that is when NeskNET calls the register
  // service.
  imports[0].Target = reinterpret_cast<const rgw::fs9::Linkage*>(image);
  dataCallbacks.clear();

  TestWindow client([](UINT, WPARAM, LPARAM, LRESULT*) { return false; });
  uint32_t out = 0;
  Entry<AttachFn>(1)(client.handle(), &out);
  using DeliverFn = int32_t(__stdcall*)(HWND, const COPYDATASTRUCT*);
  auto deliver = Entry<DeliverFn>(5);
  auto send = [&](const Bytes& m) {
    COPYDATASTRUCT data{rgw::link::LinkTag, static_cast<DWORD>(m.size()),
                        const_cast<uint8_t*>(m.data())};
    return deliver(client.handle(), &data);
  };
  // The hello comes first because requests from an unknown client are dropped. It registers
  // nothing itself: the two callbacks counted below belong to the menu control and the menu text.
  ASSERT_EQ(send(rgw::link::test::MessageBytes(0, 1).U32(0)), 0);
  ASSERT_EQ(send(rgw::link::test::MessageBytes(0, 13).U32(0).U32(2)), 0);
  ASSERT_EQ(send(rgw::link::test::MessageBytes(0, 12).U32(0).U32(0).Text("").Text("")), 0);
  ASSERT_EQ(dataCallbacks.size(), 2u);
  EXPECT_TRUE(dataCallbacks[0].registered && dataCallbacks[1].registered);
  // The two pending requests must differ in `data1`, or their callbacks could not be told apart.
  EXPECT_NE(dataCallbacks[0].data1, dataCallbacks[1].data1);

  EXPECT_EQ(Entry<ShutdownFn>(3)(0, &out), 0u);
  ASSERT_EQ(dataCallbacks.size(), 4u);
  // Records 0 and 1 are the registrations, 2 and 3 the removals: record 2 must match 0 and record
  // 3 match 1, with the same function and both data words.
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(dataCallbacks[2 + i].registered);
    EXPECT_EQ(dataCallbacks[2 + i].fn, dataCallbacks[i].fn);
    EXPECT_EQ(dataCallbacks[2 + i].data1, dataCallbacks[i].data1);
    EXPECT_EQ(dataCallbacks[2 + i].data2, dataCallbacks[i].data2);
  }
  // Unbinds the image before TearDown releases the library.
  imports[0].Target = nullptr;
}

}  // namespace
}  // namespace nettest

// Fixture of the client library's tests: a fresh load of NeskCli per test, unloaded at its end.
#pragma once

#include <gtest/gtest.h>

#include "message_bytes.h"
#include "neskcli_library.h"
#include "private_desktop.h"

namespace rgw::link::test {

using ::rgw::test::UsePrivateDesktop;

class NeskCliTest : public testing::Test {
 protected:
  void SetUp() override {
    Recorder::Clear();
    ASSERT_TRUE(UsePrivateDesktop());
    ASSERT_TRUE(cli.Load());
  }
  void TearDown() override {
    if (cli.module) {
      cli.Disconnect();
      cli.Unload();
    }
    PumpPending();
  }

  NeskCliLibrary cli;
};

inline const Bytes kHello0 = MessageBytes(0, 1).U32(0);
inline const Bytes kBye = MessageBytes(0, 4);

}  // namespace rgw::link::test

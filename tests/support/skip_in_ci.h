// Skipping a test whose precondition this machine does not meet (a fixed port another program
// holds). Under CI (the environment variable CI is "true") a skip would report a check that never
// ran as passed, so there the test fails instead.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace rgw::test {

inline bool RunningUnderCi() {
  const char* ci = std::getenv("CI");
  return ci && std::strcmp(ci, "true") == 0;
}

}  // namespace rgw::test

// In a test body: skips with `why`, or fails with it under CI. Returns from the test either way.
#define RGW_SKIP_OR_FAIL_IN_CI(why)             \
  do {                                          \
    if (::rgw::test::RunningUnderCi()) {        \
      FAIL() << "(under CI) " << why;           \
    } else {                                    \
      GTEST_SKIP() << why;                      \
    }                                           \
  } while (0)

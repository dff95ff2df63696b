// The open-file dialog's filter: "|" separators become NULs, a missing final one is added,
// and the list ends in a double NUL.
#include <gtest/gtest.h>

#include "manager/comm_dialog.h"

namespace rgw::manager {
namespace {

TEST(CommDialog, FilterBecomesTheDialogsList) {
  using namespace std::string_literals;
  struct Case {
    std::string filter, list;
  };
  const Case cases[] = {
      {"Scenery|*.cfg", "Scenery\0*.cfg\0\0"s},
      {"Scenery|*.cfg|", "Scenery\0*.cfg\0\0"s},
      {"Scenery|*.cfg|All|*.*", "Scenery\0*.cfg\0All\0*.*\0\0"s},
      {"", "\0\0"s},
  };
  for (const Case& c : cases) EXPECT_EQ(DialogFilter(c.filter), c.list) << c.filter;
}

}  // namespace
}  // namespace rgw::manager

// The product folder's path from the installer's value: what is accepted, how it is built,
// and every shape of value that could point a recursive delete elsewhere is refused.
#include <gtest/gtest.h>

#include "product_folder.h"

namespace rgw::remover {
namespace {

TEST(ProductFolder, OnlyPlainAbsoluteSimulatorFoldersGiveAPath) {
  struct Case {
    const char* value;
    const char* product;  // nullptr: refused
  } cases[] = {
      {"C:\\Program Files\\Sim FS9", "C:\\Program Files\\Sim FS9\\Tarvolen\\RGW"},
      {"D:\\FSX\\", "D:\\FSX\\Tarvolen\\RGW"},      // trailing separator dropped
      {"D:\\FSX\\\\", "D:\\FSX\\Tarvolen\\RGW"},
      {"E:/Games/FSX", "E:\\Games\\FSX\\Tarvolen\\RGW"},
      {"C:\\", "C:\\Tarvolen\\RGW"},
      {"\\\\server\\share\\FSX", "\\\\server\\share\\FSX\\Tarvolen\\RGW"},
      {"", nullptr},
      {"0", nullptr},
      {"FSX", nullptr},                    // relative
      {"Tarvolen\\RGW", nullptr},
      {"C:FSX", nullptr},                  // relative to the drive's current folder
      {"\\FSX", nullptr},                  // rooted on whichever drive is current
      {"C:\\FSX\\..", nullptr},
      {"C:\\FSX\\..\\..\\Windows", nullptr},
      {"C:\\FSX\\.", nullptr},
      {"C:\\FSX\\.. ", nullptr},           // Windows strips the blank
      {"C:\\FSX.", nullptr},
      {"C:\\FS X\\a\\\\b", nullptr},       // empty name inside
      {"C:\\*", nullptr},
      {"C:\\FSX?", nullptr},
      {"C:\\FSX\\x:stream", nullptr},
      {"C:\\FSX\\a|b", nullptr},
      {"C:\\FSX\"", nullptr},
      {"C:\\FSX\t", nullptr},
      {"\\\\?\\C:\\FSX", nullptr},
      {"\\\\.\\C:", nullptr},
      {"\\\\server", nullptr},             // a server without a share
      {"\\\\\\server\\share", nullptr},
  };
  for (const Case& c : cases) {
    std::optional<std::string> p = ProductFolderOf(c.value);
    if (c.product) {
      ASSERT_TRUE(p.has_value()) << c.value;
      EXPECT_EQ(*p, c.product) << c.value;
    } else {
      EXPECT_FALSE(p.has_value()) << c.value << " -> " << p.value_or("");
    }
  }
}

}  // namespace
}  // namespace rgw::remover

// Bounded, seeded fuzz of the library reader: random lines built from the file's own
// fragments, random bytes and truncations must load without crashing, keep every number in
// range, and give a written form that reads back to the same written form.
#include <gtest/gtest.h>

#include <random>

#include "library_fixture.h"
#include "manager/scenery_library.h"
#include "recording_dialogs.h"

namespace rgw::manager::test {
namespace {

using rgw::test::ReadFileBytes;
using rgw::test::WriteFileBytes;

std::string RandomLibrary(std::mt19937& rng) {
  static const char* kFragments[] = {
      "[Area.", "[AREA.0", "]", "[General]", "[", "Title=", "Layer=", "Active=", "Required=",
      "Local=", "Remote=", "TRUE", "false", "Scenery\\", "D:", "C:\\", "\\", "\\\\", "\\SCENERY",
      " ", "\t", "=", ".", "-", "99999999999999", "1e308", "7", "x", "Texture_ID=1", "\r\n",
      "\n", "\r", "\xE9", std::string(1, '\0').c_str()};
  std::uniform_int_distribution<int> pieces(0, 120), pick(0, std::size(kFragments) - 1),
      byte(0, 255), coin(0, 9);
  std::string text;
  const int n = pieces(rng);
  for (int i = 0; i < n; ++i) {
    if (coin(rng) == 0)
      text += static_cast<char>(byte(rng));
    else if (pick(rng) == int(std::size(kFragments)) - 1)
      text += '\0';
    else
      text += kFragments[pick(rng)];
  }
  return text;
}

TEST(SceneryFuzz, RandomLibrariesLoadAndTheirWrittenFormIsStable) {
  std::mt19937 rng(20110314);
  const std::string fixture = ReadFileBytes(std::string(RGW_TESTDATA) + "/scenery/messy_scenery.cfg");
  SimFolder sim;
  for (int round = 0; round < 300; ++round) {
    std::string input = RandomLibrary(rng);
    if (round % 5 == 0) input = fixture.substr(0, rng() % (fixture.size() + 1)) + input;
    SCOPED_TRACE(round);
    ASSERT_TRUE(WriteFileBytes(sim.Library(), input));
    RecordingDialogs dialogs;
    cScnCfg cfg(sim.values, dialogs);
    ASSERT_TRUE(cfg.Load());
    for (const cScnCfgEntry& e : cfg.SCNDIR) {
      EXPECT_FALSE(e.Area.empty());
      EXPECT_TRUE(e.err == 0 || e.err == 2);
    }
    const std::string written = cfg.Render();
    ASSERT_TRUE(WriteFileBytes(sim.Library(), written));
    RecordingDialogs again;
    cScnCfg reread(sim.values, again);
    ASSERT_TRUE(reread.Load());
    ASSERT_EQ(reread.SCNDIR.size(), cfg.SCNDIR.size());
    EXPECT_EQ(reread.Render(), written);
  }
}

}  // namespace
}  // namespace rgw::manager::test

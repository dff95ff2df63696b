// Link files in the real NSCX_AP.dll: which first lines name a module or a package, relative
// and absolute targets, a module named twice, the scene module named in a link file, and the
// unloading of the link files' modules at Deinit.
#include <gtest/gtest.h>

#include "script_fixture.h"

namespace nscxtest {
namespace {

TEST(LinkFiles, TheFirstLineNamesAModuleByItsEnding) {
  NscxSim sim;
  ASSERT_TRUE(sim.prepared());
  ASSERT_TRUE(sim.Install("nscx_link_probe.dll", "bin"));
  ASSERT_TRUE(sim.Install("nscx_link_probe.dll", "mods", "probe_abs.DLL"));
  const std::string root = sim.host().root_path();
  ASSERT_EQ(root[1], ':');
  struct Link {
    const char* name;
    std::string line;
  } links[] = {
      {"a.k_ap", "bin\\nscx_link_probe.dll\r\nbin\\ignored.dll\r\n"},  // relative, CR LF
      {"b.k_ap", root + "mods\\probe_abs.DLL"},                       // absolute, any case
      {"c.k_ap", "bin\\nscx_link_probe.dll"},                          // the same module again
      {"d.k_ap", "bin\\notes.txt"},
      {"e.k_ap", "bin\\nscx_link_probe"},
      {"f.k_ap", ""},
      {"g.k_apx", "bin\\nscx_link_probe.dll"},  // not a link file's name
  };
  for (const Link& link : links) ASSERT_TRUE(WriteLinkFile(sim, link.name, link.line));

  ASSERT_TRUE(sim.Start());
  sim.host().RunTicks(1);
  EXPECT_EQ(sim.RecordCount("linkprobe init Link Probe"), 3u);
  EXPECT_EQ(sim.LogCount(": " + root + "bin\\nscx_link_probe.dll"), 2u);
  EXPECT_EQ(sim.LogCount(": " + root + "mods\\probe_abs.DLL"), 1u);
  EXPECT_EQ(sim.LogCount("ignored"), 0u);
  EXPECT_EQ(sim.LogCount("notes.txt"), 0u);
  EXPECT_EQ(sim.LogCount("1 "), 0u);  // nothing was tried that failed
  EXPECT_EQ(sim.RecordCount("linkprobe deinit"), 0u);

  sim.Stop();
  EXPECT_EQ(sim.RecordCount("linkprobe deinit Link Probe"), 3u);
  EXPECT_EQ(GetModuleHandleA("nscx_link_probe.dll"), nullptr);
  EXPECT_EQ(GetModuleHandleA("probe_abs.DLL"), nullptr);
}

TEST(LinkFiles, TheSceneModuleNamedInALinkFileGoesAtOnce) {
  NscxSim sim;
  ASSERT_TRUE(sim.prepared());
  ASSERT_TRUE(sim.Install("nscx_link_choreo.dll", "bin"));
  ASSERT_TRUE(WriteLinkFile(sim, "scene.k_ap", "bin\\nscx_link_choreo.dll"));
  ASSERT_TRUE(sim.Start());
  sim.host().RunTicks(1);
  const std::vector<std::string> expected = {"linkprobe init NESKORA choreo",
                                             "linkprobe deinit NESKORA choreo"};
  std::vector<std::string> probe;
  for (const std::string& line : sim.Record())
    if (line.rfind("linkprobe", 0) == 0) probe.push_back(line);
  EXPECT_EQ(probe, expected);
  EXPECT_EQ(sim.LogCount("nscx_link_choreo.dll"), 1u);  // loaded, logged by its path
  EXPECT_EQ(sim.LogCount("4 Module unloaded from"), 1u);
  EXPECT_EQ(GetModuleHandleA("nscx_link_choreo.dll"), nullptr);
  sim.Stop();
  EXPECT_EQ(sim.RecordCount("linkprobe deinit"), 1u);  // not a second time
}

}  // namespace
}  // namespace nscxtest

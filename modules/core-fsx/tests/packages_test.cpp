// FSX packages in the real NSCX_AP.dll: a package named by a link file is loaded and activated
// (its start script calls a module of its own slot table whose path and settings file start
// with "$", the package's folder); at Deinit its exit script runs and its modules go. Packages
// with a wrong header, a body that does not hold what the header names, or the inactive flag
// run no script.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <random>

#include "script_fixture.h"

namespace nscxtest {
namespace {

using namespace scripttest;

std::vector<std::string> ProbeLines(const NscxSim& sim) {
  std::vector<std::string> lines;
  for (const std::string& line : sim.Record())
    if (line.rfind("linkprobe", 0) == 0) lines.push_back(line);
  return lines;
}

// A package body whose start script reads Seed from "$state.CFG", calls function 0 of its
// module slot with the text `tag` and writes the result and the seed back; the exit script
// calls the function with no argument, unloads the slot (op 18) and writes whether it still
// holds the module. The slot's path is "$nscx_link_probe.dll" with flags 1.
struct ProbePackage {
  explicit ProbePackage(const std::string& tag,
                        const std::string& modulePath = "$nscx_link_probe.dll") {
    // Body offset 0 names nothing: the scripts and tables start behind a word of data.
    a.Int("unused", 0)
        .Int("folder", 0)
        .Label("start")
        .Op(kOpReadSetting, {Rel("seed"), Rel("section"), Rel("seedkey"), Rel("file"),
                             Rel("folder")})
        .Op(kOpCallModule, {Rel("slots"), Imm(0), Rel("tag"), Rel("result"), Rel("folder")})
        .Op(kOpWriteSetting, {Rel("result"), Rel("section"), Rel("key"), Rel("file"),
                              Rel("folder")})
        .Op(kOpWriteSetting, {Rel("seed"), Rel("section"), Rel("copykey"), Rel("file"),
                              Rel("folder")})
        .Op(kOpEnd)
        .Label("exit")
        .Op(kOpCallModule, {Rel("slots"), Imm(0), Imm(0), Rel("result"), Rel("folder")})
        .Op(kOpUnloadSlot, {Rel("slots"), Rel("held")})
        .Op(kOpSetVar, {Rel("result"), Imm(0)})
        // op 18 writes the low byte only: 0x0900 is "no longer held"
        .Op(kOpJumpIfVarIn, {Rel("write"), Rel("held"), Imm(0x0900), Imm(0x0900)})
        .Op(kOpSetVar, {Rel("result"), Imm(1)})
        .Label("write")
        .Op(kOpWriteSetting, {Rel("result"), Rel("section"), Rel("heldkey"), Rel("file"),
                              Rel("folder")})
        .Op(kOpEnd)
        .Int("result", 0)
        .Int("seed", -1)
        .Int("held", 0x0909)
        .String("seedkey", "Seed")
        .String("copykey", "Copy")
        .String("heldkey", "Held")
        .String("tag", tag)
        .String("section", "Package")
        .String("key", "Result")
        .String("file", "$state")
        .String("path", modulePath);
    const uint32_t path = a.Offset("path");
    a.Block("slots", {0, 0, 0, 0, static_cast<uint8_t>(path), static_cast<uint8_t>(path >> 8), 0,
                      0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    spec.startScript = a.Offset("start");
    spec.exitScript = a.Offset("exit");
    spec.moduleSlots = a.Offset("slots");
    spec.folderSlot = a.Offset("folder");
  }
  std::string File() const { return BuildFsxPackage(spec, a.Build()); }
  ScriptAssembler a;
  FsxPackageSpec spec;
};

TEST(Packages, ActivationRunsTheStartScriptWithThePackagesFolderAsRoot) {
  NscxSim sim;
  ASSERT_TRUE(sim.prepared());
  const std::string folder = sim.host().root_path() + "pkgs\\stairs\\";
  ASSERT_TRUE(sim.Install("nscx_link_probe.dll", "pkgs\\stairs"));
  ProbePackage package("stairs");
  ASSERT_TRUE(WriteBytes(folder + "stairs.ksv", package.File()));
  ASSERT_TRUE(WriteLinkFile(sim, "stairs.k_ap", "pkgs\\stairs\\stairs.ksv"));
  const std::string state = folder + "state.CFG";
  ASSERT_TRUE(WriteBytes(state, "[Package]\r\nSeed=5\r\n"));

  ASSERT_TRUE(sim.Start());
  sim.host().RunTicks(1);
  EXPECT_EQ(sim.LogCount(": " + folder + "nscx_link_probe.dll"), 1u);
  const std::vector<std::string> started = {"linkprobe init Link Probe",
                                            "linkprobe call stairs flags 1"};
  EXPECT_EQ(ProbeLines(sim), started);
  // Function 0 returned 7 + flags 1; the script wrote it into the package folder's file.
  EXPECT_EQ(GetPrivateProfileIntA("Package", "Result", -1, state.c_str()), 8);
  EXPECT_EQ(GetPrivateProfileIntA("Package", "Copy", -1, state.c_str()), 5);

  sim.ClearRecord();
  sim.Stop();
  const std::vector<std::string> stopped = {"linkprobe call (none) flags 1",
                                            "linkprobe deinit Link Probe"};
  EXPECT_EQ(ProbeLines(sim), stopped);  // unloaded once, by the script
  EXPECT_EQ(GetPrivateProfileIntA("Package", "Held", -1, state.c_str()), 0);
}

TEST(Packages, PackagesThatMustNotRunTheirScripts) {
  struct Case {
    const char* name;
    void (*change)(FsxPackageSpec&);
  } cases[] = {
      {"fine", [](FsxPackageSpec&) {}},
      {"version", [](FsxPackageSpec& s) { s.version = 0x000A000B; }},
      {"signature", [](FsxPackageSpec& s) { s.signature = std::string("NeskMTA\0", 8); }},
      {"short", [](FsxPackageSpec& s) { s.cutAt = 43; }},
      {"bodyoffset", [](FsxPackageSpec& s) { s.bodyOffset = 0x100000; }},
      {"startoutside", [](FsxPackageSpec& s) { s.startScript = 0x10000; }},
      {"folderoutside", [](FsxPackageSpec& s) { s.folderSlot = 0x10000; }},
      {"slotsoutside", [](FsxPackageSpec& s) { s.moduleSlots = 0x10000; }},
      {"inactive", [](FsxPackageSpec& s) { s.flags = 2; }},
  };
  NscxSim sim;
  ASSERT_TRUE(sim.prepared());
  ASSERT_TRUE(sim.Install("nscx_link_probe.dll", "pkgs"));
  for (const Case& c : cases) {
    ProbePackage package(c.name);
    c.change(package.spec);
    const std::string file = std::string("pkgs\\") + c.name + ".KSV";
    ASSERT_TRUE(WriteBytes(sim.host().root_path() + file, package.File()));
    ASSERT_TRUE(WriteLinkFile(sim, std::string(c.name) + ".k_ap", file));
  }
  ASSERT_TRUE(sim.Start());
  sim.host().RunTicks(1);
  EXPECT_EQ(sim.RecordCount("linkprobe call"), 1u);
  EXPECT_EQ(sim.RecordCount("linkprobe call fine flags 1"), 1u);
  sim.ClearRecord();
  sim.Stop();
  // Only the active package runs an exit script; the inactive one's body is just freed.
  const std::vector<std::string> stopped = {"linkprobe call (none) flags 1",
                                            "linkprobe deinit Link Probe"};
  EXPECT_EQ(ProbeLines(sim), stopped);
}

// Seeded damage to package files (header words set to random values or to offsets inside or
// just outside the body, files cut short) and module paths full of "%": the core loads what it
// can and never faults; the untouched package beside them still runs.
TEST(Packages, DamagedPackagesNeverFaultTheCore) {
  NscxSim sim;
  ASSERT_TRUE(sim.prepared());
  ASSERT_TRUE(sim.Install("nscx_link_probe.dll", "pkgs"));
  ProbePackage reference("reference");
  ASSERT_TRUE(WriteBytes(sim.host().root_path() + "pkgs\\reference.KSV", reference.File()));
  ASSERT_TRUE(WriteLinkFile(sim, "reference.k_ap", "pkgs\\reference.KSV"));
  std::mt19937 random(20261219);
  for (int n = 0; n < 40; ++n) {
    ProbePackage package("damaged");
    std::string file = package.File();
    const uint32_t bodyLength = static_cast<uint32_t>(file.size() - 44);
    for (int m = 1 + static_cast<int>(random() % 3); m > 0; --m) {
      const uint32_t word = 2 + random() % 5;  // scripts, tables and folder slot
      uint32_t value;
      switch (random() % 3) {
        case 0: value = static_cast<uint32_t>(random()); break;
        case 1: value = random() % (bodyLength + 8); break;
        default: value = bodyLength - random() % 4; break;
      }
      std::memcpy(&file[4 * word], &value, 4);
    }
    if (random() % 4 == 0) file.resize(random() % file.size());
    const std::string name = "pkgs\\damaged" + std::to_string(n) + ".KSV";
    ASSERT_TRUE(WriteBytes(sim.host().root_path() + name, file));
    ASSERT_TRUE(WriteLinkFile(sim, "damaged" + std::to_string(n) + ".k_ap", name));
  }
  // Module slots whose paths are full of the message formatter's "%" sequences: the module
  // cannot be loaded, and the error message shows each path as it stands.
  std::vector<std::string> paths;
  static const char* const pieces[] = {"%1", "%2!d!", "%s", "%n", "%0", "%", "!", "x", "%%"};
  for (int n = 0; n < 10; ++n) {
    std::string path = "$";
    for (int k = 1 + static_cast<int>(random() % 8); k > 0; --k) path += pieces[random() % 9];
    path += std::to_string(n) + ".dll";
    paths.push_back(path);
    ProbePackage package("percent", path);
    const std::string name = "pkgs\\percent" + std::to_string(n) + ".KSV";
    ASSERT_TRUE(WriteBytes(sim.host().root_path() + name, package.File()));
    ASSERT_TRUE(WriteLinkFile(sim, "percent" + std::to_string(n) + ".k_ap", name));
  }
  ASSERT_TRUE(sim.Start());
  sim.host().RunTicks(2);
  EXPECT_EQ(sim.RecordCount("linkprobe call reference flags 1"), 1u);
  for (const std::string& path : paths)
    EXPECT_GE(sim.LogCount("Could not load the library:\r\n\r\n" + path), 1u) << path;
  sim.Stop();
  EXPECT_EQ(sim.LogCount("4 NSCX Deinit entered"), 1u);
}

}  // namespace
}  // namespace nscxtest

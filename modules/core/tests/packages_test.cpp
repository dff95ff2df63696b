// Module packages in NeskCore: package folders of built *.KSV files in a temporary simulator
// folder, loaded at the deferred set-up and by scripts, their header checks, start and exit
// scripts by flags, module slots unloaded at deinit, bad tables, self-loading packages, and
// bounded random package files. Scripts mark their runs through a function of this program.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>

#include "core_fixture.h"
#include "package_file_builder.h"
#include "script_assembler.h"
#include "script_file_builder.h"

using namespace rgw::fs9;
using coretest::CoreSim;
using namespace scripttest;

namespace {

std::map<int32_t, int> runs;

int32_t __stdcall Mark(void*, const void*, int32_t value) {
  ++runs[value];
  return value;
}

ScriptAssembler& MarkOp(ScriptAssembler& a, int32_t value) {
  return a.Op(kOpCallFunction, {Imm(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&Mark))),
                                Imm(static_cast<uint32_t>(value)), Imm(0)});
}

std::vector<uint8_t> MarkScript(int32_t value) {
  ScriptAssembler a;
  MarkOp(a, value).Op(kOpEnd);
  return a.Build();
}

// A package whose start and exit scripts mark `start` and `exit` (0: no such script).
struct Package {
  PackageBody body;
  PackageSpec spec;
  Package(int32_t start, int32_t exit) {
    body.Append({0, 0, 0, 0});  // offset 0 means "none"
    if (start) spec.startScript = body.Append(MarkScript(start));
    if (exit) spec.exitScript = body.Append(MarkScript(exit));
  }
  std::vector<uint8_t> File() const { return BuildPackageFile(spec, body); }
};

int Counter(const char* name) {
  char text[16] = "0";
  GetEnvironmentVariableA(name, text, sizeof text);
  return std::atoi(text);
}

class Packages : public ::testing::Test {
 protected:
  void SetUp() override { runs.clear(); }
  bool Write(const std::string& relative, const std::vector<uint8_t>& bytes) {
    const std::string folder = relative.substr(0, relative.rfind('\\'));
    return core.folder().MakeFolders(folder) &&
           WriteBytes(core.folder().path() + "\\" + relative, bytes);
  }
  void Start() {
    ASSERT_TRUE(core.Start());
    core.sim().RunTicks(1);  // the deferred set-up loads Neskora\KSV
  }
  // Runs a script that loads the packages of `folder` (script op 11).
  void LoadFromScript(const std::string& folder) {
    ScriptAssembler a;
    a.Op(kOpLoadPackages, {Rel("folder")}).Op(kOpEnd).String("folder", folder);
    PlacedScript script(a);
    EXPECT_EQ(core.services().RunScriptNow(script.start()), 1);
  }
  int Runs(int32_t mark) { return runs.count(mark) ? runs[mark] : 0; }
  CoreSim core;
};

}  // namespace

TEST_F(Packages, HeaderChecksDecideWhichFilesLoad) {
  struct Case {
    const char* file;
    int32_t mark;
    bool loads;
    void (*change)(Package&);
  } cases[] = {
      {"Plain.KSV", 1, true, [](Package&) {}},
      {"Newer.KSV", 2, false, [](Package& p) { p.spec.version = 0x20001; }},
      {"Negative.KSV", 3, true, [](Package& p) { p.spec.version = -1; }},  // signed compare
      {"Longer.KSV", 4, false, [](Package& p) { p.spec.name = "NeskMTAX"; }},
      {"Shorter.KSV", 5, false, [](Package& p) { p.spec.name = std::string("NeskMT\0A", 8); }},
      {"Gap.KSV", 6, true, [](Package& p) { p.spec.gap = 20; }},
      {"PastEnd.KSV", 7, false, [](Package& p) { p.spec.bodyOffsetOverride = 0x100000; }},
      // Tables or scripts outside the body: the package is refused as a whole.
      {"ExitOutside.KSV", 8, false, [](Package& p) { p.spec.exitScript = p.body.size(); }},
      {"MenusOutside.KSV", 9, false, [](Package& p) { p.spec.menus = 0x7FFFFFF0; }},
      {"SlotsOutside.KSV", 10, false, [](Package& p) { p.spec.moduleSlots = p.body.size() - 4; }},
      {"PathOutside.KSV", 11, false,
       [](Package& p) { p.spec.moduleSlots = p.body.AppendSlots({0x10000}); }},
      {"Other.TXT", 12, false, [](Package&) {}},  // not a package name
  };
  for (const Case& c : cases) {
    Package p(c.mark, 0);
    c.change(p);
    ASSERT_TRUE(Write(std::string("Neskora\\KSV\\") + c.file, p.File()));
  }
  ASSERT_TRUE(Write("Neskora\\KSV\\Short.KSV", std::vector<uint8_t>(30, 0)));
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(Runs(c.mark), c.loads ? 1 : 0);
  }
}

TEST_F(Packages, FlagsDecideActivationAndExitScripts) {
  struct Case {
    const char* file;
    uint32_t flags;
    int32_t start, exit;
    bool starts, exits;
  } cases[] = {
      {"Active.KSV", 0, 1, 11, true, true},
      {"Inactive.KSV", 2, 2, 12, false, false},
      {"NoExit.KSV", 0x40, 3, 13, true, false},
      {"MenusOnly.KSV", 8, 4, 14, false, false},
  };
  for (const Case& c : cases) {
    Package p(c.start, c.exit);
    p.spec.flags = c.flags;
    ASSERT_TRUE(Write(std::string("Neskora\\KSV\\") + c.file, p.File()));
  }
  Start();
  for (const Case& c : cases) EXPECT_EQ(Runs(c.start), c.starts ? 1 : 0) << c.file;
  for (const Case& c : cases) EXPECT_EQ(Runs(c.exit), 0) << c.file;
  core.Shutdown();
  for (const Case& c : cases) EXPECT_EQ(Runs(c.exit), c.exits ? 1 : 0) << c.file;
}

TEST_F(Packages, ModuleSlotsAreUnloadedAtDeinit) {
  ASSERT_TRUE(core.folder().CopyFileTo(PROBE_MODULE_DLL, "Tools\\Probe.DLL"));
  // Start script: load the package's module slot, then mark whether it holds the module.
  Package p(0, 21);
  ScriptAssembler a;
  a.Op(kOpLoadSlot, {Rel("end"), Rel("held")});
  MarkOp(a, 20).Op(kOpEnd).Byte("held", 9).Int("pad", 0).Label("end");
  std::vector<uint8_t> start = a.Build();
  p.spec.startScript = p.body.Append(start);
  ASSERT_EQ(p.body.size(), p.spec.startScript + a.Offset("end"));  // the table follows
  const uint32_t path = p.body.size() + 24;                       // after one slot and the end
  // A stale word where the module's Linkage goes must not count as a loaded module.
  p.spec.moduleSlots = p.body.AppendSlots({path}, 0xDEADBEE0);
  ASSERT_EQ(p.body.AppendText("Tools\\Probe"), path);
  ASSERT_TRUE(Write("Neskora\\KSV\\Slots.KSV", p.File()));

  const int inits = Counter("PROBE_INIT"), deinits = Counter("PROBE_DEINIT");
  Start();
  EXPECT_EQ(Runs(20), 1);
  EXPECT_EQ(Counter("PROBE_INIT"), inits + 1);
  EXPECT_EQ(Counter("PROBE_DEINIT"), deinits);
  core.Shutdown();
  EXPECT_EQ(Runs(21), 1);
  EXPECT_EQ(Counter("PROBE_DEINIT"), deinits + 1);
}

TEST_F(Packages, MenuEntryWithALaterParentFailsTheActivation) {
  Package p(30, 31);
  const uint32_t text = p.body.AppendText("&Stairs");
  const uint32_t table = p.body.size();
  // Entry 0 names entry 1 as its parent: no item id exists there yet.
  p.spec.menus = p.body.AppendMenus({{text, table + 20, 0, 0}, {text, 0, 0, 0}});
  ASSERT_EQ(p.spec.menus, table);
  ASSERT_TRUE(Write("Neskora\\KSV\\Menus.KSV", p.File()));
  Start();
  EXPECT_EQ(Runs(30), 0);
  core.Shutdown();
  EXPECT_EQ(Runs(31), 0);  // dropped from the list: no exit script either
}

TEST_F(Packages, ScriptsLoadOtherFoldersAndAPackageCannotLoadItself) {
  Package other(40, 41);
  ASSERT_TRUE(Write("Neskora\\Other\\One.KSV", other.File()));

  // A package whose start and exit scripts load its own folder again.
  Package loop(0, 0);
  for (int32_t mark : {42, 43}) {
    ScriptAssembler a;
    MarkOp(a, mark).Op(kOpLoadPackages, {Rel("folder")}).Op(kOpEnd).String("folder", "Neskora\\Loop\\");
    (mark == 42 ? loop.spec.startScript : loop.spec.exitScript) = loop.body.Append(a.Build());
  }
  ASSERT_TRUE(Write("Neskora\\Loop\\Loop.KSV", loop.File()));

  Start();
  EXPECT_EQ(Runs(40), 0);
  LoadFromScript("Neskora\\Other\\");
  EXPECT_EQ(Runs(40), 1);
  LoadFromScript("Neskora\\Missing\\");
  LoadFromScript(std::string(300, 'x') + "\\");  // does not fit a path: nothing
  // The package's file is open while its start script runs: the nested load skips it.
  LoadFromScript("Neskora\\Loop\\");
  EXPECT_EQ(Runs(42), 1);
  core.Shutdown();
  EXPECT_EQ(Runs(41), 1);
  EXPECT_EQ(Runs(43), 1);  // the load at deinit brought no package back
  EXPECT_EQ(Runs(42), 1);
}

TEST_F(Packages, RandomPackageFilesNeverCrashTheHost) {
  std::mt19937 random(20260110);
  auto word = [&] { return static_cast<uint32_t>(random()); };
  auto small = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
  Start();
  int written = 0;
  for (int round = 0; round < 8; ++round) {
    const std::string folder = "Neskora\\Fuzz" + std::to_string(round) + "\\";
    for (int n = 0; n < 12; ++n) {
      PackageBody body;
      body.Append({0, 0, 0, 0});
      const uint32_t end = body.Append(MarkScript(50));  // the only script that may run
      std::vector<uint8_t> noise(8 + small(400));
      for (uint8_t& b : noise) b = static_cast<uint8_t>(small(4) ? small(64) : random());
      const uint32_t tables = body.Append(noise);  // tables only here, never over the script
      const uint32_t size = body.size();
      auto offset = [&] {  // none, inside, just past or far outside the body
        switch (small(4)) {
          case 0: return 0u;
          case 1: return tables + small(size - tables + 8);
          case 2: return size - small(4);
          default: return word();
        }
      };
      auto script = [&] {  // scripts only where there is one, or outside the body
        switch (small(3)) {
          case 0: return 0u;
          case 1: return end;
          default: return size + small(1000);
        }
      };
      PackageSpec spec;
      if (small(2)) {  // anything
        spec.flags = word();
        spec.offset = offset();
        spec.startScript = script();
        spec.exitScript = script();
        spec.moduleSlots = offset();
        spec.menus = offset();
        spec.version = static_cast<int32_t>(word());
      } else {  // a whole package with one field changed
        spec.startScript = spec.exitScript = end;
        switch (small(8)) {
          case 0: spec.flags = word(); break;
          case 1: spec.offset = offset(); break;
          case 2: spec.moduleSlots = offset(); break;
          case 3: spec.menus = offset(); break;
          case 4: spec.exitScript = script(); break;
          case 5: spec.version = 0x20000 - static_cast<int32_t>(small(3)); break;
          case 6: spec.name = "NeskMTB"; break;
          default: spec.bodyOffsetOverride = small(200); break;
        }
      }
      std::vector<uint8_t> file = BuildPackageFile(spec, body);
      if (small(6) == 0) file.resize(small(static_cast<uint32_t>(file.size()) + 1));
      ASSERT_TRUE(Write(folder + "P" + std::to_string(n) + ".KSV", file));
      ++written;
    }
    LoadFromScript(folder);
    core.sim().RunTicks(1);
  }
  EXPECT_EQ(written, 96);
  const int started = Runs(50);
  EXPECT_GT(started, 0);  // some of them were whole packages
  core.Shutdown();        // every loaded package deactivated and freed
  EXPECT_GT(Runs(50), started);
}

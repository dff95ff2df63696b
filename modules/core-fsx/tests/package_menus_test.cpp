// The menu tables of FSX packages in the real NSCX_AP.dll: items entered at activation (an
// entry whose parent is an earlier entry goes below that entry's item), an item's script run
// when it is chosen and changing its own item (op 13), and an entry the menu refuses, which
// fails the activation: no start script, and at Deinit no exit script.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>

#include "script_fixture.h"

namespace nscxtest {
namespace {

using namespace scripttest;

constexpr uint32_t kTopMenu = 0x1010;

// The host item with this text anywhere below `parent`, or null.
const rgw::fsx::MenuItem* FindItem(rgw::fsx::FsxHost& host, uint32_t parent,
                                   const std::string& text) {
  for (const rgw::fsx::MenuItem& item : host.MenuItemsOf(parent)) {
    if (item.text == text) return host.FindMenuItem(item.id);
    if (const rgw::fsx::MenuItem* below = FindItem(host, item.id, text)) return below;
  }
  return nullptr;
}

void AppendWord(std::vector<uint8_t>& bytes, uint32_t word) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
}

// Menu entries {text, parent, script, u16 flags, u16 id} and the closing entry.
struct MenuSpec {
  std::string text;  // label of the text in the body
  uint32_t parent;   // 0 to 2, or 100 + k for entry k of the table
  std::string script;
};
std::vector<uint8_t> MenuTable(const ScriptAssembler& a, uint32_t table,
                               const std::vector<MenuSpec>& entries) {
  std::vector<uint8_t> bytes;
  for (const MenuSpec& e : entries) {
    AppendWord(bytes, a.Offset(e.text));
    AppendWord(bytes, e.parent >= 100 ? table + 16 * (e.parent - 100) : e.parent);
    AppendWord(bytes, e.script.empty() ? 0 : a.Offset(e.script));
    AppendWord(bytes, 0);
  }
  bytes.resize(bytes.size() + 16, 0);
  return bytes;
}

// A package with a start and exit script that record through the link probe, texts and an
// item script that renames its own item and writes Chosen=1 into "$state.CFG".
struct MenuPackage {
  explicit MenuPackage(const std::vector<MenuSpec>& entries) {
    a.Int("unused", 0)
        .Int("folder", 0)
        .Label("start")
        .Op(kOpCallModule, {Rel("slots"), Imm(0), Rel("tag"), Rel("result"), Rel("folder")})
        .Op(kOpEnd)
        .Label("exit")
        .Op(kOpCallModule, {Rel("slots"), Imm(0), Imm(0), Rel("result"), Rel("folder")})
        .Op(kOpEnd)
        .Label("up")
        .Op(kOpSetMenuItem, {Rel("menus", 16), Rel("renamed"), Rel("up"), Imm(0)})
        .Op(kOpSetVar, {Rel("result"), Imm(1)})
        .Op(kOpWriteSetting, {Rel("result"), Rel("section"), Rel("key"), Rel("file"),
                              Rel("folder")})
        .Op(kOpEnd)
        .Int("result", 0)
        .String("tag", "menus")
        .String("section", "Package")
        .String("key", "Chosen")
        .String("file", "$state")
        .String("stairs", "Stairs")
        .String("stairsup", "Stairs up")
        .String("renamed", "Stairs are up")
        .String("refused", "Refused")
        .String("path", "$nscx_link_probe.dll");
    const uint32_t path = a.Offset("path");
    std::vector<uint8_t> slots(24, 0);
    std::memcpy(&slots[4], &path, 4);
    slots[8] = 1;
    a.Block("slots", slots);
    const uint32_t table = (a.size() + 3) & ~3u;  // the block is placed 4-byte aligned
    a.Block("menus", MenuTable(a, table, entries));
    spec.startScript = a.Offset("start");
    spec.exitScript = a.Offset("exit");
    spec.moduleSlots = a.Offset("slots");
    spec.menus = a.Offset("menus");
    spec.folderSlot = a.Offset("folder");
  }
  ScriptAssembler a;
  FsxPackageSpec spec;
};

TEST(PackageMenus, ItemsGoBelowTheirParentEntryAndRunTheirScripts) {
  NscxSim sim;
  ASSERT_TRUE(sim.prepared());
  ASSERT_TRUE(sim.Install("nscx_link_probe.dll", "pkgs"));
  MenuPackage package({{"stairs", 1, ""}, {"stairsup", 100, "up"}});
  ASSERT_EQ(package.spec.menus % 4, 0u);
  ASSERT_TRUE(WriteBytes(sim.host().root_path() + "pkgs\\menus.KSV",
                         BuildFsxPackage(package.spec, package.a.Build())));
  ASSERT_TRUE(WriteLinkFile(sim, "menus.k_ap", "pkgs\\menus.KSV"));
  ASSERT_TRUE(sim.Start());
  auto& host = sim.host();
  host.RunTicks(1);
  EXPECT_EQ(sim.RecordCount("linkprobe call menus"), 1u);  // activated: the start script ran

  const rgw::fsx::MenuItem* stairs = FindItem(host, kTopMenu, "Stairs");
  ASSERT_NE(stairs, nullptr);
  const uint32_t stairsId = stairs->id;
  const rgw::fsx::MenuItem* up = FindItem(host, kTopMenu, "Stairs up");
  ASSERT_NE(up, nullptr);
  EXPECT_EQ(up->parent, stairsId);
  const uint32_t upId = up->id;

  ASSERT_TRUE(host.ChooseMenuItem(upId));
  const std::string state = host.root_path() + "pkgs\\state.CFG";
  EXPECT_EQ(GetPrivateProfileIntA("Package", "Chosen", -1, state.c_str()), 1);
  ASSERT_NE(host.FindMenuItem(upId), nullptr);
  EXPECT_EQ(host.FindMenuItem(upId)->text, "Stairs are up");
  sim.Stop();
  EXPECT_EQ(sim.RecordCount("linkprobe call (none)"), 1u);  // the exit script
}

TEST(PackageMenus, AnEntryTheMenuRefusesFailsTheActivation) {
  NscxSim sim;
  ASSERT_TRUE(sim.prepared());
  ASSERT_TRUE(sim.Install("nscx_link_probe.dll", "pkgs"));
  // Parent 0 names no item: the menu refuses it.
  MenuPackage package({{"stairs", 1, ""}, {"refused", 0, ""}});
  ASSERT_TRUE(WriteBytes(sim.host().root_path() + "pkgs\\refused.KSV",
                         BuildFsxPackage(package.spec, package.a.Build())));
  ASSERT_TRUE(WriteLinkFile(sim, "refused.k_ap", "pkgs\\refused.KSV"));
  ASSERT_TRUE(sim.Start());
  sim.host().RunTicks(1);
  EXPECT_EQ(sim.RecordCount("linkprobe"), 0u);  // no start script
  // The item added before the refused one stays, with its text in the kept body.
  const rgw::fsx::MenuItem* stairs = FindItem(sim.host(), kTopMenu, "Stairs");
  ASSERT_NE(stairs, nullptr);
  EXPECT_EQ(FindItem(sim.host(), kTopMenu, "Refused"), nullptr);
  sim.Stop();
  EXPECT_EQ(sim.RecordCount("linkprobe"), 0u);  // no exit script either
}

}  // namespace
}  // namespace nscxtest

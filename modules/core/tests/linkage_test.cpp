// NeskCore's module records as the simulator binds them, the version services, and the core
// key set written at the first start.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core_fixture.h"

using namespace rgw::fs9;
using coretest::CoreSim;

// Reads the record at byte offsets and not through named fields, so a shifted word or a changed
// table layout fails here.
TEST(CoreLinkage, RecordsAsTheSimulatorBindsThem) {
  CoreSim core;
  ASSERT_TRUE(core.Start());
  const Linkage* linkage = core.sim().loader().FindById(kNeskCoreModuleId);
  ASSERT_NE(linkage, nullptr);
  EXPECT_EQ(LinkageWord(linkage, 0), 0x1954u);
  EXPECT_EQ(LinkageWord(linkage, 12), 0u);
  EXPECT_EQ(LinkageWord(linkage, 16), 0u);
  EXPECT_EQ(LinkageWord(linkage, 20), 0x900u);
  for (uint32_t k = 0; k < neskcore::kCoreServiceCount; ++k)
    EXPECT_NE(LinkageWord(linkage, ServiceOffset(k)), 0u) << "slot " << k;
  // The last word, at byte 24 + 4 x 66, is GetServiceLevel; nothing ends the table.
  auto level = LinkageEntry<int32_t(__stdcall*)(int32_t)>(linkage, 24 + 4 * 66);
  // Zero, a negative value and the largest int32 all answer 4, so the argument has no influence on
  // the level.
  for (int32_t any : {0, 1, -1, 4, 0x7FFFFFFF}) EXPECT_EQ(level(any), 4) << any;

  const ImportEntry* imports = core.core()->imports;
  // The order counts, because entry i of the import table is compared with expected[i]. The entry
  // after these eight must have ModuleId 0, which ends the list.
  const uint32_t expected[] = {1, 2, 3, 0x0E, 0x0A, 0x14, 0x19, 0x1955};
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(imports[i].ModuleId, expected[i]) << i;
    EXPECT_EQ(imports[i].Target, core.sim().SimModuleLinkage(expected[i])) << i;
  }
  EXPECT_EQ(imports[std::size(expected)].ModuleId, 0u);
  // The loop's comparison would also hold for two null pointers, so the first import is checked
  // for a real address as well.
  EXPECT_EQ(imports[0].Target, core.sim().SimModuleLinkage(kHostServicesModule));
  EXPECT_NE(imports[0].Target, nullptr);
}

TEST(CoreLinkage, Versions) {
  {
    CoreSim core;  // Modules\Main.DLL carries product version 9.1
    ASSERT_TRUE(core.Start());
    // One byte per part: 02, 00, 1A, 00 is 2.0.26, as 0x1A is 26. The simulator version below uses
    // 16-bit halves instead, 9 high and 1 low for 9.1.
    EXPECT_EQ(core.services().GetCoreVersion(), 0x02001A00u);
    EXPECT_EQ(core.services().GetSimVersion(), 0x00090001u);
    // NeskCore's own version resource says 2.0.26.
    std::vector<char> data(4096);
    ASSERT_TRUE(GetFileVersionInfoA(core.core()->path.c_str(), 0, data.size(), data.data()));
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&info), &length));
    // The fixed version info packs two parts into each word: 2 and 0 here, then 0x1A (26) and 0 in
    // the LS word.
    EXPECT_EQ(info->dwProductVersionMS, 0x00020000u);
    EXPECT_EQ(info->dwProductVersionLS, 0x001A0000u);
  }
  {
    CoreSim core;
    // Deleted before the start, so there is no version resource to read and the answer falls back
    // to 9.0.
    ASSERT_TRUE(DeleteFileA((core.folder().path() + "\\Modules\\Main.DLL").c_str()));
    ASSERT_TRUE(core.Start());
    EXPECT_EQ(core.services().GetSimVersion(), 0x90000u);
  }
}

TEST(CoreLinkage, FirstStartWritesTheCoreKeySet) {
  CoreSim core;
  ASSERT_TRUE(core.folder().WriteFile("Neskora\\NeskCore.CFG", ""));
  ASSERT_TRUE(core.Start());
  EXPECT_EQ(core.sim().callbacks().Count(kCallbackTick), 1u);  // the deferred set-up
  core.sim().RunTicks(1);
  EXPECT_EQ(core.sim().callbacks().Count(kCallbackTick), 0u);  // it took itself off
  EXPECT_EQ(core.ReadSetting("Keys", "NeskCore"), "Modules\\NeskCore2004");
  // The code is modifiers times 256 plus the virtual key: 3 (Shift+Ctrl) x 256 + 0x57 ('W') = 855.
  EXPECT_EQ(core.ReadSetting("NeskCore", "Code0"), "855");  // 0x357
  EXPECT_EQ(core.ReadSetting("NeskCore", "Name0"), "Cycle transp. interf. windows");
}

TEST(CoreLinkage, AnExistingKeySetIsReadAndKept) {
  CoreSim core;
  // Code and name both differ from the defaults, so a start that wrote its own key set over them
  // would show.
  ASSERT_TRUE(core.folder().WriteFile(
      "Neskora\\NeskCore.CFG",
      "[Keys]\r\nNeskCore=Modules\\NeskCore2004\r\n[NeskCore]\r\nCode0=577\r\nName0=Mine\r\n"));
  ASSERT_TRUE(core.Start());
  // The deferred set-up runs in this tick; the values are read after it so that they reflect the
  // whole start.
  core.sim().RunTicks(1);
  EXPECT_EQ(core.ReadSetting("NeskCore", "Code0"), "577");
  EXPECT_EQ(core.ReadSetting("NeskCore", "Name0"), "Mine");
}

TEST(CoreLinkage, KeySetsReadAsManyEntriesAsAsked) {
  CoreSim core;
  ASSERT_TRUE(core.Start());
  const auto& s = core.services();
  neskcore::KeySet keys[3] = {{0x141, "one"}, {0x242, "two"}, {0x43, "three"}};
  EXPECT_EQ(s.WriteKeySet("Tool", "Modules\\Tool", keys, 3), 3);
  // When every entry asked for is found, the result is the count plus one: 3 gives 4, and 0 gives
  // 1. When the stored entries run out first, it is the number found: 5 asked with three stored
  // gives 3.
  struct Case {
    int32_t count;
    int32_t result;
  } cases[] = {{5, 3}, {3, 4}, {0, 1}, {1, 2}};
  for (const auto& c : cases) {
    neskcore::KeySet read[5];
    // Filled with a nonzero pattern, so that a zero code in entry 4 can only come from ReadKeySet
    // clearing it.
    std::memset(read, 0x7F, sizeof read);
    EXPECT_EQ(s.ReadKeySet("Tool", read, c.count), c.result) << c.count;
    if (c.count >= 3) {
      EXPECT_EQ(read[2].code, 0x43u);
      EXPECT_STREQ(read[2].name, "three");
      if (c.count == 5) {
        EXPECT_EQ(read[4].code, 0u);  // cleared
      }
    }
  }
  neskcore::KeySet none[1];
  EXPECT_EQ(s.ReadKeySet("Nobody", none, 1), 0);
  // Rewriting replaces the whole section.
  EXPECT_EQ(s.WriteKeySet("Tool", "Modules\\Tool", keys, 1), 1);
  // Code1 held 0x242 after the three-entry write; the one-entry write leaves only index 0.
  EXPECT_EQ(core.ReadSetting("Tool", "Code1"), "<missing>");
}

// Inside the stand-in program, `ShowUiMessage` finds the program's text sink, which records
// the text and the two words in the trace.
TEST(CoreLinkage, TheSimulatorProgramsTextSinkGetsTheTexts) {
  SimFolder folder = SimFolder::CreateTemp();
  ASSERT_TRUE(folder.ok());
  ASSERT_TRUE(folder.AddModule(NESKCORE_DLL));
  ASSERT_TRUE(folder.AddModule(UI_TEXT_MODULE_DLL));
  const std::string trace = folder.path() + "\\trace.txt";
  // The paths are quoted because a temporary folder may contain spaces. The tick limit lets the
  // program end by itself.
  std::string command = std::string("\"") + FS2004SIM_EXE + "\" --sim \"" + folder.path() +
                        "\" --ticks 3 --trace \"" + trace + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             folder.path().c_str(), &startup, &process));
  // The trace is read only after the process has ended, so the file is complete by then.
  ASSERT_EQ(WaitForSingleObject(process.hProcess, 120000), WAIT_OBJECT_0);
  // Starts as a failure, so that an exit code that could not be fetched does not pass for success.
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  EXPECT_EQ(code, 0u);
  const std::string text = folder.ReadFile("trace.txt");
  const size_t at = text.find("uitext a=11 b=22 Probe");
  ASSERT_NE(at, std::string::npos) << text;
  // The searched text is 22 characters long, so at + 22 is just behind "Probe". Both positions
  // agree only if nothing but line breaks stands between it and "value 5".
  EXPECT_EQ(text.find("value 5", at), text.find_first_not_of("\r\n", at + 22)) << text;
}

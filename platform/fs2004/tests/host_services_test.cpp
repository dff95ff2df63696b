// The host-services module (ID 1) and the simulation-state block (ID 2), called as our modules
// call them: through the words at their byte offsets.
#include <cstring>
#include <thread>
#include <vector>

#include "fs2004/sim_state_module.h"
#include "sim_test_support.h"

namespace rgw::fs9::testing {
namespace {

// Checks the host-services entries, the state block and the module image through raw byte offsets,
// the way a loaded module reaches them. The fixture's ReadInt and WriteInt wrap the two settings
// entries used most, and file contents are compared with what the entries report. Settings,
// memory, text and list tests call an entry and look at its result and at the bytes it left. The
// last test registers callbacks from a second thread and uses ticks to show when they run.
class HostServicesTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    Start();
  }
  // The entry leaves v alone when it finds nothing, so the preset comes back. A caller has to
  // choose a preset that differs from the stored value to tell the two apart.
  int32_t ReadInt(const char* file, const char* section, const char* key, int32_t preset) {
    int32_t v = preset;
    HostEntry<host::ReadIntFn>(host::kReadInt)(file, kProfileFileSelector, section, key, &v);
    return v;
  }
  bool WriteInt(const char* file, const char* section, const char* key, int32_t v) {
    return HostEntry<host::WriteIntFn>(host::kWriteInt)(file, kProfileFileSelector, section, key,
                                                        v) == 1;
  }
};

TEST_F(HostServicesTest, LinkageRecordsAndDataWords) {
  const Linkage* h = sim().SimModuleLinkage(kHostServicesModule);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->ModuleId, 1u);
  EXPECT_EQ(h->Version, kLinkageVersion);
  EXPECT_EQ(host::MainWindow(h), sim().main_window());
  EXPECT_EQ(std::string(host::SimFolder(h)), folder().path() + "\\");
  // Shows only that each word is filled; what the entries do is left to the tests that call them.
  for (uint32_t offset :
       {host::kPathTest, host::kReadInt, host::kWriteInt, host::kReadIntArray,
        host::kWriteIntArray, host::kReadDoubleArray, host::kWriteDoubleArray, host::kReadText,
        host::kWriteText, host::kDeleteSection, host::kAllocate, host::kFree, host::kFill,
        host::kCopy, host::kTextLength, host::kTextCopy, host::kTextAppend,
        host::kTextCompareNoCase, host::kTextCopyBounded, host::kTextFindChar, host::kTextUpper,
        host::kTextCompare, host::kListAppend, host::kListRelease, host::kListRemove,
        host::kListReleaseToo, host::kListFind, host::kLoadModule, host::kUnloadModule,
        host::kRegisterCallback, host::kUnregisterCallback, host::kRegisterDataCallback,
        host::kUnregisterDataCallback})
    EXPECT_NE(LinkageWord(h, offset), 0u) << "+" << offset;

  const Linkage* st = sim().SimModuleLinkage(kSimStateModule);
  ASSERT_NE(st, nullptr);
  EXPECT_EQ(st->ModuleId, 2u);
  // The Linkage address doubles as the start of the state block, so the offsets below count from
  // it.
  const uint8_t* block = reinterpret_cast<const uint8_t*>(st);
  // The simulator-variable services reach up to the 32-bit word at 0xFFFFFF.
  uint32_t last;
  // Copied because 0xFFFFFF is an odd address. The read ends at 0x1000002, so the block has to be
  // at least 0x1000003 bytes long.
  std::memcpy(&last, block + 0xFFFFFF, 4);
  EXPECT_EQ(last, 0u);
  SimStateModule& s = sim().state();
  EXPECT_EQ(s.Field<uint16_t>(simstate::kRate), simstate::kRateOne);
  s.SetPaused(true);
  // Whole units sit in the upper 32 bits of each 64-bit value, so -(5 << 32) leaves exactly -5 in
  // the upper half that is read at 0x56C.
  s.SetUserPosition(int64_t{1} << 40, -(int64_t{5} << 32), int64_t{100} << 32);
  s.SetUserAttitude(0x100, -0x200, 0xC0000000u);
  s.SetGroundElevation(12 * 256);
  s.SetViewNumber(3);
  EXPECT_EQ(*reinterpret_cast<const uint16_t*>(block + 0x26C), 1);
  EXPECT_EQ(*reinterpret_cast<const int32_t*>(block + 0x56C), -5);  // integer half of longitude
  // The upper 16 bits of the heading 0xC0000000; in little-endian order they lie two bytes after
  // the start of its 32-bit word.
  EXPECT_EQ(*reinterpret_cast<const uint16_t*>(block + 0x582), 0xC000);
  EXPECT_EQ(*reinterpret_cast<const int32_t*>(block + 0x20), 12 * 256);
  // The block holds a pointer to the view record, not the record itself, so the view number takes
  // a second read.
  const uint8_t* view = *reinterpret_cast<uint8_t* const*>(block + simstate::kViewRecord);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(*reinterpret_cast<const uint16_t*>(view + 0x20), 3);
}

TEST_F(HostServicesTest, RunsInTheSimulatorFolderWithItsMainLibrary) {
  // Our core reads the simulator version from ".\Modules\Main.DLL" of the current folder.
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeA(".\\Modules\\Main.DLL", &handle);
  ASSERT_GT(size, 0u);
  std::vector<char> data(size);
  ASSERT_TRUE(GetFileVersionInfoA(".\\Modules\\Main.DLL", 0, size, data.data()));
  // VerQueryValueA points info into data, so the vector must stay alive and unchanged while info
  // is used.
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&info), &length));
  // The major number is in the high word and the minor in the low word: 9 and 1.
  EXPECT_EQ(info->dwProductVersionMS, 0x00090001u);
  char current[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, current);
  // SimFolder ends in a backslash and the current directory has none, so one is added. Case is
  // ignored because Windows may spell the same path differently.
  EXPECT_EQ(lstrcmpiA((std::string(current) + "\\").c_str(), host::SimFolder(
      sim().SimModuleLinkage(kHostServicesModule))), 0);
}

TEST_F(HostServicesTest, PathTest) {
  // Paths come without an extension, and the selector decides which kind of file is meant:
  // "Modules\Main" exists as a module but not as a profile, and the unknown selector 99 finds
  // nothing.
  auto test = HostEntry<host::PathTestFn>(host::kPathTest);
  ASSERT_TRUE(folder().WriteFile("Neskora\\NeskCore.CFG", "[Net]\r\n"));
  struct Case {
    std::string path;
    uint32_t selector;
    int32_t result;
  } cases[] = {
      {"Modules\\Main", kModuleFileSelector, 0},
      {"modules\\main", kModuleFileSelector, 0},
      {"Modules\\Missing", kModuleFileSelector, -1},
      {"Modules\\Main", kProfileFileSelector, -1},
      {"Neskora\\NeskCore", kProfileFileSelector, 0},
      {folder().path() + "\\Neskora\\NeskCore", kProfileFileSelector, 0},
      {"Modules\\Main", 99, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(test(c.path.c_str(), c.selector), c.result) << c.path << " " << c.selector;
}

TEST_F(HostServicesTest, SettingsTypedValues) {
  const char* f = "Neskora\\NeskCore";
  // Only the folder is prepared; the first write has to create the file itself.
  ASSERT_TRUE(folder().MakeFolders("Neskora"));
  EXPECT_TRUE(WriteInt(f, "Net", "Port", 19541));
  EXPECT_TRUE(WriteInt(f, "Net", "Start", -3));
  EXPECT_EQ(ReadInt(f, "NET", "port", 0), 19541);
  EXPECT_EQ(ReadInt(f, "net", "START", 0), -3);
  // A missing key, a missing section and a missing file each leave the preset in place.
  EXPECT_EQ(ReadInt(f, "Net", "Missing", 1234), 1234);
  EXPECT_EQ(ReadInt(f, "Other", "Port", 5), 5);
  EXPECT_EQ(ReadInt("Neskora\\NoFile", "Net", "Port", 6), 6);
  // Rewriting a key keeps one line with the file's spelling of the key.
  EXPECT_TRUE(WriteInt(f, "NET", "PORT", 7));
  EXPECT_EQ(folder().ReadFile("Neskora\\NeskCore.CFG"), "[Net]\r\nPort=7\r\nStart=-3\r\n");
  // The operating system's own profile reader sees the same file.
  std::string full = folder().path() + "\\Neskora\\NeskCore.CFG";
  EXPECT_EQ(GetPrivateProfileIntA("Net", "Port", 0, full.c_str()), 7u);

  int32_t ints[4] = {9, 9, 9, 9};
  const int32_t out[3] = {1, -20, 300};
  auto wia = HostEntry<host::WriteIntArrayFn>(host::kWriteIntArray);
  auto ria = HostEntry<host::ReadIntArrayFn>(host::kReadIntArray);
  EXPECT_EQ(wia(f, kProfileFileSelector, "Arr", "I", out, 3), 1);
  EXPECT_EQ(ria(f, kProfileFileSelector, "arr", "i", ints, 4), 3);
  EXPECT_EQ(ints[2], 300);
  EXPECT_EQ(ints[3], 9);  // beyond what the file holds: preset
  // The result counts the values delivered, not those in the file: three are stored, but the
  // caller has room for two.
  EXPECT_EQ(ria(f, kProfileFileSelector, "arr", "i", ints, 2), 2);

  double d[3] = {7, 7, 7};
  // 0.1 has no exact binary form, so the exact comparison below shows that the written text
  // carries enough digits.
  const double dout[2] = {0.1, -12345.678};
  EXPECT_EQ(HostEntry<host::WriteDoubleArrayFn>(host::kWriteDoubleArray)(
                f, kProfileFileSelector, "Arr", "D", dout, 2),
            1);
  EXPECT_NE(folder().ReadFile("Neskora\\NeskCore.CFG").find("D=0.1,-12345.678"),
            std::string::npos);
  EXPECT_EQ(HostEntry<host::ReadDoubleArrayFn>(host::kReadDoubleArray)(
                f, kProfileFileSelector, "ARR", "d", d, 3),
            2);
  EXPECT_EQ(d[0], 0.1);  // round trip exact
  EXPECT_EQ(d[1], -12345.678);
  EXPECT_EQ(d[2], 7);

  auto wt = HostEntry<host::WriteTextFn>(host::kWriteText);
  auto rt = HostEntry<host::ReadTextFn>(host::kReadText);
  EXPECT_EQ(wt(f, kProfileFileSelector, "Keys", "NeskCore", "Modules\\NeskCore2004"), 1);
  char text[8] = "preset";
  EXPECT_EQ(rt(f, kProfileFileSelector, "keys", "NESKCORE", text, sizeof text), 1);
  EXPECT_STREQ(text, "Modules");  // cut to size - 1
  // Filled again so that the next check can show that a failed read leaves the buffer untouched.
  std::strcpy(text, "preset");
  EXPECT_EQ(rt(f, kProfileFileSelector, "keys", "none", text, sizeof text), 0);
  EXPECT_STREQ(text, "preset");
  // A line break inside a value would put its second half on a line of its own and damage the
  // file, so the write is refused.
  EXPECT_EQ(wt(f, kProfileFileSelector, "Keys", "Bad", "two\r\nlines"), 0);

  auto del = HostEntry<host::DeleteSectionFn>(host::kDeleteSection);
  EXPECT_EQ(del(f, kProfileFileSelector, "ARR"), 1);
  // The section is already gone, so the second deletion reports 0.
  EXPECT_EQ(del(f, kProfileFileSelector, "ARR"), 0);
  EXPECT_EQ(ria(f, kProfileFileSelector, "arr", "i", ints, 4), 0);
  EXPECT_EQ(ReadInt(f, "Net", "Port", 0), 7);

  // Only the profile selector is served.
  int32_t v = 5;
  EXPECT_EQ(HostEntry<host::ReadIntFn>(host::kReadInt)(f, kModuleFileSelector, "Net", "Port", &v), 0);
  EXPECT_EQ(v, 5);
  EXPECT_TRUE(sim().trace().Has("error", "is not the profile selector"));
  EXPECT_TRUE(sim().trace().Has("settings", "write"));
}

TEST_F(HostServicesTest, SettingsFileWithGarbageKeepsItsLines) {
  // Two lines are bad: "junk line" has no equals sign and "=x" has no key. Three reads follow, yet
  // the count of reports stays at two.
  ASSERT_TRUE(folder().WriteFile("G.CFG", "junk line\r\n[S]\r\nA=1\r\n=x\r\nB = 2 \r\n"));
  EXPECT_EQ(ReadInt("G", "s", "a", 0), 1);
  EXPECT_EQ(ReadInt("G", "s", "b", 0), 2);  // blanks around key and value do not count
  EXPECT_EQ(ReadInt("G", "s", "a", 0), 1);
  EXPECT_EQ(sim().trace().Count("error", "G.CFG line"), 2u);  // each bad line reported once
  EXPECT_TRUE(WriteInt("G", "S", "C", 3));
  // The new key goes after the last line of its section, and the bad lines and the blanks around B
  // stay as they were.
  EXPECT_EQ(folder().ReadFile("G.CFG"), "junk line\r\n[S]\r\nA=1\r\n=x\r\nB = 2 \r\nC=3\r\n");
  // An unreadable number leaves the preset.
  ASSERT_TRUE(folder().WriteFile("H.CFG", "[S]\r\nA=12abc\r\nB=0x10\r\n"));
  // A number has to be readable as a whole: "12abc" is not taken as 12, while "0x10" is read as
  // hexadecimal 16.
  EXPECT_EQ(ReadInt("H", "S", "A", 9), 9);
  EXPECT_EQ(ReadInt("H", "S", "B", 9), 16);
}

TEST_F(HostServicesTest, MemoryAndTexts) {
  void* block = nullptr;
  auto alloc = HostEntry<host::AllocateFn>(host::kAllocate);
  ASSERT_EQ(alloc(1, 64, &block, 1), 0);
  ASSERT_NE(block, nullptr);
  auto* bytes = static_cast<uint8_t*>(block);
  EXPECT_EQ(bytes[0] | bytes[63], 0);
  // Only the low byte of the fill value is used, so 0x1AB writes 0xAB into bytes 0 to 15.
  HostEntry<host::FillFn>(host::kFill)(block, 0x1AB, 16);
  EXPECT_EQ(bytes[15], 0xAB);
  EXPECT_EQ(bytes[16], 0);
  HostEntry<host::CopyFn>(host::kCopy)(bytes + 32, bytes, 8);
  // Eight bytes were copied to offset 32, so 39 is the last of them.
  EXPECT_EQ(bytes[39], 0xAB);
  EXPECT_EQ(HostEntry<host::FreeFn>(host::kFree)(block), 0);
  // Starts as a non-null value, so the null found afterwards must have been written by the failing
  // call.
  void* other = reinterpret_cast<void*>(1);
  EXPECT_EQ(alloc(2, 64, &other, 0), -1);
  EXPECT_EQ(other, nullptr);

  char buffer[32];
  EXPECT_EQ(HostEntry<host::TextLengthFn>(host::kTextLength)("abc"), 3);
  HostEntry<host::TextCopyFn>(host::kTextCopy)(buffer, "Nesk");
  HostEntry<host::TextCopyFn>(host::kTextAppend)(buffer, "Core");
  EXPECT_STREQ(buffer, "NeskCore");
  EXPECT_EQ(HostEntry<host::TextCompareFn>(host::kTextCompareNoCase)("NESKCORE", buffer), 0);
  EXPECT_NE(HostEntry<host::TextCompareFn>(host::kTextCompare)("NESKCORE", buffer), 0);
  // The bound of 4 includes the terminator, which leaves room for three characters.
  HostEntry<host::TextCopyBoundedFn>(host::kTextCopyBounded)(buffer, "abcdef", 4);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(HostEntry<host::TextFindCharFn>(host::kTextFindChar)(buffer, 'b'), buffer + 1);
  EXPECT_EQ(HostEntry<host::TextFindCharFn>(host::kTextFindChar)(buffer, 'z'), nullptr);
  EXPECT_STREQ(HostEntry<host::TextUpperFn>(host::kTextUpper)(buffer), "ABC");
}

TEST_F(HostServicesTest, GrowableLists) {
  struct Item {
    uint32_t key0, key1, value;
  };
  // The fields are the element count, the element size and the storage; an empty list starts
  // without storage.
  host::HostList list{0, sizeof(Item), nullptr};
  auto append = HostEntry<host::ListAppendFn>(host::kListAppend);
  auto find = HostEntry<host::ListFindFn>(host::kListFind);
  auto remove = HostEntry<host::ListRemoveFn>(host::kListRemove);
  for (uint32_t i = 0; i < 100; ++i) {
    Item item{i, i * 2, i * 3};
    // Checked right after its own append, because a later one may move the storage and leave this
    // pointer dangling.
    auto* e = static_cast<Item*>(append(&list, &item));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->value, i * 3);
  }
  EXPECT_EQ(list.Count, 100u);
  // Appending null adds a zeroed element, which brings the count to 101; the removal below takes
  // it back to 100.
  auto* zero = static_cast<Item*>(append(&list, nullptr));
  ASSERT_NE(zero, nullptr);
  EXPECT_EQ(zero->key0 | zero->key1 | zero->value, 0u);
  // The key is compared as eight bytes from offset 0, covering key0 and key1 together. Element 40
  // holds 40, 80 and 120; with 81 as the second word nothing matches.
  const uint32_t key[2] = {40, 80};
  auto* e = static_cast<Item*>(find(&list, 0, key, sizeof key, 0));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->value, 120u);
  const uint32_t wrong[2] = {40, 81};
  EXPECT_EQ(find(&list, 0, wrong, sizeof wrong, 0), nullptr);
  EXPECT_EQ(remove(&list, e), 1);
  EXPECT_EQ(list.Count, 100u);
  EXPECT_EQ(static_cast<Item*>(list.Data)[40].key0, 41u);  // later elements moved down
  EXPECT_EQ(find(&list, 0, key, sizeof key, 0), nullptr);
  // Has the right type but lies outside the list's storage, so remove has to refuse it.
  Item outside{};
  EXPECT_EQ(remove(&list, &outside), 0);
  EXPECT_EQ(HostEntry<host::ListReleaseFn>(host::kListRelease)(&list), 0);
  EXPECT_EQ(list.Count, 0u);
  EXPECT_EQ(list.Data, nullptr);
  // With an element size of 0 there is no telling how much to store, so the append is refused.
  host::HostList unsized{0, 0, nullptr};
  EXPECT_EQ(append(&unsized, nullptr), nullptr);
}

// Weights the arguments differently so that a swap would show: (3, 4) gives 304, not 403.
uint32_t RGW_FS9_ENTRY Answer(uint32_t a, uint32_t b) { return a * 100 + b; }

TEST(ModuleImageTest, WordsAndCodeAroundTheLinkage) {
  // What later simulator modules need: entries above the Linkage, code and data far below it.
  ModuleImage image(0x0E, 128, 0x40000);
  const Linkage* l = image.linkage();
  EXPECT_EQ(l->ModuleId, 0x0Eu);
  EXPECT_EQ(l->Version, kLinkageVersion);
  EXPECT_EQ(LinkageWord(l, 44), 0u);  // zeroed
  image.SetEntry(44, &Answer);
  EXPECT_EQ(LinkageEntry<SimCallbackFn>(l, 44)(3, 4), 304u);
  image.SetJump(-0x33F20, reinterpret_cast<const void*>(&Answer));
  auto code = reinterpret_cast<SimCallbackFn>(reinterpret_cast<uintptr_t>(l) - 0x33F20);
  EXPECT_EQ(code(5, 6), 506u);  // the code at that distance does the target's work
  image.SetWord(-12888, reinterpret_cast<uint32_t>(code));
  EXPECT_EQ(*reinterpret_cast<const uint32_t*>(reinterpret_cast<uintptr_t>(l) - 12888),
            reinterpret_cast<uint32_t>(code));
  EXPECT_TRUE(image.Contains(-0x40000, 4));
  EXPECT_FALSE(image.Contains(-0x40001, 4));
  // Four bytes from 126 would end at 130, past the 128 bytes above the Linkage.
  EXPECT_FALSE(image.Contains(126, 4));
}

uint32_t g_data_calls = 0;
uint32_t g_data_sum = 0;
uint32_t RGW_FS9_ENTRY OneShot(uint32_t a, uint32_t b) {
  ++g_data_calls;
  g_data_sum += a + b;
  auto* h = SimHost::Current()->SimModuleLinkage(kHostServicesModule);
  // Function and both words together identify a registration, so each call removes just its own.
  // This happens while the callbacks are being run.
  LinkageEntry<host::DataCallbackFn>(h, host::kUnregisterDataCallback)(&OneShot, a, b);
  return 0;
}

TEST_F(HostServicesTest, DataCallbacksRegisteredFromAnotherThread) {
  auto add = HostEntry<host::DataCallbackFn>(host::kRegisterDataCallback);
  // A server thread defers work to the simulator's thread this way.
  std::thread server([&] {
    for (uint32_t i = 1; i <= 50; ++i) add(&OneShot, i, 1000);
  });
  // Joined before counting, so that all 50 registrations are complete and no other thread touches
  // the list.
  server.join();
  EXPECT_EQ(sim().callbacks().Count(kCallbackPeriodic), 50u);
  // One tick short of the period, so nothing may have run yet; the next tick runs all 50 at once.
  sim().RunTicks(static_cast<int>(sim().periodic_ticks()) - 1);
  EXPECT_EQ(g_data_calls, 0u);
  sim().RunTicks(1);
  EXPECT_EQ(g_data_calls, 50u);
  // The numbers 1 to 50 add up to 1275 and the second words to 50000, so the sum also shows that
  // each pair arrived once and intact.
  EXPECT_EQ(g_data_sum, 50u * 51u / 2u + 50u * 1000u);
  EXPECT_EQ(sim().callbacks().Count(kCallbackPeriodic), 0u);
  // Another full period adds no calls, which shows that the callbacks really removed themselves.
  sim().RunTicks(static_cast<int>(sim().periodic_ticks()));
  EXPECT_EQ(g_data_calls, 50u);
}

}  // namespace
}  // namespace rgw::fs9::testing

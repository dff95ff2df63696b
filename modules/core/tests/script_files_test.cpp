// NeskCore's script container services in the stand-in simulator: `CheckScriptFile`,
// `LoadScriptEntry` and `PatchScriptBlock` on real files in the simulator folder, with the
// core's error boxes read from inside their modal loops, and bounded random damage to a valid
// file.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "core_fixture.h"
#include "script_file_builder.h"

using namespace rgw::fs9;
using coretest::CoreSim;
using coretest::DialogWatcher;
using coretest::SeenDialog;
using namespace scripttest;
using neskcore::ScriptEntry;
using neskcore::ScriptFileHeader;

namespace {

// The first three texts are prefixes that the full path of the file follows; the out-of-memory
// text stands alone. The tests compare whole strings, so the leading line breaks count too.
constexpr char kNotOpened[] = "\n\n\n\n\nCould not open the file:\n\n";
constexpr char kBadFormat[] = "\n\n\n\n\nInvalid or not supported format in the file:\n\n";
constexpr char kNotFound[] = "\n\n\n\n\nCould not find the requested script in file:\n";
constexpr char kOutOfMemory[] = "\n\n\nOut of memory.";

// Neighbouring bytes differ by 7 modulo 256, and no value repeats within 256 bytes, so data copied
// from a shifted offset fails the comparison. Seed 100 gives 100, 107, 114 and so on.
std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> data(size);
  for (size_t k = 0; k < size; ++k) data[k] = static_cast<uint8_t>(seed + k * 7);
  return data;
}

// The smallest file with a chain to follow: entry 0 has no relocations, entry 1 has two. The
// offsets count as data, so entry 1 holds 24 + 2 x 4 = 32 bytes.
ScriptFileSpec TwoEntries() {
  ScriptFileSpec spec;
  spec.entries = {{Pattern(40, 1), {}}, {Pattern(24, 100), {0, 8}}};
  return spec;
}

// gtest builds a new fixture, and with it a new CoreSim, for each test. The Scripts folder has to
// exist before a test writes its first file there.
class ScriptFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(core.folder().MakeFolders("Scripts"));
    ASSERT_TRUE(core.Start());
  }
  std::string Folder() { return core.folder().path() + "\\Scripts"; }
  std::string PathOf(const std::string& name) { return Folder() + "\\" + name; }
  // A failed ASSERT leaves only this helper; the calling test runs on.
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(WriteBytes(PathOf(name), bytes));
  }
  const neskcore::CoreServiceTable& s() { return core.services(); }
  // A block from LoadScriptEntry belongs to the caller and goes back through the simulator's own
  // free function, looked up in the host services linkage, not through this program's heap.
  void Free(void* block) {
    LinkageEntry<host::FreeFn>(core.sim().SimModuleLinkage(kHostServicesModule),
                               host::kFree)(block);
  }
  // The message texts of the boxes shown while `call` runs.
  template <class F>
  std::vector<std::string> Boxes(F call) {
    // The watcher has to exist before the call: a modal box holds the call up until something
    // answers it, here with OK.
    DialogWatcher watcher([](const SeenDialog&) { return IDOK; });
    call();
    std::vector<std::string> texts;
    for (const SeenDialog& d : watcher.seen) {
      EXPECT_EQ(d.caption, "Neskora Core FS Interface - Error");
      EXPECT_TRUE(d.centred);
      texts.push_back(d.text);
    }
    return texts;
  }
  CoreSim core;
};

}  // namespace

TEST_F(ScriptFiles, CheckScriptFileAcceptsOrNamesTheFault) {
  // Of the flags, 1 asks for an error box and 2 for the exact version. Without 2 an older version
  // such as 0x10000 passes and only one above the limit, 0x20001, is refused.
  struct Case {
    const char* what;
    std::string signature;
    uint32_t type, version, flags;
    int32_t result;
    const char* message;  // null: no box
  } cases[] = {
      {"valid", "NeskoraS", 1, 0x20000, 1, 1, nullptr},
      {"older version", "NeskoraS", 1, 0x10000, 1, 1, nullptr},
      {"older, exact asked", "NeskoraS", 1, 0x10000, 3, 0, kBadFormat},
      {"wrong signature", "NeskoraX", 1, 0x20000, 1, 0, kBadFormat},
      {"wrong type", "NeskoraS", 2, 0x20000, 1, 0, kBadFormat},
      {"version above", "NeskoraS", 1, 0x20001, 1, 0, kBadFormat},
      {"wrong type, quiet", "NeskoraS", 2, 0x20000, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    ScriptFileSpec spec = TwoEntries();
    spec.signature = c.signature;
    spec.type = c.type;
    spec.version = c.version;
    Write("case.scr", BuildScriptFile(spec).bytes);
    ScriptFileHeader header = {};
    // Neither 0 nor 1, so a result that was never stored matches no case.
    int32_t result = -1;
    const auto boxes = Boxes([&] {
      result = s().CheckScriptFile("case.scr", Folder().c_str(), &header, sizeof header, 1, 0x20000,
                                   c.flags);
    });
    EXPECT_EQ(result, c.result) << c.what;
    if (c.message) {
      ASSERT_EQ(boxes.size(), 1u) << c.what;
      // Folder() has no trailing backslash, so this text also shows that the service puts one
      // between folder and name.
      EXPECT_EQ(boxes[0], c.message + PathOf("case.scr")) << c.what;
    } else {
      EXPECT_TRUE(boxes.empty()) << c.what;
    }
  }
}

TEST_F(ScriptFiles, CheckScriptFileOpensOrHandsBackTheFile) {
  Write("two.scr", BuildScriptFile(TwoEntries()).bytes);
  ScriptFileHeader header = {};
  // A folder ending in a backslash gets none added; flag 4 hands back the open file.
  const std::string folder = Folder() + "\\";
  // The result is the file handle itself in 32 bits, so 0 still means failure.
  const int32_t handle =
      s().CheckScriptFile("two.scr", folder.c_str(), &header, sizeof header, 1, 0x20000, 4);
  ASSERT_NE(handle, 0);
  EXPECT_EQ(header.entryCount, 2u);
  LARGE_INTEGER size;
  // Only a live file handle has a size to give. The caller owns the handle and must close it.
  EXPECT_TRUE(GetFileSizeEx(reinterpret_cast<HANDLE>(handle), &size));
  EXPECT_TRUE(CloseHandle(reinterpret_cast<HANDLE>(handle)));

  const auto boxes = Boxes([&] {
    EXPECT_EQ(s().CheckScriptFile("none.scr", Folder().c_str(), &header, 96, 1, 0x20000, 1), 0);
  });
  EXPECT_EQ(boxes, std::vector<std::string>{kNotOpened + PathOf("none.scr")});
  // A path that does not fit is not cut short (it could name another file).
  const std::string longName(300, 'a');
  EXPECT_EQ(s().CheckScriptFile(longName.c_str(), nullptr, &header, 96, 1, 0x20000, 0), 0);
}

TEST_F(ScriptFiles, LoadScriptEntryFollowsTheChain) {
  BuiltScriptFile file = BuildScriptFile(TwoEntries());
  Write("two.scr", file.bytes);
  for (int32_t index = 0; index < 2; ++index) {
    ScriptEntry entry = {};
    uint8_t* block = static_cast<uint8_t*>(
        s().LoadScriptEntry("two.scr", Folder().c_str(), index, 16, &entry, 1));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::memcmp(&entry, &file.Entry(index), sizeof entry), 0);
    // An entry's data starts 64 bytes after the entry's own offset in the file.
    EXPECT_EQ(std::memcmp(block, file.bytes.data() + file.entryOffsets[index] + 64, entry.dataSize),
              0);
    // The extra is not counted in dataSize: entry 0 with its 40 bytes gives a block of 56.
    for (int k = 0; k < 16; ++k) EXPECT_EQ(block[entry.dataSize + k], 0);  // the extra, zeroed
    Free(block);
  }
  // Index 2 is the first one past the chain. The last argument decides whether the refusal shows a
  // box.
  ScriptEntry entry = {};
  auto boxes = Boxes([&] {
    EXPECT_EQ(s().LoadScriptEntry("two.scr", Folder().c_str(), 2, 0, &entry, 1), nullptr);
  });
  EXPECT_EQ(boxes, std::vector<std::string>{kNotFound + PathOf("two.scr")});
  boxes = Boxes([&] {
    EXPECT_EQ(s().LoadScriptEntry("two.scr", Folder().c_str(), 2, 0, &entry, 0), nullptr);
  });
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ScriptFiles, LoadScriptEntryRefusesWhatDoesNotLieInTheFile) {
  // An older version passes a plain check but not the loader's exact one, which always reports.
  ScriptFileSpec older = TwoEntries();
  older.version = 0x10000;
  Write("old.scr", BuildScriptFile(older).bytes);
  ScriptEntry entry = {};
  auto boxes = Boxes([&] {
    EXPECT_EQ(s().LoadScriptEntry("old.scr", Folder().c_str(), 0, 0, &entry, 0), nullptr);
  });
  EXPECT_EQ(boxes, std::vector<std::string>{kBadFormat + PathOf("old.scr")});

  // Each index is chosen so that the load has to pass the damaged field: a broken `next` in entry
  // 0 matters only on the way to entry 1. Several values would look harmless in 32-bit sums:
  // 0x40000001 relocations of 4 bytes wrap to 4 bytes, and a list at 0xFFFFFFFC with 8 bytes ends
  // at 4. With a count of 9 but two entries in the chain, index 5 is a bad format, not a script
  // that was not found.
  struct Case {
    const char* what;
    void (*damage)(BuiltScriptFile&);
    int32_t index, extra;
    const char* message;
  } cases[] = {
      {"chain past the end", [](BuiltScriptFile& f) { f.Entry(0).next = 0x7FFFFFF0; }, 1, 0,
       kBadFormat},
      {"first entry past the end", [](BuiltScriptFile& f) { f.Header().firstEntry = 5000; }, 0, 0,
       kBadFormat},
      {"data past the end", [](BuiltScriptFile& f) { f.Entry(1).dataSize = 0xFFFFFFF0; }, 1, 0,
       kBadFormat},
      {"relocations outside the data",
       [](BuiltScriptFile& f) { f.Entry(1).relocationCount = 0x40000001; }, 1, 0, kBadFormat},
      {"relocation list offset outside",
       [](BuiltScriptFile& f) { f.Entry(1).relocationList = 0xFFFFFFFC; }, 1, 0, kBadFormat},
      {"entry count lies", [](BuiltScriptFile& f) { f.Header().entryCount = 9; }, 5, 0, kBadFormat},
      {"negative extra", [](BuiltScriptFile&) {}, 0, -64, kOutOfMemory},
      {"negative index", [](BuiltScriptFile&) {}, -1, 0, kNotFound},
  };
  for (const Case& c : cases) {
    BuiltScriptFile file = BuildScriptFile(TwoEntries());
    c.damage(file);
    Write("bad.scr", file.bytes);
    // A non-null start value, so that the null below must come from the service.
    void* block = reinterpret_cast<void*>(1);
    boxes = Boxes([&] {
      block = s().LoadScriptEntry("bad.scr", Folder().c_str(), c.index, c.extra, &entry, 1);
    });
    EXPECT_EQ(block, nullptr) << c.what;
    // This compares addresses, not text. It works because the table stores the array kOutOfMemory
    // itself.
    const std::string expected =
        c.message == kOutOfMemory ? std::string(kOutOfMemory) : c.message + PathOf("bad.scr");
    EXPECT_EQ(boxes, std::vector<std::string>{expected}) << c.what;
  }
}

TEST_F(ScriptFiles, PatchScriptBlockWritesWholeWordsInsideTheBlock) {
  ScriptFileSpec spec;
  // 64 bytes of script, then the six relocation offsets: 88 bytes of data. Places 0, 8 and 56
  // take the value in their bytes 4 to 7; 84 lies in the block but its bytes 4 to 7 would not;
  // 88 and 1000 lie outside.
  spec.entries = {{std::vector<uint8_t>(64, 0xEE), {0, 8, 56, 84, 88, 1000}}};
  Write("patch.scr", BuildScriptFile(spec).bytes);
  ScriptEntry entry = {};
  uint8_t* block =
      static_cast<uint8_t*>(s().LoadScriptEntry("patch.scr", Folder().c_str(), 0, 0, &entry, 1));
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(entry.dataSize, 88u);
  const std::vector<uint8_t> before(block, block + 88);
  // A null block or a value of 0 gives 0 and patches nothing. With no relocations the value itself
  // comes back, otherwise the number of places patched.
  EXPECT_EQ(s().PatchScriptBlock(nullptr, &entry, 0, 5, 0), 0);
  EXPECT_EQ(s().PatchScriptBlock(block, &entry, 0, 0, 0), 0);
  ScriptEntry none = entry;
  none.relocationCount = 0;
  EXPECT_EQ(s().PatchScriptBlock(block, &none, 0, 0x1234, 0), 0x1234);
  ScriptEntry listOutside = entry;
  // The six offsets take 24 bytes, and 0xFFFFFFF0 + 24 wraps to 8 in 32 bits, which would seem to
  // lie inside the block.
  listOutside.relocationList = 0xFFFFFFF0;
  EXPECT_EQ(s().PatchScriptBlock(block, &listOutside, 0, 0x1234, 0), 0);
  EXPECT_EQ(std::vector<uint8_t>(block, block + 88), before);

  // Three of the six places fit. The value lands low byte first in bytes 4 to 7, 12 to 15 and 60
  // to 63; the offsets from byte 64 on stay as they were.
  EXPECT_EQ(s().PatchScriptBlock(block, &entry, 0, 0xA1B2C3D4, 0), 3);
  std::vector<uint8_t> expected = before;
  for (uint32_t place : {0u, 8u, 56u})
    std::memcpy(expected.data() + place + 4, "\xD4\xC3\xB2\xA1", 4);
  EXPECT_EQ(std::vector<uint8_t>(block, block + 88), expected);
  Free(block);
}

// Random damage to a valid file: every load gives a block whose data lies in the file, or a
// refusal with one of the loader's messages; nothing crashes.
TEST_F(ScriptFiles, RandomDamageGivesDataOrARefusal) {
  ScriptFileSpec spec = TwoEntries();
  // Place 60 takes its value in bytes 64 to 67, past the script bytes but still inside the 76
  // bytes of data.
  spec.entries.push_back({Pattern(64, 50), {4, 12, 60}});
  const BuiltScriptFile valid = BuildScriptFile(spec);
  // The fixed seed gives the same damage on every run, so a failing round can be repeated.
  std::mt19937 random(61219);
  // One watcher serves all rounds and its list keeps growing, hence the box counts taken before
  // each load.
  DialogWatcher watcher([](const SeenDialog&) { return IDOK; });
  int loaded = 0, refused = 0;
  for (int round = 0; round < 150; ++round) {
    std::vector<uint8_t> bytes = valid.bytes;
    const int mutations = 1 + static_cast<int>(random() % 3);
    for (int m = 0; m < mutations; ++m) {
      const uint32_t at = random() % bytes.size();
      if (random() % 4 == 0)
        bytes.resize(at);  // truncated
      else if (!bytes.empty())
        bytes[at] = static_cast<uint8_t>(random());
      // A cut at 0 empties the file, and the next mutation would then divide by a size of 0.
      if (bytes.empty()) break;
    }
    Write("fuzz.scr", bytes);
    for (int32_t index = 0; index < 3; ++index) {
      ScriptEntry entry = {};
      const size_t boxesBefore = watcher.seen.size();
      uint8_t* block = static_cast<uint8_t*>(
          s().LoadScriptEntry("fuzz.scr", Folder().c_str(), index, 8, &entry, 1));
      if (block) {
        ++loaded;
        EXPECT_LE(entry.dataSize, bytes.size());
        EXPECT_EQ(watcher.seen.size(), boxesBefore);
        // The relocations may be damaged as well, so the count is not checked; the patch only has
        // to stay inside the block.
        s().PatchScriptBlock(block, &entry, 0, 0x55AA55AA, 0);
        Free(block);
      } else {
        ++refused;
        // Exactly one box for each refusal. It has to be an ASSERT, since back() needs a box in
        // the list.
        ASSERT_EQ(watcher.seen.size(), boxesBefore + 1);
        const std::string& text = watcher.seen.back().text;
        EXPECT_TRUE(text.rfind(kBadFormat, 0) == 0 || text.rfind(kNotFound, 0) == 0 ||
                    text == kOutOfMemory)
            << text;
      }
    }
  }
  // Both outcomes must occur among the 450 loads, or the checks of one branch would never have
  // run.
  EXPECT_GT(loaded, 0);
  EXPECT_GT(refused, 0);
}

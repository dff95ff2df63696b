// Bounded, seeded fuzzing of the geometry readers: cut and mutated data files and random
// profile lines must never crash, and what is read must stay consistent.
#include <windows.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "geometry/aircraft_data_file.h"
#include "message_recorder.h"
#include "temp_folder.h"

namespace rgw {
namespace {

using test::TempFolder;
using test::WriteFileBytes;

TEST(GeometryFuzz, CutAndMutatedDataFiles) {
  const std::string bytes =
      test::ReadFileBytes(std::string(RGW_TESTDATA) + "/geometry/RGWUSERDATA.DAT");
  ASSERT_GT(bytes.size(), 100u);
  TempFolder t;
  std::vector<cISData> original;
  ASSERT_TRUE(WriteFileBytes(t / "full.DAT", bytes));
  ASSERT_TRUE(ReadAircraftDataFile(t / "full.DAT", original, false).complete);

  std::mt19937 rng(1506);
  std::uniform_int_distribution<std::size_t> at(0, bytes.size() - 1);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 300; ++round) {
    std::string data = bytes;
    const bool cut = round % 2 == 0;
    if (cut) data.resize(at(rng));
    else
      for (int i = 0; i < 3; ++i) data[at(rng)] = static_cast<char>(byte(rng));
    ASSERT_TRUE(WriteFileBytes(t / "d.DAT", data));
    std::vector<cISData> records;
    DataFileRead r = ReadAircraftDataFile(t / "d.DAT", records, false);
    ASSERT_LE(records.size(), 3u);
    EXPECT_EQ(r.records, records.size());
    if (cut) {  // a cut file gives a prefix of the records, each one whole
      for (std::size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(records[i].WriteFile(), original[i].WriteFile()) << data.size();
    }
    // Whatever was read writes back and reads again the same.
    std::string text;
    for (const cISData& rec : records) text += rec.WriteFile();
    ASSERT_TRUE(WriteFileBytes(t / "again.DAT", text));
    std::vector<cISData> again;
    EXPECT_TRUE(ReadAircraftDataFile(t / "again.DAT", again, false).complete);
    ASSERT_EQ(again.size(), records.size());
    for (std::size_t i = 0; i < again.size(); ++i) EXPECT_EQ(again[i].WriteFile(), records[i].WriteFile());
  }
}

TEST(GeometryFuzz, RandomProfileLines) {
  static const char* kKeys[] = {"Type=", "Door1=", "door2=", "DOOR3=", "Door4=", "Front=",
                                "Rear=", "NoseGear=", "ID=", "P07=", "[Geom]", "junk"};
  static const char kValueChars[] = "0123456789-+.,eE \t";
  std::mt19937 rng(2015);
  std::uniform_int_distribution<std::size_t> key(0, std::size(kKeys) - 1);
  std::uniform_int_distribution<std::size_t> ch(0, sizeof kValueChars - 2);
  std::uniform_int_distribution<int> len(0, 24);
  TempFolder root;
  CreateDirectoryA((root / "A").c_str(), nullptr);
  for (int round = 0; round < 300; ++round) {
    std::string text = "Type=B738\r\n";
    for (int i = 0; i < 8; ++i) {
      text += kKeys[key(rng)];
      for (int n = len(rng); n > 0; --n) text += kValueChars[ch(rng)];
      text += "\r\n";
    }
    ASSERT_TRUE(WriteFileBytes(root / "A\\choreo.cfg", text));
    test::MessageRecorder sink;
    cISData d;
    ProfileRead r = d.ReadProfile("A", root.path(), sink);
    // A random last Type= line may leave no type; only an unreadable value is told to the user.
    EXPECT_TRUE(r == ProfileRead::Read || r == ProfileRead::BadValue || r == ProfileRead::NoType) << text;
    EXPECT_EQ(sink.messages.size(), r == ProfileRead::BadValue ? 1u : 0u) << text;
    if (r != ProfileRead::Read) continue;
    // What was read writes out and reads back to the same points (to the 7 digits that a
    // single is written with).
    d.filen = "A";
    ASSERT_TRUE(d.WriteCfg(root.path(), sink));
    cISData back;
    ASSERT_EQ(back.ReadProfile("A", root.path(), sink), ProfileRead::Read);
    for (const cPara& p : d.Para) {
      const cPara* q = back.Find(p.Name);
      // An absent nose gear is written as no line, and a missing line keeps the nose gear's
      // state in the reading record (here a fresh one, so present): no round trip for it.
      if (p.Name != "NW" || p.act) {
        EXPECT_EQ(q->act, p.act) << p.Name << "\n" << text;
      }
      if (!p.act) continue;
      if (p.Name == "NW") {
        EXPECT_NEAR(q->Wert[kY], p.Wert[kY], std::fabs(p.Wert[kY]) * 1e-6) << text;
      } else {
        for (int i = 0; i < 3; ++i)
          EXPECT_NEAR(q->Wert[i], p.Wert[i], std::fabs(p.Wert[i]) * 1e-6) << p.Name << "\n" << text;
      }
    }
  }
}

}  // namespace
}  // namespace rgw

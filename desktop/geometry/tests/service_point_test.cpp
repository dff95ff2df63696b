// cPara and the record's points: defaults, the editor's checks, profile lines, the preview
// image and the packed copy.
#include "geometry/service_point.h"

#include <gtest/gtest.h>

#include <cstring>

#include "geometry/aircraft_record.h"
#include "link/door_geometry.h"

namespace rgw {
namespace {

// The tests follow a point through each form it takes: values set by SetValue, the text that
// ReadCfg and WriteCfg exchange with the profile, the preview image filled by SetBuffer and the
// 16-bit words appended by SetBuffer1. Points come either from a fresh cISData or from Init with a
// name, which supplies the defaults the expected values build on. The numbered messages made here
// let a test tell from the returned text which entry of the list SetValue picked.
std::vector<std::string> NumberedMessages() {
  std::vector<std::string> list;
  for (int i = 1; i <= 12; ++i) list.push_back("message #" + std::to_string(i));
  return list;
}

TEST(ServicePoint, RecordStartsWithTheDefaults) {
  cISData d;
  struct Row { const char* name; bool act; float x, y, z, a; } rows[] = {
      {"NW", true, 0, 10, 0, 0},      {"D1", true, -4, 15, 2.5f, 5},  {"D2", false, -4, 10, 2.5f, 0},
      {"D3", false, -4, -5, 2.5f, 0}, {"D4", true, -4, -10, 2.5f, -5}, {"C1", true, 4, 8, 1.9f, 0},
      {"C2", true, 4, -8, 1.9f, 0}};
  // Fatal on a mismatch, because the loop below indexes Para and rows by the same seven positions;
  // the order of the points is checked along with their values.
  ASSERT_EQ(d.Para.size(), 7u);
  for (std::size_t i = 0; i < 7; ++i) {
    const cPara& p = d.Para[i];
    EXPECT_EQ(p.Name, rows[i].name);
    EXPECT_EQ(p.act, rows[i].act) << p.Name;
    EXPECT_EQ(p.Wert, (std::array<float, 4>{rows[i].x, rows[i].y, rows[i].z, rows[i].a})) << p.Name;
  }
  EXPECT_EQ(d.Typename, "");
  cPara unknown;
  // Init does not take over a name it does not know, so the point stays nameless.
  unknown.Init("XX");
  EXPECT_EQ(unknown.Name, "");
}

TEST(ServicePoint, SetDataCopiesByName) {
  cISData from;
  from.Typename = "MD11";
  // D3 is absent and NW present by default; both are turned round here, so a SetData that copied
  // nothing would be noticed.
  from.Find("D3")->SetValue(true, -2, -7, 3, 0, {});
  from.Find("NW")->SetValue(false, 0, 4, 0, 0, {});
  cISData to;
  to.SetData(from);
  EXPECT_EQ(to.Typename, "MD11");
  for (const cPara& p : to.Para) {
    EXPECT_EQ(p.act, from.Find(p.Name)->act) << p.Name;
    EXPECT_EQ(p.Wert, from.Find(p.Name)->Wert) << p.Name;
  }
  cPara lone;  // a point whose name the record lacks stays as it is
  lone.Name = "XX";
  lone.SetData(from);
  EXPECT_FALSE(lone.act);
}

TEST(ServicePoint, SetValueRefusesPointsOnTheWrongSide) {
  // The last column is the 1-based entry of the message list, 0 meaning accepted. The row D1 with
  // 1, -1, 2, -1 breaks the rules for x, y and the angle at once and must give entry 2, so x is
  // reported first. An angle of 0 passes for both D1 and D4, and inactive points pass with any of
  // the values tried here.
  struct Case { const char* name; bool active; float x, y, z, w; int entry; } cases[] = {
      {"D1", true, -4, 0, 2, 5, 4},     {"C1", true, 0, 8, 2, 0, 3},    {"D4", true, -4, -10, 2, 3, 11},
      {"D2", true, 0, 5, 2, 0, 2},      {"D1", true, 1, -1, 2, -1, 2},  {"C2", true, -1, -8, 2, 0, 3},
      {"D3", true, -4, 0, 2, 0, 5},     {"C2", true, 4, 8, 2, 0, 5},    {"NW", true, 0, -1, 0, 0, 4},
      {"D1", true, -4, 15, 2, -1, 10},  {"D4", true, -4, -10, 2, 0, 0}, {"D1", true, -4, 15, 2, 0, 0},
      {"C1", true, 4, 8, 1.9f, 0, 0},   {"NW", true, 0, 12, 0, 0, 0},   {"D2", false, 5, -5, 1, 9, 0},
      {"C1", false, -1, -1, -1, -1, 0}};
  const std::vector<std::string> errtext = NumberedMessages();
  for (const Case& c : cases) {
    cPara p;
    p.Init(c.name);
    // Kept to show that a refused call changes neither act nor the values.
    const cPara before = p;
    std::string r = p.SetValue(c.active, c.x, c.y, c.z, c.w, errtext);
    if (c.entry == 0) {
      EXPECT_EQ(r, "") << c.name;
      EXPECT_EQ(p.act, c.active);
      EXPECT_EQ(p.Wert, (std::array<float, 4>{c.x, c.y, c.z, c.w})) << c.name;
    } else {
      EXPECT_EQ(r, "message #" + std::to_string(c.entry)) << c.name << " " << c.x << "," << c.y;
      EXPECT_EQ(p.act, before.act);
      EXPECT_EQ(p.Wert, before.Wert);
    }
  }
  cPara p;
  p.Init("D1");
  // With an empty message list the text falls back to the entry's number, so callers can go on
  // taking "" as success.
  EXPECT_EQ(p.SetValue(true, 1, 1, 1, 1, {}), "message 2");  // a refusal is never ""
}

TEST(ServicePoint, ReadsProfileValues) {
  struct Case { const char* name; const char* text; bool ok, act; std::array<float, 4> wert; } cases[] = {
      {"D2", "1, 2", true, true, {1, 2, 2.5f, 0}},  // z and the angle keep theirs
      {"D1", "-1.5,11.2,3.1,5,5", true, true, {-1.5f, 11.2f, 3.1f, 5}},
      {"D2", "1, 2, 3, 7", true, true, {1, 2, 3, 7}},  // the saved integer lands in the angle
      {"D2", "0, 0, 0, 7", true, false, {0, 0, 0, 7}},  // saved as absent: stays absent
      {"D3", "0,0,0.5", true, true, {0, 0, 0.5f, 0}},
      {"C1", "", true, false, {4, 8, 1.9f, 0}},
      {"NW", "12.5", true, true, {0, 12.5f, 0, 0}},
      {"NW", "0, 3", true, false, {0, 0, 0, 0}},
      {"D1", "1e39, 2", false, true, {-4, 15, 2.5f, 5}},
      {"NW", "-1e40", false, true, {0, 10, 0, 0}}};
  // Presence follows from the resulting values: "0, 0, 0, 7" stays absent because the fourth value
  // does not count, while 0.5 in z alone is enough. An empty text makes C1 absent but keeps its
  // coordinates. For the nose gear the first number is y and further ones are ignored.
  for (const Case& c : cases) {
    cPara p;
    p.Init(c.name);
    EXPECT_EQ(p.ReadCfg(c.text), c.ok) << c.name << "=" << c.text;
    if (c.ok) {
      EXPECT_EQ(p.act, c.act) << c.name << "=" << c.text;
    }
    // Checked after failures too: "1e39, 2" must leave the defaults whole, without storing the
    // valid 2.
    EXPECT_EQ(p.Wert, c.wert) << c.name << "=" << c.text;
  }
}

TEST(ServicePoint, WritesProfileLines) {
  cISData d;
  struct Case { const char* name; const char* line; } cases[] = {
      {"NW", "Nosegear= 10"},         {"D1", "Door1=-4, 15, 2.5, 5"}, {"D2", ""},
      {"D3", ""},                     {"D4", "Door4=-4,-10, 2.5,-5"}, {"C1", "Front= 4, 8, 1.9"},
      {"C2", "Rear= 4,-8, 1.9"}};
  for (const Case& c : cases) EXPECT_EQ(d.Find(c.name)->WriteCfg(), c.line) << c.name;
  cPara p;
  p.Init("D2");
  // Shows the short number form: -0.5 loses its leading zero and becomes "-.5", and a zero z is
  // still written. D2's line ends after z, without the angle.
  p.SetValue(true, -0.5f, 11.2f, 0, 0, {});
  EXPECT_EQ(p.WriteCfg(), "Door2=-.5, 11.2, 0");
}

TEST(ServicePoint, SetBufferWritesTheDefaultPreviewImage) {
  // Little-endian bytes of the default record's DoorGeometry, worked out independently.
  const char* hex =
      "0000000079000000000080c000007041000020400000a040000080c000002041"
      "00002040000080c00000a0c000002040000080c0000020c1000020400000a0c0"
      "00008040000000413333f33f00008040000000c13333f33f00002041";
  std::uint8_t expected[kDoorGeometrySize];
  // Two hex digits make one byte, so byte 4 comes from digits 8 and 9, "79".
  for (std::size_t i = 0; i < kDoorGeometrySize; ++i)
    expected[i] = static_cast<std::uint8_t>(std::stoi(std::string(hex + 2 * i, 2), nullptr, 16));

  cISData d;
  std::uint8_t image[kDoorGeometrySize] = {};
  // Each point fills only its own part of the shared image, so the comparison needs all seven
  // calls.
  for (const cPara& p : d.Para) p.SetBuffer(image);
  EXPECT_EQ(std::memcmp(image, expected, kDoorGeometrySize), 0);

  DoorGeometry view;
  std::memcpy(&view, image, sizeof view);
  // 0x79 is binary 1111001; the two clear bits, 1 and 2, belong to the absent points.
  EXPECT_EQ(view.mask, 0x79);  // D2 and D3 absent, their values written all the same
  EXPECT_EQ(view.door2[1], 10.0f);
  EXPECT_EQ(view.noseGear, 10.0f);
  cPara odd;  // a point without a name touches nothing
  std::uint8_t untouched[kDoorGeometrySize] = {};
  odd.SetBuffer(untouched);
  for (std::uint8_t b : untouched) EXPECT_EQ(b, 0);
}

TEST(ServicePoint, SetBuffer1PacksHundredths) {
  cISData d;
  std::uint8_t buffer[24] = {};
  // Starts past 0 to show that the call appends at the offset and moves it on. Each point takes
  // five 16-bit words, the presence flag and four values, so two points lead from 2 to 22.
  std::size_t offset = 2;
  ASSERT_TRUE(d.Find("D1")->SetBuffer1(buffer, sizeof buffer, offset));
  ASSERT_TRUE(d.Find("C1")->SetBuffer1(buffer, sizeof buffer, offset));
  EXPECT_EQ(offset, 22u);
  std::int16_t words[10];
  std::memcpy(words, buffer + 2, sizeof words);
  // 1.9 as a single is 1.8999999..., so its hundredths round down to 189.
  const std::int16_t expected[10] = {1, -400, 1500, 250, 500, 1, 400, 800, 189, 0};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(words[i], expected[i]) << i;
  EXPECT_FALSE(d.Find("C2")->SetBuffer1(buffer, sizeof buffer, offset));  // 2 bytes left
  // A refused call leaves the offset where it was, so the caller's position stays valid.
  EXPECT_EQ(offset, 22u);
  cPara far;
  far.Init("D1");
  // Inactive, because SetValue would refuse y = 0 for an active D1. The range check in SetBuffer1
  // applies to absent points as well.
  far.SetValue(false, -400, 0, 0, 0, {});
  std::size_t at = 0;
  EXPECT_FALSE(far.SetBuffer1(buffer, sizeof buffer, at));  // -40000 does not fit 16 bits
  EXPECT_EQ(at, 0u);
}

}  // namespace
}  // namespace rgw

// Seeded random add-on compatibility files, read and run over a small add-on folder: the
// reader and the entry parsers never fail hard, and every operation ends in one of its codes.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "addon_fixture.h"
#include "manager/addon_entries.h"

namespace rgw::manager::test {
namespace {

// Pieces that random lines are made of. No "\" among them: every path stays in its folder.
const char* kKeys[] = {"NAME=", "SOURCE=", "SEARCH=", "search9=", "DEFAULT=", "ADD=", "ADDX=",
                       "COPYDEST=", "REMOVE=", "REPLACE=", "DISABLE=", "INFO=", "MODIFY=",
                       "MODIFYX=", "SODE=", "SIMOBJ=", "VARIATION=", "", " ", "=", "BOGUS="};
// Values and separators at the edges of the parsers: doubled and lone separators, a hex prefix
// without digits, numbers beyond 16 and 32 bits, a byte outside ASCII, and .BGL in both cases.
const char* kBits[] = {"A", "B", "X.BMP", ".BGL", ".bgl", ";", ";;", ",", ", ", "!", "|", "&H",
                       "&HFFFF", "-1", "0", "2", "40000", "TRUE", "false", "#", " ", "=", "\t",
                       "\xE9", "99999999999"};

// Builds 0 to 11 lines of one key and 0 to 6 pieces, about a quarter of them ending in a bare line
// feed. Taking rng() modulo a count keeps the text the same for a given seed, which the library's
// distributions would not promise across implementations.
std::string RandomFile(std::mt19937& rng) {
  std::string text;
  const int lines = static_cast<int>(rng() % 12);
  for (int l = 0; l < lines; ++l) {
    text += kKeys[rng() % std::size(kKeys)];
    const int bits = static_cast<int>(rng() % 7);
    for (int b = 0; b < bits; ++b) text += kBits[rng() % std::size(kBits)];
    text += (rng() % 4 == 0) ? "\n" : "\r\n";
  }
  // The test for empty text comes first because the modulo would otherwise divide by zero. The new
  // length is always shorter than the old, so the last line may break off inside a key or a
  // number.
  if (!text.empty() && rng() % 3 == 0) text.resize(rng() % text.size());  // cut anywhere
  return text;
}

TEST(AddonFuzz, RandomFilesReadAndRunWithinTheirCodes) {
  // The codes CheckAddon and DeaktivateAddon may return here; a new code must be added, or the
  // rounds that meet it fail.
  const std::set<int> activation = {0, -1, -2, -3, -4, -5, -7, -8, -9, -10};
  std::mt19937 rng(20261219);
  for (int round = 0; round < 150; ++round) {
    SCOPED_TRACE(round);
    AddonFixture f(round % 2 ? kFSTypeFSX : kFSTypeFS2004);
    f.AddArea("Addons\\Sample");
    f.Put("Addons\\Sample\\SCENERY\\A.BGL", "abcdef");
    f.Put("Addons\\Sample\\SCENERY\\B.BGL", std::string(1, '\x02'));
    f.Put("Addons\\Sample\\TEXTURE\\X.BMP", "x");
    f.Put("Tarvolen\\RGW\\AIRPORT\\A\\A.BGL", "product");
    // The marker makes the add-on found whatever the random SEARCH lines say, so the operations
    // really run in the FS2004 rounds. The FSX rounds depend on their terms.
    if (round % 2 == 0) f.Put("Addons\\Sample\\SCENERY\\RGWA_FUZZ.TXT", "");  // found
    const std::string file = RandomFile(rng);
    f.Put("Tarvolen\\RGW\\AIRPORT\\RGWA_FUZZ.CFG", file);
    cAddonCFG cfg(f.Context());
    cfg.ReadCfGFile("RGWA_FUZZ");
    const int on = cfg.CheckAddon("RGWA_FUZZ", true, round % 3 == 0);
    EXPECT_TRUE(activation.count(on)) << on << " for\n" << file;
    // The second run works on files the first has already changed and on its backups.
    const int again = cfg.CheckAddon("RGWA_FUZZ", true, true);
    EXPECT_TRUE(activation.count(again)) << again;
    const int off = cfg.DeaktivateAddon();
    EXPECT_TRUE(activation.count(off)) << off;
    for (const std::string& v : cfg.Variations) EXPECT_FALSE(v.empty());
  }
}

TEST(AddonFuzz, FieldNumbersStayInTheirRange) {
  std::mt19937 rng(7);
  const char alphabet[] = "0123456789ABCDEFabcdef&Hh-+ x";
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    const int n = static_cast<int>(rng() % 12);
    // The size of the array includes the closing zero, which must not be drawn.
    for (int i = 0; i < n; ++i) text += alphabet[rng() % (sizeof alphabet - 1)];
    const std::optional<std::int64_t> v = ParseFieldNumber(text, INT16_MIN, INT16_MAX, 16);
    if (v) {
      EXPECT_GE(*v, INT16_MIN) << text;
      EXPECT_LE(*v, INT16_MAX) << text;
    }
  }
  struct Case {
    std::string text;
    // Hex is read as a 16-bit pattern, so &HFFFF is 65535 - 65536 = -1 and &H8000 is -32768, while
    // &H10000 needs a 17th bit and is refused. Decimal numbers must fit the range as they stand:
    // 32768 is refused. Blanks at the ends are allowed, a sign after &H is not.
    std::optional<std::int64_t> value;
  } cases[] = {
      {"12", 12},          {" -7 ", -7},          {"&H10", 16},     {"&hff", 255},
      {"&HFFFF", -1},      {"&H8000", -32768},    {"32767", 32767}, {"32768", std::nullopt},
      {"&H10000", std::nullopt}, {"-32769", std::nullopt}, {"1x", std::nullopt},
      {"", std::nullopt},  {"&H", std::nullopt},  {"&H-1", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseFieldNumber(c.text, INT16_MIN, INT16_MAX, 16), c.value) << c.text;
}

}  // namespace
}  // namespace rgw::manager::test

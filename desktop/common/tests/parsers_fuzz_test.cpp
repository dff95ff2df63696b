// Bounded, seeded fuzzing of the text parsers: random and truncated input must never crash
// and must keep each parser's promises.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "common/cfg_value.h"
#include "common/numbers.h"
#include "common/text_helpers.h"
#include "common/xml_passes.h"

namespace rgw {
namespace {

// Drives the parsers with random texts and checks rules that hold for any input, since no exact
// result is known beforehand. RandomText draws from characters that matter to numbers, fields and
// markup, and WithoutBlanks reduces lines to what the XML passes must preserve. Fixed seeds make a
// failing round repeatable.
std::string RandomText(std::mt19937& rng, std::size_t maxLength) {
  static const char kAlphabet[] = "<>/?!-=,. \t0123456789eE+-abcXYZ\"#\r\n\xe4";
  std::uniform_int_distribution<std::size_t> length(0, maxLength);
  // The bounds are inclusive and sizeof counts the closing NUL, so the last real character is at
  // sizeof - 2.
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
  std::string s(length(rng), ' ');
  for (char& c : s) c = kAlphabet[pick(rng)];
  return s;
}

// Joins the lines as well, so text split over more lines compares equal to its source.
std::string WithoutBlanks(const LineList& lines) {
  std::string all;
  for (const std::string& l : lines)
    for (char c : l)
      if (c != ' ' && c != '\t') all += c;
  return all;
}

TEST(ParsersFuzz, NumbersAndFields) {
  std::mt19937 rng(1405);
  for (int round = 0; round < 3000; ++round) {
    std::string text = RandomText(rng, 40);
    bool overflow = false;
    double v = ReadLeadingNumber(text, &overflow);
    EXPECT_FALSE(std::isnan(v)) << text;
    if (overflow) {
      EXPECT_EQ(v, 0);
    }
    bool error = false;
    // The field number runs from 1 to 4 with the round.
    double f = GetCfgValue(text, 1 + round % 4, error);
    if (error) {
      EXPECT_EQ(f, 0) << text;
    }
  }
  std::uniform_real_distribution<double> any(-1e6, 1e6);
  for (int round = 0; round < 2000; ++round) {
    // The power of ten runs from -20 to 19, so values stay below about 1e25 and also fit a float.
    double v = any(rng) * std::pow(10.0, round % 40 - 20);
    // Rounding to fifteen digits shifts a value by at most 5 parts in 1e15, and to seven digits by
    // 5 in 1e7; both tolerances lie just above that.
    EXPECT_NEAR(ReadLeadingNumber(StrForm(v)), v, std::fabs(v) * 1e-14) << StrForm(v);
    float s = static_cast<float>(v);
    EXPECT_NEAR(ReadLeadingNumber(StrForm(s)), s, std::fabs(s) * 1e-6) << StrForm(s);
  }
}

TEST(ParsersFuzz, XmlPassesKeepEveryCharacter) {
  std::mt19937 rng(2105);
  for (int round = 0; round < 500; ++round) {
    LineList input;
    std::uniform_int_distribution<int> lines(0, 12);
    for (int i = lines(rng); i > 0; --i) input.push_back(RandomText(rng, 30));
    LineList split, indented;
    ASSERT_TRUE(SplitXmlTags(input, split));
    EXPECT_EQ(WithoutBlanks(split), WithoutBlanks(input));  // only split and trimmed
    ASSERT_TRUE(IndentXmlLines(input, indented));
    EXPECT_EQ(indented.size(), input.size());
  }
}

TEST(ParsersFuzz, TextAfterTheDocumentCannotLeaveItsComment) {
  std::mt19937 rng(1914);
  for (int round = 0; round < 500; ++round) {
    // The closing tag comes first, so each random line counts as text after the document.
    LineList input{"</SimBase.Document>"};
    for (int i = 0; i < 6; ++i) input.push_back(RandomText(rng, 30));
    LineList out;
    ASSERT_TRUE(IndentXmlLines(input, out));
    ASSERT_EQ(out.size(), input.size());
    for (std::size_t i = 1; i < input.size(); ++i) {
      std::string cleaned = input[i];
      for (char& c : cleaned)
        if (c == '\t') c = ' ';
      cleaned = Trim(cleaned);
      // Blank lines and those that already start a comment, declaration or processing instruction
      // are left out of the check.
      if (cleaned.empty() || StartsWith(cleaned, "<!") || StartsWith(cleaned, "<?")) continue;
      const std::string& l = out[i];
      // Seven is the length of the empty comment <!---->; without this minimum, <!--> would pass
      // with its two marks overlapping.
      ASSERT_TRUE(StartsWith(l, "<!--") && l.size() >= 7 && l.substr(l.size() - 3) == "-->") << l;
      std::string inner = l.substr(4, l.size() - 7);
      EXPECT_EQ(inner.find("--"), std::string::npos) << l;
      // A dash at the end would run into the closing mark and form "--" there.
      EXPECT_TRUE(inner.empty() || inner.back() != '-') << l;
    }
  }
}

}  // namespace
}  // namespace rgw

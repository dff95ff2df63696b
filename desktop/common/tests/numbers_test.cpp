// The number reader and writer under the C, German and English locales: the texts must be
// the same in each.
#include "common/numbers.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>

namespace rgw {
namespace {

// Runs each number test once per locale, with the same expected texts, so a reader or writer that
// followed the local decimal sign would fail. The fixture switches both the C run-time locale and
// the thread's Windows locale before a test and puts them back afterwards. The tests then cover
// reading, writing and the round trip between the two.
struct LocaleCase {
  const char* crt;  // the C run-time's locale name
  LCID lcid;        // the thread's Windows locale
  const char* twoAndAHalf;  // how printf writes 2.5 there: proof that the locale took effect
};

class AnyLocale : public ::testing::TestWithParam<LocaleCase> {
 protected:
  void SetUp() override {
    // Saved before any assertion can leave SetUp, because TearDown runs even after a failure here
    // and restores this value.
    old_ = GetThreadLocale();
    ASSERT_NE(std::setlocale(LC_ALL, GetParam().crt), nullptr) << GetParam().crt;
    SetThreadLocale(GetParam().lcid);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f", 2.5);
    ASSERT_STREQ(buf, GetParam().twoAndAHalf);
  }
  void TearDown() override {
    // setlocale acts on the whole process, so a locale left behind would reach the tests that
    // follow.
    std::setlocale(LC_ALL, "C");
    SetThreadLocale(old_);
  }
  LCID old_ = 0;
};

TEST_P(AnyLocale, ReaderTakesThePointAndSkipsBlanks) {
  // Blanks, tabs and line breaks are skipped even inside a number, so "1 2 . 5" is 12.5. Reading
  // stops at the first character that does not fit: "12,5" gives 12 under the German locale too,
  // and "7E+" gives 7 because the exponent has no digits.
  struct Case { const char* text; double value; } cases[] = {
      {"52.5", 52.5},        {" -4", -4},           {"+3", 3},
      {".5", 0.5},           {"-.25", -0.25},       {"1.5E3", 1500},
      {"2e-2", 0.02},        {"1E+2x", 100},        {"7E", 7},
      {"7E+", 7},            {"12,5", 12},          {"1 2 . 5", 12.5},
      {"\t- 3\n4", -34},     {"abc", 0},            {"", 0},
      {"-", 0},              {".", 0},              {"3.0.1", 3},
      {"1e-400", 0},         {"0012.50", 12.5},     {"11.2, 3", 11.2}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ReadLeadingNumber(c.text), c.value) << c.text;

  bool overflow = false;
  EXPECT_EQ(ReadLeadingNumber("1e400", &overflow), 0);
  EXPECT_TRUE(overflow);
  overflow = false;
  // 400 nines are near 1e400, beyond the largest double of about 1.8e308, and give 0 with the flag
  // set. The tiny number below, 1e-404, also gives 0 but is no overflow.
  EXPECT_EQ(ReadLeadingNumber(std::string(400, '9'), &overflow), 0);
  EXPECT_TRUE(overflow);
  overflow = false;
  EXPECT_EQ(ReadLeadingNumber("0.000" + std::string(400, '0') + "1", &overflow), 0);
  EXPECT_FALSE(overflow);
}

TEST_P(AnyLocale, WriterGivesTheFileForm) {
  // A blank takes the place of the plus sign, and the zero before the point is dropped. Fifteen
  // significant digits are kept, which turns 0.1 + 0.2 into .3; 1e14 still fits in fifteen digits,
  // while 1e15 needs an exponent.
  struct Case { double value; const char* text; } doubles[] = {
      {52.5, " 52.5"},   {-4, "-4"},        {0, " 0"},          {-0.0, " 0"},
      {0.5, " .5"},      {-0.25, "-.25"},   {15, " 15"},        {2.5, " 2.5"},
      {0.0001, " .0001"}, {0.00001, " 1E-05"}, {1.5e-7, " 1.5E-07"},
      {1e14, " 100000000000000"}, {1e15, " 1E+15"}, {-1.25e20, "-1.25E+20"},
      {0.1 + 0.2, " .3"}, {1.0 / 3, " .333333333333333"}, {123456789.123456789, " 123456789.123457"},
      {9.9999999999999999, " 10"}, {std::nan(""), " 0"}};
  for (const Case& c : doubles) EXPECT_EQ(StrForm(c.value), c.text) << c.value;

  // Singles keep seven digits, so 1234567 is written out and 1e7, with eight, takes the exponent
  // form.
  struct SingleCase { float value; const char* text; } singles[] = {
      {11.2f, " 11.2"}, {-4.0f, "-4"},  {2.5f, " 2.5"},  {0.1f, " .1"},
      {1.9f, " 1.9"},   {1234567.0f, " 1234567"}, {1e7f, " 1E+07"}, {-0.333333343f, "-.3333333"}};
  for (const SingleCase& c : singles) EXPECT_EQ(StrForm(c.value), c.text) << c.value;

  EXPECT_EQ(NumberText(-0.5), "-.5");
  EXPECT_EQ(NumberText(0.44), ".44");
  EXPECT_EQ(NumberText(2.5f), "2.5");
}

TEST_P(AnyLocale, WrittenNumbersReadBack) {
  for (double v : {52.5, -4.0, 0.5, 1.5e-7, 1e15, -123.456, 6.02214076e23})
    EXPECT_DOUBLE_EQ(ReadLeadingNumber(StrForm(v)), v);
  // The cast matters: .1 read as a double differs from 0.1f until it is narrowed to a float.
  for (float v : {11.2f, 1.9f, 8.0f, -2.5f, 0.1f})
    EXPECT_EQ(static_cast<float>(ReadLeadingNumber(StrForm(v))), v);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, AnyLocale,
    ::testing::Values(LocaleCase{"C", MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT), "2.5"},
                      LocaleCase{"German_Germany.1252", MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), SORT_DEFAULT), "2,5"},
                      LocaleCase{"English_United States.1252", MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT), "2.5"}));

}  // namespace
}  // namespace rgw

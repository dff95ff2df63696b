// Message texts with their inserts, as pure text work: the one "%s" insert of NeskCore's
// message box and the numbered inserts of the text sink's messages. Texts come from modules,
// packages and sceneries: none is ever a format.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

#include "core/message_format.h"

using namespace rgw::coreui;

namespace {

std::string First(const char* text, const char* insert, size_t size = 1024) {
  std::string out(size, '\xEE');
  const size_t n = InsertFirstText(text, insert, out.data(), size);
  EXPECT_EQ(out.find('\0'), n);
  return out.substr(0, n);
}

struct Formatted {
  bool ok;
  std::string text;
};
Formatted Numbered(const char* text, std::initializer_list<uint32_t> inserts, size_t size = 512) {
  std::string out(size, '\xEE');
  const bool ok = FormatInserts(text, inserts.begin(), inserts.size(), out.data(), size);
  return {ok, out.substr(0, out.find('\0'))};
}

uint32_t W(const char* text) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(text)); }

}  // namespace

TEST(MessageFormat, TheInsertReplacesTheFirstPercentSOnly) {
  struct Case {
    const char* text;
    const char* insert;
    const char* shown;
  } cases[] = {
      {"No insert here", "X", "No insert here"},
      {"Load %s now", "X", "Load X now"},
      {"A %s B %s", "X", "A X B %s"},
      {"Fuel %s at 50% done", "X", "Fuel X at 50% done"},
      {"%d and %s", "X", "%d and X"},
      {"%n%s", "X", "%nX"},
      {"% d %s", "X", "% d X"},
      {"100%", "X", "100%"},
      {"ends with %", "X", "ends with %"},
      {"%%", "X", "%%"},
      {"%% %s", "X", "%% X"},
      {"%2 and %s", "X", "%2 and X"},
      {"%s", "%s %d %n", "%s %d %n"},  // the insert is shown as it stands too
      {"Load %s now", nullptr, "Load %s now"},
      {"", "X", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(First(c.text, c.insert), c.shown) << c.text;
}

TEST(MessageFormat, TheFirstInsertIsBoundedAndNeedsReadableText) {
  const std::string t255(255, 't'), t256(256, 't');
  EXPECT_EQ(First(t255.c_str(), "X"), t255);
  EXPECT_EQ(First((t256 + "%s").c_str(), "X"), t256 + "X");
  EXPECT_EQ(First("<%s>", "abcdef", 5), "<abc");  // cut to size - 1
  EXPECT_EQ(First("<%s>", "abc", 1), "");
  // An insert that is no text in readable memory leaves the text as it stands.
  EXPECT_EQ(First("Load %s now", reinterpret_cast<const char*>(0x10)), "Load %s now");
  char* page = static_cast<char*>(VirtualAlloc(nullptr, 4096, MEM_COMMIT, PAGE_READWRITE));
  ASSERT_NE(page, nullptr);
  memset(page, 'x', 4096);  // no NUL before the end of the page
  EXPECT_EQ(First("Load %s now", page + 4000), "Load %s now");
  VirtualFree(page, 0, MEM_RELEASE);
}

TEST(MessageFormat, NumberedInsertsTakeOnlyWhatWasGiven) {
  struct Case {
    const char* text;
    bool ok;
    const char* shown;
  } cases[] = {
      {"plain", true, "plain"},
      {"A %1 B", true, "A one B"},
      {"A %1 B %1", true, "A one B one"},
      {"%2!d! and %2!08X! and %2!-4d!|", true, "42 and 0000002A and 42  |"},
      {"%1!-6s!|%1!.2s!|%2!5.3d!|%2!c!|%2!#x!|%2!+d!|%2!o!|%2!hd!|%2!ld!", true,
       "one   |on|  042|*|0x2a|+42|52|42|42"},
      {"%3 missing", true, "%3 missing"},
      {"%2!d! given, %9 not", true, "42 given, %9 not"},
      {"%3!08X! not given", true, "%3!08X! not given"},
      {"%10 has no insert", true, "%10 has no insert"},
      {"%s %d %x", true, "s d x"},  // a "%" before any other character gives that character
      {"% d", true, " d"},
      {"%%", true, "%"},
      {"%. %! %t|%r|", true, ". ! \t|\r|"},
      {"a%nb", true, "a\r\nb"},
      {"a\nb\r\nc\rd", true, "a\r\nb\r\nc\r\nd"},
      {"shown%0 not shown", true, "shown"},
      {"%1z", true, "onez"},
      {"100%", false, ""},
      {"%", false, ""},
      {"%1!", false, ""},
      {"%1!s", false, ""},
      // Formats that would read more than the insert, or write, are shown as they stand.
      {"%2!*d!|%2!n!|%2!S!|%2!p!|%2!I64d!|%2!e!|%2!!", true,
       "%2!*d!|%2!n!|%2!S!|%2!p!|%2!I64d!|%2!e!|%2!!"},
      // A number given where the text asks for a text: no text there, shown as it stands.
      {"%2!s! and %2", true, "%2!s! and %2"},
  };
  for (const auto& c : cases) {
    const Formatted f = Numbered(c.text, {W("one"), 42});
    EXPECT_EQ(f.ok, c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(f.text, c.shown) << c.text;
    }
  }
  // Nothing given: every insert is shown as it stands.
  EXPECT_EQ(Numbered("%1 %2!d! %9", {}).text, "%1 %2!d! %9");
  // A null text insert is no text.
  EXPECT_EQ(Numbered("<%1>", {0}).text, "<%1>");
}

TEST(MessageFormat, NumberedInsertsAreBounded) {
  const std::string longInsert(3000, 'z');
  EXPECT_EQ(Numbered("T %1", {W(longInsert.c_str())}).text, "T " + std::string(509, 'z'));
  EXPECT_EQ(Numbered("%1!1000000000d!", {7}, 16).text, std::string(15, ' '));
  EXPECT_EQ(Numbered("abcdef", {}, 4).text, "abc");
  const std::string t256(256, 'q');
  EXPECT_EQ(Numbered(t256.c_str(), {}).text, t256);
}

namespace {
size_t Copied(uint32_t (&words)[kMaxInserts], ...) {
  va_list list;
  va_start(list, words);
  const size_t n = CopyInsertWords(list, words);
  va_end(list);
  return n;
}
}  // namespace

TEST(MessageFormat, AVariableListGivesTheWordsThatFollow) {
  uint32_t words[kMaxInserts] = {};
  EXPECT_EQ(Copied(words, 11u, 22u, 33u), kMaxInserts);
  EXPECT_EQ(words[0], 11u);
  EXPECT_EQ(words[1], 22u);
  EXPECT_EQ(words[2], 33u);
}

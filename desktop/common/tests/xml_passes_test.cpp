// The XML line passes on an add-on launch list fixture and on the edge cases of each pass.
#include "common/xml_passes.h"

#include <gtest/gtest.h>

namespace rgw {
namespace {

using L = LineList;

// The indent pass takes the split lines as its input, because it follows the nesting line by line
// and needs opening and closing tags on separate lines.
TEST(XmlPasses, SplitThenIndentALaunchList) {
  L raw;
  ASSERT_TRUE(ReadLinesFromFile(raw, RGW_TESTDATA "/xml/DLL.XML"));
  L split;
  ASSERT_TRUE(SplitXmlTags(raw, split));
  // When a ">" is not followed directly by "<", the split runs on to the next ">". This keeps an
  // element together with its text and closing tag, and it also holds the comment after the three
  // blanks on the line of the closing Launch.Addon tag.
  const L expectedSplit = {
      R"(<?xml version="1.0" encoding="Windows-1252"?>)",
      R"(<SimBase.Document Type="Launch" version="1,0">)",
      "<Descr>Launch</Descr>",
      "<Filename>dll.xml</Filename>",
      "<Disabled>False</Disabled>",
      "<Launch.ManualLoad>False</Launch.ManualLoad>",
      "<Launch.Addon>",
      "<Name>Object Placement Tool</Name>",
      "<Disabled>False</Disabled>",
      R"(<Path>..\Object Placement Tool.dll</Path>)",
      "</Launch.Addon>   <!-- the loader of the product -->",  // no "<" right after ">"
      "<Launch.Addon>",
      "<Name>NeskCoreX</Name>",
      "<Disabled>False</Disabled>",
      R"(<Path>Tarvolen\RGW\NeskCoreX.dll</Path>)",
      "</Launch.Addon>",
      "</SimBase.Document>",
      "left over -- by an installer-",
      "<!-- kept as it is -->"};
  EXPECT_EQ(split, expectedSplit);

  L indented;
  ASSERT_TRUE(IndentXmlLines(split, indented));
  // A line that holds a closing tag or a self-closing one does not raise the depth, so the Name
  // and Path lines stay level. A line that starts with a closing tag lowers the depth before it is
  // written and so lines up with its opening tag.
  const L expectedIndent = {
      R"(<?xml version="1.0" encoding="Windows-1252"?>)",
      R"(<SimBase.Document Type="Launch" version="1,0">)",
      "\t<Descr>Launch</Descr>",
      "\t<Filename>dll.xml</Filename>",
      "\t<Disabled>False</Disabled>",
      "\t<Launch.ManualLoad>False</Launch.ManualLoad>",
      "\t<Launch.Addon>",
      "\t\t<Name>Object Placement Tool</Name>",
      "\t\t<Disabled>False</Disabled>",
      "\t\t<Path>..\\Object Placement Tool.dll</Path>",
      "\t</Launch.Addon>   <!-- the loader of the product -->",
      "\t<Launch.Addon>",
      "\t\t<Name>NeskCoreX</Name>",
      "\t\t<Disabled>False</Disabled>",
      "\t\t<Path>Tarvolen\\RGW\\NeskCoreX.dll</Path>",
      "\t</Launch.Addon>",
      "</SimBase.Document>",
      "<!--left over - - by an installer- -->",
      "<!-- kept as it is -->"};
  EXPECT_EQ(indented, expectedIndent);
}

// A UTF-8 byte-order mark before the first line: both passes give the lines they give
// without it, the mark in front of the first output line.
TEST(XmlPasses, AByteOrderMarkIsPartOfNoLine) {
  const std::string mark = "\xEF\xBB\xBF";
  L raw;
  ASSERT_TRUE(ReadLinesFromFile(raw, RGW_TESTDATA "/xml/DLL.XML"));
  // In the second case the blanks can be trimmed and the declaration recognised only once the mark
  // is off. In the last two the first output line is empty, so the mark ends up alone on it.
  const struct Case { const char* name; L in; } cases[] = {
      {"the launch list", raw},
      {"a mark and blanks before the declaration", {"  <?xml version=\"1.0\"?><a><b>x</b>", "</a>"}},
      {"a leading empty line", {"", "<a>", "</a>"}},
      {"the mark alone", {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    L marked = c.in;
    // Needs at least one line in every case, which is why the smallest one is a single empty line
    // and not an empty list.
    marked[0] = mark + marked[0];
    L split, splitMarked, indented, indentedMarked;
    ASSERT_TRUE(SplitXmlTags(c.in, split));
    ASSERT_TRUE(SplitXmlTags(marked, splitMarked));
    ASSERT_FALSE(split.empty());
    L expected = split;
    expected[0] = mark + expected[0];
    EXPECT_EQ(splitMarked, expected);
    ASSERT_TRUE(IndentXmlLines(split, indented));
    // Runs on the marked split result, so the mark has to survive both passes in a row.
    ASSERT_TRUE(IndentXmlLines(splitMarked, indentedMarked));
    expected = indented;
    expected[0] = mark + expected[0];
    EXPECT_EQ(indentedMarked, expected);
  }
  // Only the first line's mark is one: a mark further down is text of its line.
  L out;
  // The tab goes in front of this mark, since only input[0] is checked for one.
  ASSERT_TRUE(IndentXmlLines({"<a>", mark + "<b/>", "</a>"}, out));
  EXPECT_EQ(out, (L{"<a>", "\t" + mark + "<b/>", "</a>"}));
}

TEST(SplitXmlTags, EdgeCases) {
  // In the nested case the first ">" is followed by "<", so the opening tag is cut off alone; the
  // next is followed by "x", so the cut comes after the closing tag of b. A tag without ">" is
  // written as it stands, and the next line continues it.
  struct Case { const char* name; L in, out; } cases[] = {
      {"nested one line", {"<a><b>x</b></a>"}, {"<a>", "<b>x</b>", "</a>"}},
      {"tag over two lines", {"<Launch.Addon Name=\"x\"", "  Kind=\"y\">", "<c/>"},
       {"<Launch.Addon Name=\"x\"", "Kind=\"y\">", "<c/>"}},
      {"declaration over two lines", {"<?xml version=\"1.0\"", "?><r/>"},
       {"<?xml version=\"1.0\"", "?>", "<r/>"}},
      {"leading empty lines kept, later dropped", {"", "\t", "<a>", "", "</a>"}, {"", "", "<a>", "</a>"}},
      {"text without closing tag", {"<a>text"}, {"<a>text"}},
      {"empty input", {}, {}}};
  for (const Case& c : cases) {
    L out;
    EXPECT_TRUE(SplitXmlTags(c.in, out)) << c.name;
    EXPECT_EQ(out, c.out) << c.name;
  }
}

TEST(IndentXmlLines, EdgeCases) {
  L out;
  // The second closing tag arrives at depth 0 and must not push the depth below it. The empty line
  // still gets the tab of its depth.
  ASSERT_TRUE(IndentXmlLines({"<a>", "<b/>", "", "<c>", "</c>", "</a>", "</a>"}, out));
  EXPECT_EQ(out, (L{"<a>", "\t<b/>", "\t", "\t<c>", "\t</c>", "</a>", "</a>"}));
  // The pass appends to its output, so the earlier lines have to go first.
  out.clear();
  // The end tag is matched without regard to case. The stray text is wrapped whole, and its "-->"
  // becomes "- ->" so that the comment stays open up to the added end.
  ASSERT_TRUE(IndentXmlLines({"</simbase.document>", "x --> <evil/>", "<?pi?>"}, out));
  EXPECT_EQ(out, (L{"</simbase.document>", "<!--x - -> <evil/>-->", "<?pi?>"}));
}

TEST(CommentSafe, LeavesNoWayOutOfTheComment) {
  // Three hyphens need two insertions, "- --" and then "- - -", and a last blank because the text
  // still ends in a hyphen.
  struct Case { const char* in; const char* out; } cases[] = {
      {"plain", "plain"}, {"a--b", "a- -b"}, {"---", "- - - "}, {"end-", "end- "}, {"-->", "- ->"}, {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(CommentSafe(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace rgw

// The XML line passes. They work on text only and know no more of XML than tags, comments
// and declarations.
#include "common/xml_passes.h"

#include <algorithm>

#include "common/text_encoding.h"
#include "common/text_helpers.h"

namespace rgw {
namespace {

// Tabs to blanks, then blanks trimmed at both ends.
std::string Clean(std::string s) {
  // Trim removes only blanks by default, so tabs must be turned first; tabs inside the line become
  // blanks as well.
  std::replace(s.begin(), s.end(), '\t', ' ');
  return Trim(s);
}

// A UTF-8 byte-order mark in front of the first line belongs to no line: the passes work on
// the line without it and put it back in front of their first output line.
std::string TakeMark(const LineList& input, std::string* first) {
  if (input.empty() || !HasUtf8Mark(input[0])) return "";
  *first = input[0].substr(kUtf8Mark.size());
  return std::string(kUtf8Mark);
}

void PutMark(const std::string& mark, LineList& output, std::size_t firstOutput) {
  if (mark.empty()) return;
  if (output.size() == firstOutput) output.push_back("");
  output[firstOutput].insert(0, mark);
}

}  // namespace

std::string CommentSafe(std::string text) {
  // Each blank splits one pair, and the search starts again until none is left: "---" becomes "-
  // --", then "- - -".
  for (std::size_t p; (p = text.find("--")) != std::string::npos;) text.insert(p + 1, " ");
  // A last "-" would join the "-->" that the caller adds.
  if (!text.empty() && text.back() == '-') text += ' ';
  return text;
}

bool IndentXmlLines(const LineList& input, LineList& output) {
  try {
    std::string first;
    const std::string mark = TakeMark(input, &first);
    const std::size_t firstOutput = output.size();
    int depth = 0;
    bool afterEnd = false;
    for (std::size_t i = 0; i < input.size(); ++i) {
      std::string line = Clean(i == 0 && !mark.empty() ? first : input[i]);
      bool opens = false;
      if (!line.empty()) {
        const bool special = StartsWith(line, "<!") || StartsWith(line, "<?");
        if (afterEnd && !special) line = "<!--" + CommentSafe(line) + "-->";
        if (StartsWith(UpperCase(line), "</SIMBASE.DOCUMENT>")) afterEnd = true;
        if (depth > 0 && StartsWith(line, "</"))
          --depth;
        else if (!StartsWith(line, "<!") && !StartsWith(line, "<?"))
          opens = line.find("/>") == std::string::npos && line.find("</") == std::string::npos;
      }
      output.push_back(std::string(static_cast<std::size_t>(depth), '\t') + line);
      if (opens) ++depth;
    }
    PutMark(mark, output, firstOutput);
    return true;
  } catch (...) {
    return false;
  }
}

bool SplitXmlTags(const LineList& input, LineList& output) {
  try {
    enum class Mode { Start, Between, Declaration, Comment, Tag };
    std::string first;
    const std::string mark = TakeMark(input, &first);
    const std::size_t firstOutput = output.size();
    const std::size_t count = input.size();
    std::size_t i = 1;  // 1-based line number of current
    std::string current = count > 0 ? Clean(mark.empty() ? input[0] : first) : "";
    Mode mode = Mode::Start;
    // Appends current up to and including position end, and keeps the trimmed rest.
    auto takeUpTo = [&](std::size_t end) {
      output.push_back(current.substr(0, end + 1));
      current = Trim(current.substr(end + 1));
      mode = Mode::Between;
    };
    auto takeAll = [&] {
      output.push_back(current);
      current.clear();
    };
    while (i <= count) {
      if (!current.empty()) {
        if (mode == Mode::Start || mode == Mode::Between)
          mode = StartsWith(current, "<?")     ? Mode::Declaration
                 : StartsWith(current, "<!--") ? Mode::Comment
                                               : Mode::Tag;
        if (mode == Mode::Declaration || mode == Mode::Comment) {
          const char* end = mode == Mode::Declaration ? "?>" : "-->";
          std::size_t p = current.find(end);
          if (p == std::string::npos)
            takeAll();
          else
            takeUpTo(p + std::char_traits<char>::length(end) - 1);
        } else {
          std::size_t g = current.find('>');
          if (g == std::string::npos) {
            takeAll();
          } else if (g == current.size() - 1) {
            takeAll();
            mode = Mode::Between;
          } else if (current[g + 1] == '<') {
            takeUpTo(g);
          } else {
            std::size_t g2 = current.find('>', g + 1);
            if (g2 != std::string::npos)
              takeUpTo(g2);
            else
              takeAll();
          }
        }
      }
      if (current.empty()) {
        if (mode == Mode::Start) output.push_back("");
        ++i;
        if (i <= count) current = Clean(input[i - 1]);
      }
    }
    PutMark(mark, output, firstOutput);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace rgw

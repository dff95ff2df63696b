// The line reader: lines end at CR LF or a lone CR, and an LF inside a line splits it again.
#include "common/text_lines.h"

#include <memory>

namespace rgw {
namespace {

void AppendSplitAtLf(LineList& list, const std::string& line) {
  std::size_t start = 0;
  for (;;) {
    std::size_t lf = line.find('\n', start);
    if (lf == std::string::npos) break;
    list.push_back(line.substr(start, lf - start));
    start = lf + 1;
  }
  list.push_back(line.substr(start));
}

// Takes the characters of a text one by one and appends its lines to the list.
class LineSplitter {
 public:
  explicit LineSplitter(LineList& list) : list_(list) {}
  void Put(char c) {
    if (afterCr_) {
      afterCr_ = false;
      if (c == '\n') return;  // the LF of a CR LF
    }
    if (c == '\r') {
      AppendSplitAtLf(list_, line_);
      line_.clear();
      pending_ = false;
      afterCr_ = true;
      return;
    }
    line_ += c;
    pending_ = true;
  }
  // The end of the text: what is left after the last CR is a line of its own.
  void Finish() {
    if (pending_) AppendSplitAtLf(list_, line_);
    line_.clear();
    pending_ = false;
  }

 private:
  LineList& list_;
  std::string line_;
  bool pending_ = false;  // characters (or a line end) seen since the last line was appended
  bool afterCr_ = false;
};

}  // namespace

bool ReadLines(LineList& list, std::FILE* file) {
  if (file == nullptr) return false;
  LineSplitter lines(list);
  char buffer[65536];
  for (;;) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, file);
    for (std::size_t i = 0; i < n; ++i) lines.Put(buffer[i]);
    if (n == sizeof buffer) continue;
    if (std::ferror(file)) return false;  // the line being read is not appended
    lines.Finish();
    return true;
  }
}

void SplitTextLines(LineList& list, const std::string& text) {
  LineSplitter lines(list);
  for (char c : text) lines.Put(c);
  lines.Finish();
}

bool ReadLinesFromFile(LineList& list, const std::string& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!f) return false;
  return ReadLines(list, f.get());
}

}  // namespace rgw

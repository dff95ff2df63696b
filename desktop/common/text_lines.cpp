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

}  // namespace

bool ReadLines(LineList& list, std::FILE* file) {
  if (file == nullptr) return false;
  std::string line;
  bool pending = false;  // characters (or a line end) seen since the last line was appended
  for (;;) {
    int c = std::fgetc(file);
    if (c == EOF) {
      if (std::ferror(file)) return false;
      if (pending) AppendSplitAtLf(list, line);
      return true;
    }
    if (c == '\r') {
      int next = std::fgetc(file);
      if (next != '\n' && next != EOF) std::ungetc(next, file);
      if (next == EOF && std::ferror(file)) return false;
      AppendSplitAtLf(list, line);
      line.clear();
      pending = false;
      continue;
    }
    line += static_cast<char>(c);
    pending = true;
  }
}

bool ReadLinesFromFile(LineList& list, const std::string& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!f) return false;
  return ReadLines(list, f.get());
}

}  // namespace rgw

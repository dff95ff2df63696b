// Whole text files read into a list of lines, whichever line ends they use.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace rgw {

using LineList = std::vector<std::string>;

// Appends the lines of an open file (opened in binary mode) to the list. A line ends at CR LF,
// at a lone CR or at a lone LF; a file that ends with CR LF or CR gives no empty last entry,
// one that ends with a lone LF does. True when the end of the file was reached; false on a
// read error (the lines read so far stay in the list).
bool ReadLines(LineList& list, std::FILE* file);

// Appends the lines of a text held in memory, by the same rules as ReadLines.
void SplitTextLines(LineList& list, const std::string& text);

// Opens the file and reads it with ReadLines; false when it cannot be opened.
bool ReadLinesFromFile(LineList& list, const std::string& path);

}  // namespace rgw

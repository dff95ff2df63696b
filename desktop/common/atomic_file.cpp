// Leftovers of earlier runs removed, the target's attributes checked, then a temporary file
// written, flushed and given the target's attributes, and MoveFileEx over the old file.
#include "common/atomic_file.h"

#include <cctype>

#include "common/handles.h"

namespace rgw {
namespace {

constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
constexpr ULONGLONG kFileTimeTicksPerSecond = 10'000'000;

// The temporary file is made in this folder, so that the final move is a rename within one volume.
// A bare file name gives ".", the current folder.
std::string FolderOf(const std::string& path) {
  std::size_t cut = path.rfind('\\');
  return cut == std::string::npos ? "." : path.substr(0, cut);
}

// The names GetTempFileName makes with our prefix and a number it picks: "rgw" followed by
// one to four hexadecimal digits and ".tmp", in any case.
bool IsOurTempName(const std::string& name) {
  // 3 letters, 1 to 4 digits and 4 characters of extension make 8 to 11. The lower bound also
  // keeps the offsets counted from the end below in range.
  if (name.size() < 8 || name.size() > 11) return false;
  auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
  std::string n;
  for (char c : name) n += lower(c);
  if (n.compare(0, 3, "rgw") != 0 || n.compare(n.size() - 4, 4, ".tmp") != 0) return false;
  for (std::size_t i = 3; i < n.size() - 4; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(n[i]))) return false;
  return true;
}

// Joins the two halves into one count of 100-nanosecond units, which can be added and compared
// directly.
ULONGLONG Ticks(const FILETIME& t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

}  // namespace

int RemoveLeftoverTempFiles(const std::string& folder) {
  FILETIME nowTime;
  GetSystemTimeAsFileTime(&nowTime);
  const ULONGLONG now = Ticks(nowTime);
  int removed = 0;
  WIN32_FIND_DATAA data;
  FindHandle find(FindFirstFileA((folder + "\\rgw*.tmp").c_str(), &data));
  if (!find) return 0;
  do {
    if (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
    // The search pattern is wider than our names: "rgw_notes.tmp" matches it and must be kept.
    if (!IsOurTempName(data.cFileName)) continue;
    const ULONGLONG written = Ticks(data.ftLastWriteTime);
    // The age is added to the file's time, not subtracted from the current one: the values are
    // unsigned, and a file time in the future would wrap around to a huge age. 60 seconds are
    // 600,000,000 ticks.
    if (written + kLeftoverAgeSeconds * kFileTimeTicksPerSecond > now) continue;
    // A file that cannot be deleted is left uncounted and does not stop the sweep.
    if (DeleteFileA((folder + "\\" + data.cFileName).c_str())) ++removed;
  } while (FindNextFileA(find.get(), &data));
  return removed;
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes, WriteFailure& failure) {
  auto fail = [&](DWORD code, WriteStep step) {
    failure = {code, step};
    return false;
  };
  const std::string folder = FolderOf(path);
  RemoveLeftoverTempFiles(folder);

  // Opening the file for writing would refuse a read-only file or a folder; so does the replace.
  const DWORD old = GetFileAttributesA(path.c_str());
  const bool exists = old != INVALID_FILE_ATTRIBUTES;
  if (exists && (old & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
    return fail(ERROR_ACCESS_DENIED, WriteStep::Open);

  char temp[MAX_PATH + 16];
  // With 0 as the number, the call picks an unused name and creates the file at once. From here
  // on, each failure path has to delete it.
  if (!GetTempFileNameA(folder.c_str(), "rgw", 0, temp)) return fail(GetLastError(), WriteStep::Open);
  {
    // The handle lives in this block only, so the file is closed before its attributes are set and
    // it is moved. No sharing is allowed while it is being written.
    FileHandle file(CreateFileA(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
      DWORD code = GetLastError();
      DeleteFileA(temp);
      return fail(code, WriteStep::Open);
    }
    DWORD written = 0;
    // The flush puts the content on disk before the name changes over. Content of 4 GiB or more
    // also fails here: its size is cut to 32 bits for the call, and the count written then differs
    // from the full size.
    if (!WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size() || !FlushFileBuffers(file.get())) {
      // The error code is read first, because closing and deleting may change it. The file is open
      // without delete sharing, so it must be closed before it can be deleted.
      DWORD code = GetLastError();
      file.reset();
      DeleteFileA(temp);
      return fail(code ? code : ERROR_WRITE_FAULT, WriteStep::Write);
    }
  }
  // The new file comes into place with the old one's attributes.
  if (exists) {
    // Other attributes of the old file, such as compressed, are not carried over. When none of the
    // three is set, the attribute must be given as NORMAL, not 0.
    const DWORD keep = old & kKeptAttributes;
    if (!SetFileAttributesA(temp, keep ? keep : FILE_ATTRIBUTE_NORMAL)) {
      DWORD code = GetLastError();
      DeleteFileA(temp);
      return fail(code, WriteStep::Write);
    }
  }
  // This is the only step that touches the old file. A failure is reported as Open because the new
  // content is already complete and it is the target that could not be taken.
  if (!MoveFileExA(temp, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DWORD code = GetLastError();
    SetFileAttributesA(temp, FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(temp);
    return fail(code, WriteStep::Open);
  }
  return true;
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes, DWORD* error) {
  WriteFailure failure;
  if (WriteFileAtomically(path, bytes, failure)) return true;
  if (error) *error = failure.code;
  return false;
}

std::string ErrorDescription(DWORD code) {
  char* text = nullptr;
  // The system allocates the buffer and stores its address in text, hence the cast and the
  // LocalFree below. Inserts are ignored because no arguments are passed for them.
  DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                               FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string s = n && text ? std::string(text, n) : std::string();
  if (text) LocalFree(text);
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

}  // namespace rgw

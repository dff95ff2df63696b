// Temporary file, flush, then MoveFileEx over the old file.
#include "common/atomic_file.h"

#include "common/handles.h"

namespace rgw {

// Writes the bytes to a temporary file beside the target, flushes and closes it, and only then
// moves it over the target, so a failure in any earlier step leaves the old content alone.
// ErrorDescription turns the code reported on failure into text.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, DWORD* error) {
  auto fail = [&](DWORD code) {
    if (error) *error = code;
    return false;
  };
  std::size_t cut = path.rfind('\\');
  std::string folder = cut == std::string::npos ? "." : path.substr(0, cut);
  char temp[MAX_PATH + 16];
  if (!GetTempFileNameA(folder.c_str(), "rgw", 0, temp)) return fail(GetLastError());
  {
    FileHandle file(CreateFileA(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
      // The code is saved first because DeleteFileA can change it. GetTempFileNameA has already
      // created the file, so it is removed even when opening it fails.
      DWORD code = GetLastError();
      DeleteFileA(temp);
      return fail(code);
    }
    DWORD written = 0;
    if (!WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size() || !FlushFileBuffers(file.get())) {
      DWORD code = GetLastError();
      // The file was opened without sharing, so it cannot be deleted until this handle is closed.
      file.reset();
      DeleteFileA(temp);
      // A short write may leave no error code; 0 would read as success.
      return fail(code ? code : ERROR_WRITE_FAULT);
    }
  }
  if (!MoveFileExA(temp, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DWORD code = GetLastError();
    DeleteFileA(temp);
    return fail(code);
  }
  return true;
}

std::string ErrorDescription(DWORD code) {
  char* text = nullptr;
  DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                               FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string s = n && text ? std::string(text, n) : std::string();
  // FormatMessageA allocated this buffer, so it is released with LocalFree once copied.
  if (text) LocalFree(text);
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

}  // namespace rgw

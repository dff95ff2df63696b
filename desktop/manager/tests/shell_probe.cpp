// Stand-in for a program the manager starts through the shell (the configuration tool, a PDF
// reader): it writes its working folder and its command line after its own path into
// "<its own path>.args", whole or not at all.
#include <windows.h>

#include <string>

int main() {
  char self[MAX_PATH] = {}, cwd[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  GetCurrentDirectoryA(MAX_PATH, cwd);
  std::string line = GetCommandLineA();
  // The command line after the program's own (possibly quoted) path.
  std::size_t at = 0;
  if (!line.empty() && line[0] == '"') {
    at = line.find('"', 1);
    at = at == std::string::npos ? line.size() : at + 1;
  } else {
    at = line.find(' ');
    if (at == std::string::npos) at = line.size();
  }
  while (at < line.size() && line[at] == ' ') ++at;
  const std::string text = std::string(cwd) + "|" + line.substr(at);
  const std::string target = std::string(self) + ".args", temp = target + ".part";
  HANDLE f = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(f);
  return MoveFileA(temp.c_str(), target.c_str()) ? 0 : 2;
}

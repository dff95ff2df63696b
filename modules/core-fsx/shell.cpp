// `ShellOpen`: composes the file and folder paths ("$" stands for the root given beside them,
// a drive-letter path stands as it is, anything else lies in the simulator's folder), opens
// the file with the shell's default verb over the simulator's main window, and shows the
// core's error message when the shell cannot. Web addresses (a scheme such as "https:" or
// "mailto:", or a text beginning with "www.") are handed to the shell unchanged, so that the
// menu's web command opens the maker's site.
#include "shell.h"

#include <windows.h>
#include <shellapi.h>

#include <cctype>
#include <cstring>

#include "core_resources.h"
#include "core_state.h"
#include "dialogs.h"
#include "sim_bindings.h"

namespace nscx {
namespace {

constexpr size_t kPathBufferSize = 260;  // the longest composition is 259 characters
constexpr INT_PTR kNoAssociation = SE_ERR_NOASSOC;        // 31
constexpr INT_PTR kIncompleteAssociation = SE_ERR_ASSOCINCOMPLETE;  // 27
static_assert(kNoAssociation == 31 && kIncompleteAssociation == 27);

bool StartsWithNoCase(const char* text, const char* prefix) {
  for (; *prefix; ++text, ++prefix)
    if (std::tolower(static_cast<unsigned char>(*text)) != *prefix) return false;
  return true;
}

// "scheme:" of two or more letters (a drive letter is one), or "www.".
bool IsWebAddress(const char* text) {
  if (StartsWithNoCase(text, "www.")) return true;
  size_t n = 0;
  while (std::isalpha(static_cast<unsigned char>(text[n]))) ++n;
  return n >= 2 && text[n] == ':';
}

std::string SimFolder() {
  char folder[kPathBufferSize] = {};
  sim::Api67(sim::Word(folder), sizeof folder);
  folder[sizeof folder - 1] = '\0';
  return folder;
}

}  // namespace

bool ComposeShellPath(const char* text, const char* root, const char* simFolder,
                      std::string* path) {
  if (text[0] == '$')
    *path = std::string(root ? root : "") + (text + 1);
  else if (text[0] != '\0' && text[1] == ':')
    *path = text;
  else if (IsWebAddress(text))
    *path = text;
  else
    *path = std::string(simFolder) + text;
  if (path->size() < kPathBufferSize) return true;
  path->resize(kPathBufferSize - 1);
  return false;
}

int32_t __stdcall ShellOpen(const char* file, const char* parameters, const char* folder,
                            const char* root) {
  if (!file) return 0;
  const std::string simFolder = SimFolder();
  std::string filePath;
  std::string folderPath;
  bool fits = ComposeShellPath(file, root, simFolder.c_str(), &filePath);
  if (folder) fits = ComposeShellPath(folder, root, simFolder.c_str(), &folderPath) && fits;
  // A path that did not fit is never opened cut short: it is reported as not runnable.
  INT_PTR result = 0;
  if (fits)
    result = reinterpret_cast<INT_PTR>(
        ShellExecuteA(Core.MainWindow, nullptr, filePath.c_str(), parameters,
                      folder ? folderPath.c_str() : nullptr, SW_SHOWNORMAL));
  if (result > 32) return 1;
  const bool noAssociation = result == kNoAssociation || result == kIncompleteAssociation;
  ShowCoreMessage(IDS_CAPTION_ERROR, noAssociation ? IDS_NO_ASSOCIATION : IDS_CANNOT_RUN, 2, 4,
                  filePath.c_str());
  return 0;
}

}  // namespace nscx

// The FSX core in the stand-in FSX, for the tests of every part of the core.
#include "nscx_fixture.h"

#include <fstream>

#include "simcommon/folder_files.h"

namespace nscxtest {
namespace {

// Runs the core inside a prepared simulator folder and lets tests observe it from outside. The
// constructor sets up the folder and the record path, Start then loads the core, and the record
// queries read the file afresh on each call. The service table comes from the network module's
// header, so it is null while that module is not loaded.
std::string CorePath() { return NSCX_DLL; }

}  // namespace

// When Prepare fails, prepared_ stays false and Start refuses to run.
NscxSim::NscxSim(bool install_outside) {
  prepared_ = host_.Prepare();
  if (!prepared_) return;
  record_ = host_.sim_path() + "outside-record.txt";
  SetEnvironmentVariableA("RGW_OUTSIDE_RECORD", record_.c_str());
  if (install_outside)
    prepared_ = Install("NeskChorX_AP.dll", "bin") && Install("NeskNET_AP.dll", "bin");
}

// Stop comes first because exit scripts and module deinit still record their calls during
// shutdown.
NscxSim::~NscxSim() {
  host_.Stop();
  SetEnvironmentVariableA("RGW_OUTSIDE_RECORD", nullptr);
}

bool NscxSim::Start(uint32_t sim_build) { return prepared_ && host_.Start(CorePath(), sim_build); }

bool NscxSim::Install(const std::string& module, const std::string& folder,
                      const std::string& as) {
  const std::string source = rgw::simcommon::FindSupportFile(module);
  if (source.empty()) return false;
  const std::string target_folder = host_.root_path() + folder;
  if (!rgw::simcommon::MakeAll(target_folder)) return false;
  // FALSE lets the copy replace a file already there.
  return CopyFileA(source.c_str(), (target_folder + "\\" + (as.empty() ? module : as)).c_str(),
                   FALSE) != 0;
}

HWND NscxSim::CoreWindow() {
  // Each search resumes after the last match, passing over windows of other test processes.
  for (HWND w = FindWindowExA(nullptr, nullptr, "NeskCoreFSClass", "NeskCoreFS"); w;
       w = FindWindowExA(nullptr, w, "NeskCoreFSClass", "NeskCoreFS")) {
    DWORD process = 0;
    GetWindowThreadProcessId(w, &process);
    if (process == GetCurrentProcessId()) return w;
  }
  return nullptr;
}

nscx::ModuleHeader* NscxSim::HeaderOf(const char* module_name) {
  // This takes no reference, so the returned header is valid only while the module stays loaded.
  HMODULE module = GetModuleHandleA(module_name);
  if (!module) return nullptr;
  return reinterpret_cast<nscx::ModuleHeader*>(reinterpret_cast<void*>(
      GetProcAddress(module, MAKEINTRESOURCEA(nscx::kModuleHeaderOrdinal))));
}

const nscx::CoreServiceTable* NscxSim::Services() const {
  const nscx::ModuleHeader* net = HeaderOf("NeskNET_AP.dll");
  return net ? net->Services : nullptr;
}

std::vector<std::string> NscxSim::Record() const {
  std::vector<std::string> lines;
  // A missing file gives no lines, so counts are 0 after ClearRecord.
  std::ifstream in(record_);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

size_t NscxSim::RecordCount(const std::string& part) const {
  size_t n = 0;
  // A line counts once, however often it contains the part.
  for (const std::string& line : Record()) n += line.find(part) != std::string::npos;
  return n;
}

void NscxSim::ClearRecord() const { DeleteFileA(record_.c_str()); }

void NscxSim::SetSetting(const char* section, const char* key, const std::string& value) {
  const std::string file = host_.root_path() + "NeskCore.CFG";
  host_.profiles().Write(file, section, key, value);
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  SetEnvironmentVariableA(name, value);
}

// Removes the variable; a value it had before is not restored.
ScopedEnv::~ScopedEnv() { SetEnvironmentVariableA(name_.c_str(), nullptr); }

}  // namespace nscxtest

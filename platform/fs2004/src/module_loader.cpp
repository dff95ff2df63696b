// Loading, binding, init and unload of module DLLs (see module_loader.h).
#include "fs2004/module_loader.h"

#include <algorithm>

#include "fs2004/trace.h"

namespace rgw::fs9 {
namespace {

// Loads module DLLs, points their import tables at other modules' `Linkage` blocks and runs their
// init and deinit entries. A module passes through `Open`, joins `modules_`, and is then bound and
// initialised; it has to be in the list before `Bind`, because `FindById` searches there.
// `LoadFolder` opens its whole batch before binding, so modules can import each other whatever
// their file order. On the way out, deinit runs before the library is freed.
constexpr int kMaxImports = 256;

std::string FileName(const std::string& path) {
  size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

ModuleLoader::~ModuleLoader() { UnloadAll(); }

// Accepts a DLL only if it has both exports and the expected version; otherwise it traces the
// reason, frees the library and returns null. The caller still has to list, bind and initialise
// the result.
std::unique_ptr<LoadedModule> ModuleLoader::Open(const std::string& path, bool from_folder) {
  auto m = std::make_unique<LoadedModule>();
  m->path = path;
  m->name = FileName(path);
  m->from_folder = from_folder;
  m->handle = LoadLibraryA(path.c_str());
  if (!m->handle) {
    trace_.Add("error", "load %s failed: LoadLibrary error %lu", m->name.c_str(), GetLastError());
    return nullptr;
  }
  m->linkage = reinterpret_cast<const Linkage*>(GetProcAddress(m->handle, "Linkage"));
  m->imports = reinterpret_cast<ImportEntry*>(GetProcAddress(m->handle, "ImportTable"));
  const char* problem = nullptr;
  if (!m->linkage) problem = "no Linkage export";
  else if (!m->imports) problem = "no ImportTable export";
  else if (m->linkage->Version != kLinkageVersion) problem = "wrong Linkage version";
  if (problem) {
    if (m->linkage && m->imports)
      trace_.Add("error", "load %s refused: %s (0x%X, expected 0x%X)", m->name.c_str(), problem,
                 m->linkage->Version, kLinkageVersion);
    else
      trace_.Add("error", "load %s refused: %s", m->name.c_str(), problem);
    FreeLibrary(m->handle);
    return nullptr;
  }
  trace_.Add("load", "%s id=0x%X linkage=%p", m->name.c_str(), m->linkage->ModuleId,
             static_cast<const void*>(m->linkage));
  return m;
}

// If two modules share an id, the one loaded first is found.
const Linkage* ModuleLoader::FindById(uint32_t module_id) const {
  if (module_id == kNoModuleId) return nullptr;
  for (const auto& m : modules_)
    if (m->linkage->ModuleId == module_id) return m->linkage;
  return nullptr;
}

// Compares addresses only and never reads through `linkage`, so the address of a module already
// unloaded may be passed and gives null.
const LoadedModule* ModuleLoader::Find(const Linkage* linkage) const {
  for (const auto& m : modules_)
    if (m->linkage == linkage) return m.get();
  return nullptr;
}

std::vector<const LoadedModule*> ModuleLoader::Modules() const {
  std::vector<const LoadedModule*> out;
  for (const auto& m : modules_) out.push_back(m.get());
  return out;
}

void ModuleLoader::Bind(LoadedModule& m) {
  int i = 0;
  // An entry with id 0 ends the table. With 255 imports and the end entry the loop stops at i =
  // 255; with 256 imports and no end before them it stops at 256, which is reported below.
  for (; i < kMaxImports && m.imports[i].ModuleId != 0; ++i) {
    uint32_t id = m.imports[i].ModuleId;
    // The simulator's own modules take precedence over loaded DLLs with the same id. An import
    // found in neither gets a null `Target`, and later loads do not bind it again.
    const Linkage* target = simulator_module_ ? simulator_module_(id) : nullptr;
    if (!target) target = FindById(id);
    m.imports[i].Target = target;
    if (target)
      trace_.Add("bind", "%s 0x%X -> %p", m.name.c_str(), id, static_cast<const void*>(target));
    else
      trace_.Add("bind", "%s 0x%X -> none", m.name.c_str(), id);
  }
  if (i == kMaxImports)
    trace_.Add("error", "bind %s: ImportTable has no end within %d entries", m.name.c_str(),
               kMaxImports);
}

void ModuleLoader::Init(LoadedModule& m) {
  trace_.Add("init", "%s", m.name.c_str());
  // Set before the call, so a module unloaded during its own init still gets its deinit.
  m.initialised = true;
  if (m.linkage->InitEntry) m.linkage->InitEntry();
}

void ModuleLoader::Deinit(LoadedModule& m) {
  if (!m.initialised) return;
  // Cleared before the call, so the entry runs once even if deinit leads back here.
  m.initialised = false;
  trace_.Add("deinit", "%s", m.name.c_str());
  if (m.linkage->DeinitEntry) m.linkage->DeinitEntry();
}

int ModuleLoader::LoadFolder(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA fd;
  HANDLE find = FindFirstFileA((folder + "\\*.DLL").c_str(), &fd);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      if (Lower(fd.cFileName) == "main.dll") continue;  // the simulator's own library
      names.push_back(fd.cFileName);
    } while (FindNextFileA(find, &fd));
    FindClose(find);
  }
  // The search order depends on the file system; sorting without regard to case gives a repeatable
  // load and init order.
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return Lower(a) < Lower(b); });
  std::vector<LoadedModule*> fresh;
  for (const auto& name : names) {
    auto m = Open(folder + "\\" + name, true);
    if (!m) continue;
    fresh.push_back(m.get());
    modules_.push_back(std::move(m));
  }
  for (auto* m : fresh) Bind(*m);
  int count = 0;
  for (auto* m : fresh) {
    if (!Find(m->linkage)) continue;  // unloaded by an earlier module's init
    Init(*m);
    ++count;
  }
  return count;
}

const LoadedModule* ModuleLoader::LoadOne(const std::string& path) {
  auto m = Open(path, false);
  if (!m) return nullptr;
  LoadedModule* raw = m.get();
  modules_.push_back(std::move(m));
  Bind(*raw);
  Init(*raw);
  return Find(raw->linkage);
}

bool ModuleLoader::Unload(const Linkage* linkage) {
  auto it = std::find_if(modules_.begin(), modules_.end(),
                         [&](const auto& m) { return m->linkage == linkage; });
  if (it == modules_.end()) return false;
  // Taken out of the list before deinit: a nested `Unload` of the same module then returns false
  // instead of recursing, while the local pointer keeps the name and handle usable.
  std::unique_ptr<LoadedModule> m = std::move(*it);
  modules_.erase(it);
  Deinit(*m);
  trace_.Add("unload", "%s", m->name.c_str());
  // Runs after deinit but while the library is still mapped.
  if (before_free_) before_free_(m->handle);
  FreeLibrary(m->handle);
  return true;
}

void ModuleLoader::UnloadAll() {
  // Deinit first, libraries later: a module's deinit may still call a module it loaded.
  auto deinit_last = [&](bool from_folder) {
    // Goes backwards, so modules loaded last are deinitialised first. If a deinit shrinks the
    // list, an index may meet a module a second time; `Deinit` then returns at once.
    for (size_t i = modules_.size(); i-- > 0;) {
      if (i >= modules_.size()) continue;  // a deinit unloaded modules
      if (modules_[i]->from_folder == from_folder) Deinit(*modules_[i]);
    }
  };
  deinit_last(true);
  deinit_last(false);
  while (!modules_.empty()) {
    std::unique_ptr<LoadedModule> m = std::move(modules_.back());
    modules_.pop_back();
    trace_.Add("unload", "%s", m->name.c_str());
    if (before_free_) before_free_(m->handle);
    FreeLibrary(m->handle);
  }
}

}  // namespace rgw::fs9

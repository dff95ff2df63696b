// Test support for the link files, packages and scripts of the FSX core: link files written
// into the install root's K_AP folder, FSX package files built from an assembled body, and
// the script services of the core's table.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "fsx/module_header.h"
#include "nscx_fixture.h"
#include "script_assembler.h"
#include "simcommon/folder_files.h"

namespace nscxtest {

using ScriptServiceFn = int32_t(__stdcall*)(const void* script);

// Writes a file with exactly these bytes (folders made as needed).
inline bool WriteBytes(const std::string& path, const std::string& bytes) {
  const size_t cut = path.find_last_of('\\');
  if (cut != std::string::npos && !rgw::simcommon::MakeAll(path.substr(0, cut))) return false;
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

inline bool WriteLinkFile(NscxSim& sim, const std::string& name, const std::string& content) {
  return WriteBytes(sim.host().root_path() + "K_AP\\" + name, content);
}

// The 44-byte header of an FSX package; offsets are body offsets.
struct FsxPackageSpec {
  uint32_t flags = 0;
  uint32_t startScript = 0;
  uint32_t exitScript = 0;
  uint32_t moduleSlots = 0;
  uint32_t menus = 0;
  uint32_t folderSlot = 0;
  uint32_t version = 0x000A000A;
  std::string signature = std::string("NeskKSV\0", 8);
  int64_t bodyOffset = -1;  // -1: right behind the header
  size_t cutAt = 0;         // nonzero: the file ends after this many bytes
};

inline std::string BuildFsxPackage(const FsxPackageSpec& spec, const std::vector<uint8_t>& body) {
  const uint32_t words[9] = {spec.bodyOffset < 0 ? 44u : static_cast<uint32_t>(spec.bodyOffset),
                             spec.flags,      spec.startScript, spec.exitScript, spec.moduleSlots,
                             spec.menus,      spec.folderSlot,  spec.version,    0};
  std::string file(reinterpret_cast<const char*>(words), sizeof words);
  file += spec.signature.substr(0, 8);
  file.resize(44, '\0');
  file.append(body.begin(), body.end());
  if (spec.cutAt) file.resize(spec.cutAt);
  return file;
}

inline const nscx::CoreServiceTable* Table(NscxSim& sim) { return sim.Services(); }
inline ScriptServiceFn Service(NscxSim& sim, nscx::ServiceSlot slot) {
  return nscx::ServiceAt<ScriptServiceFn>(sim.Services(), slot);
}

}  // namespace nscxtest

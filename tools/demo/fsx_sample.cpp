// The sample package and link files of the FSX step.
#include "fsx_sample.h"

#include <windows.h>

#include <cstring>

#include "sample_simulator.h"
#include "script_assembler.h"

namespace rgw::demo {
namespace {

using namespace scripttest;

void AppendWord(std::vector<uint8_t>& bytes, uint32_t word) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
}

// The FSX package header: body offset, flags, start script, exit script, module slots, menu
// table, folder slot (body offsets), version 0x000A000A, a word not read, "NeskKSV".
std::string PackageHeader(uint32_t start, uint32_t exit, uint32_t menus, uint32_t folder) {
  const uint32_t words[9] = {44, 0, start, exit, 0, menus, folder, 0x000A000A, 0};
  std::string header(reinterpret_cast<const char*>(words), sizeof words);
  header.append("NeskKSV\0", 8);
  return header;
}

}  // namespace

std::string FsxSamplePackage() {
  ScriptAssembler a;
  // Each script sets `one` and writes it under its key into $RGWSample.CFG, "$" being the
  // package's folder (written into the folder slot when the package is loaded).
  auto write = [&](const char* key) {
    a.Op(kOpSetVar, {Rel("one"), Imm(1)})
        .Op(kOpWriteSetting, {Rel("one"), Rel("section"), Rel(key), Rel("file"), Rel("folder")})
        .Op(kOpEnd);
  };
  a.Int("unused", 0).Int("folder", 0);  // body offset 0 names nothing
  a.Label("start");
  write("started");
  a.Label("chosen");
  write("chosenkey");
  a.Label("exit");
  write("stopped");
  a.Int("one", 0)
      .String("section", "Sample")
      .String("started", "Started")
      .String("chosenkey", "Chosen")
      .String("stopped", "Stopped")
      .String("file", "$RGWSample")
      .String("item", kFsxSampleMenuItem);
  // One menu entry {text, parent 1 (the core's menu), script, flags, id}, then the closing one.
  std::vector<uint8_t> menus;
  AppendWord(menus, a.Offset("item"));
  AppendWord(menus, 1);
  AppendWord(menus, a.Offset("chosen"));
  AppendWord(menus, 0);
  menus.resize(menus.size() + 16, 0);
  a.Block("menus", menus);
  const std::vector<uint8_t> body = a.Build();
  std::string file = PackageHeader(a.Offset("start"), a.Offset("exit"), a.Offset("menus"), a.Offset("folder"));
  file.append(body.begin(), body.end());
  return file;
}

bool LayOutFsxSample(const std::string& buildDir, const std::string& folder, std::string& error) {
  const std::string bin = folder + "\\Neskora\\bin";
  if (!MakeFolders(bin)) {
    error = "cannot make " + bin;
    return false;
  }
  for (const char* m : {"NeskChorX_AP.dll", "NeskNET_AP.dll", kFsxSampleModule}) {
    const std::string source = buildDir + "\\bin\\" + m;
    if (!CopyFileA(source.c_str(), (bin + "\\" + m).c_str(), FALSE)) {
      error = "not built yet: " + source;
      return false;
    }
  }
  const std::string links = folder + "\\Neskora\\K_AP\\";
  if (!WriteBytes(folder + "\\Neskora\\" + kFsxSamplePackage, FsxSamplePackage()) ||
      !WriteBytes(links + "RGW Sample Module.k_ap", std::string("bin\\") + kFsxSampleModule + "\r\n") ||
      !WriteBytes(links + "RGW Sample Package.k_ap", std::string(kFsxSamplePackage) + "\r\n")) {
    error = "cannot write the sample files below " + folder;
    return false;
  }
  return true;
}

}  // namespace rgw::demo

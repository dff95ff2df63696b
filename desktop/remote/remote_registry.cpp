// The main window's registry values: the window position and scale, read at load and written
// at unload, and the connection settings read at load.
#include <algorithm>
#include <cmath>
#include <variant>

#include "common/numbers.h"
#include "common/registry_functions.h"
#include "remote_tool.h"

namespace rgw::remote {

namespace {

// The scale kept within what the window can show (a stored 0 would make it vanish).
constexpr float MinScale = 1.0f;
constexpr float MaxScale = 10.0f;

std::optional<int32_t> Number(const RegistryValue& v) {
  if (const auto* n = std::get_if<int32_t>(&v)) return *n;
  if (const auto* s = std::get_if<std::string>(&v)) return static_cast<int32_t>(ReadLeadingNumber(*s));
  return std::nullopt;
}

}  // namespace

void RemoteTool::LoadRegistrySettings() {
  const HKEY root = options_.registryRoot;
  const std::string& key = options_.registryKey;
  // Window position and scale.
  forms::Bounds window = MAIN.GetBounds();
  if (auto top = Number(ReadRegistry(root, key, "Top"))) window.top = *top;
  if (auto left = Number(ReadRegistry(root, key, "Left"))) window.left = *left;
  MAIN.SetBounds(window);
  if (auto factor = Number(ReadRegistry(root, key, "WFactor")))
    WFaktor = std::clamp(static_cast<float>(*factor) / 10.0f, MinScale, MaxScale);
  // Connection settings.
  ConfigIP.clear();
  ConfigPort = "19540";
  ConfigHide = 1;
  const RegistryValue ip = ReadRegistry(root, key, "RemoteIP");
  const RegistryValue port = ReadRegistry(root, key, "RemotePort");
  const RegistryValue hide = ReadRegistry(root, key, "HideWindow");
  if (const auto* s = std::get_if<std::string>(&ip)) ConfigIP = *s;
  if (const auto* s = std::get_if<std::string>(&port)) ConfigPort = *s;
  if (auto h = Number(hide)) ConfigHide = static_cast<int16_t>(*h == 1 ? 1 : 0);
  // Incomplete: the connection dialog before the main window shows.
  const auto missing = [](const RegistryValue& v) { return std::holds_alternative<std::monostate>(v); };
  if (missing(ip) || missing(port) || missing(hide) || ConfigIP.empty()) OpenSetting();
}

void RemoteTool::SaveWindowSettings() {
  const HKEY root = options_.registryRoot;
  const std::string& key = options_.registryKey;
  const forms::Bounds window = MAIN.GetBounds();
  WriteRegistry(root, key, "Top", static_cast<int32_t>(window.top), false);
  WriteRegistry(root, key, "Left", static_cast<int32_t>(window.left), false);
  WriteRegistry(root, key, "wFactor", static_cast<int32_t>(std::lround(WFaktor * 10.0f)), false);
}

}  // namespace rgw::remote

// The RemoteMenu text area and the tool's own texts about the menu.
#include "remote_menu.h"

#include <algorithm>

#include "common/numbers.h"
#include "common/text_helpers.h"

namespace rgw::remote {

// Cuts the received text area into label strings and tests the required version that decides
// whether they may show. The functions keep no state between calls.
const char* const NoConnectionText =
    "No Connection to FS yet:\n- IP Configuration wrong\n- FS not running on Remote PC\n"
    "- Aircraft not on a RGW enabled Airport";

int32_t TextAreaLength(int16_t m) {
  // 254 gives 512 and just fits, 255 gives 514 and is cut to 512, -1 gives 2 and is raised to 4.
  const int32_t length = 2 * static_cast<int32_t>(m) + 4;
  return std::clamp<int32_t>(length, 4, MaxTextArea);
}

MenuTexts SplitMenuTexts(std::span<const uint8_t> area) {
  MenuTexts texts;
  std::array<std::string*, 2 + KeyCount> order{&texts.header, &texts.top};
  for (int i = 0; i < KeyCount; ++i) order[2 + i] = &texts.keys[i];
  size_t at = 4;
  for (std::string* text : order) {
    if (at >= area.size()) break;
    size_t end = at;
    while (end < area.size() && area[end] != 0) ++end;
    text->assign(reinterpret_cast<const char*>(area.data() + at),
                 std::min(end - at, MaxMenuText));
    // Moves on by the full length even when the copy was cut, so the next text starts after the
    // NUL; an empty text still uses up its slot.
    at = end + 1;
  }
  return texts;
}

std::string WithoutCloseMarker(std::string header) {
  static constexpr std::string_view marker = "<Close window with F10>";
  for (size_t at = header.find(marker); at != std::string::npos; at = header.find(marker, at))
    header.erase(at, marker.size());
  return header;
}

bool MenuRefused(float requiredVersion) {
  return requiredVersion == 0.0f || requiredVersion > RemoteVersion;
}

std::string VersionTooOldText(float requiredVersion) {
  // StrForm brings the blank before the number: 2.4 ends in "Version 2.4".
  return "RGWRemote Version to old:\n- Update RGWRemote to Version" + StrForm(requiredVersion);
}

bool KeyLineShown(const std::string& line) { return !Trim(line).empty(); }

}  // namespace rgw::remote

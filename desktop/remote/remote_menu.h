// The RemoteMenu block as the remote tool reads it: the length of its text area, the split of
// that area into the header, the top line and the ten key lines, the version test and the texts
// the tool shows instead of the menu. Everything here is bounded by the bytes received: the
// scenery's lengths and texts are never trusted beyond them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace rgw::remote {

// This tool's version, as the block's required client version is compared with it.
constexpr float RemoteVersion = 2.3f;
constexpr int KeyCount = 10;
// The data channel returns at most this many bytes per read.
constexpr int32_t MaxTextArea = 512;
// The longest text the tool puts on a label.
constexpr size_t MaxMenuText = 255;

struct MenuTexts {
  std::string header;
  std::string top;
  std::array<std::string, KeyCount> keys;
};

// The length of the text area read from offset 12 for the text length m: 2m + 4, kept within
// 4 .. MaxTextArea (a negative or oversized m reads what a reply can carry).
int32_t TextAreaLength(int16_t m);

// The texts of a text area as received (its first 4 bytes are skipped); texts beyond the
// received bytes are empty, a text cut by the end of the data ends there, and each text is
// cut at MaxMenuText.
MenuTexts SplitMenuTexts(std::span<const uint8_t> area);

// The header without every "<Close window with F10>" (exact case).
std::string WithoutCloseMarker(std::string header);

// True when the menu must not be shown: not ready (0) or meant for a newer tool.
bool MenuRefused(float requiredVersion);

// The too-old text for a required version above ours.
std::string VersionTooOldText(float requiredVersion);

// What lberror(0) shows while there is no link.
extern const char* const NoConnectionText;

// True for a key line that shows (not empty after trimming blanks).
bool KeyLineShown(const std::string& line);

}  // namespace rgw::remote

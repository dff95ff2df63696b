// cPara: one service point of an aircraft (a passenger door, a cargo door or the nose gear)
// with its presence and its four values, and every form it takes: the profile line, the data
// file line, the preview image and the packed copy.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rgw {

class cISData;

// Value indices of Wert.
constexpr int kX = 0;      // lateral offset (doors negative: left side)
constexpr int kY = 1;      // longitudinal offset (forward positive)
constexpr int kZ = 2;      // height
constexpr int kAngle = 3;  // door angle in degrees (D1 and D4)

class cPara {
 public:
  std::string Name;  // "D1".."D4", "C1", "C2", "NW"
  bool act = false;  // the point exists on this aircraft
  std::array<float, 4> Wert{};

  // Name and the defaults of that point; an unknown name sets nothing.
  void Init(const std::string& name);

  // act and the values from d's point of the same name.
  void SetData(const cISData& d);

  // The value text of the point's profile line (after "Door1=" and so on). The nose gear
  // takes y only. A door takes up to four values in order, later ones ignored, values not
  // given keep theirs; it is then present when one of the x, y, z given is nonzero, which is
  // how the simulator module reads the same line (so a point it saved as absent, 0,0,0, stays
  // absent). The nose gear's presence follows its value likewise.
  bool ReadCfg(const std::string& valueText);

  // The profile line ("Door1=-4, 15, 2.5, 5"), or "" when the point is not present.
  std::string WriteCfg() const;

  // Checks and stores new values from the editor. When active, a value on the wrong side
  // refuses the change with the number of the message list entry (2, 3, 4, 5, 10, 11); 0 when
  // stored. Not active: every value is stored.
  int CheckedSet(bool active, float x, float y, float z, float w);
  // The same with the refusal as the text of the given message list (entry n at index n - 1);
  // "" when stored.
  std::string SetValue(bool active, float x, float y, float z, float w,
                       const std::vector<std::string>& errtext);

  // Writes the point into the 92-byte DoorGeometry image (whose mask the caller cleared):
  // its mask bit when present, its values whether or not it is present.
  void SetBuffer(std::uint8_t* image) const;

  // Writes a packed copy at offset (act as 16-bit 1 or 0, then each value x 100 rounded down
  // as a 16-bit integer) and advances offset by 10. False, with nothing written, when the
  // buffer has no room or a value does not fit 16 bits.
  bool SetBuffer1(std::uint8_t* buffer, std::size_t size, std::size_t& offset) const;

  // One data-file line: "D1",#TRUE#,-4,15,2.5,5.
  std::string WriteFile() const;
  // Reads such a line; false (point unchanged) when it is not one.
  bool ReadFile(const std::string& line);
};

}  // namespace rgw

// Pictures of the programs' windows for `./rgw demo --screens DIR`: under a virtual X display
// with Wine's x11 graphics driver every top-level window is drawn on the X screen, whose part
// under the window the X screen grabber (ImageMagick's import, a program of the host that Wine
// starts for us) saves as a PNG. Without a folder, or without an X window (the null graphics
// driver of the test runs), nothing is taken.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace rgw::demo {

class Screens {
 public:
  // folder: where the pictures go ("" = none are taken).
  explicit Screens(std::string folder);
  bool enabled() const { return !folder_.empty(); }
  // Saves the window as NAME.png once it has painted; false with `error` when it could not.
  bool Capture(HWND window, const std::string& name, std::string& error);
  const std::vector<std::string>& saved() const { return saved_; }

 private:
  std::string folder_;
  std::vector<std::string> saved_;
};

}  // namespace rgw::demo

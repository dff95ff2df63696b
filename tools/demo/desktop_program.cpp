// Starting and driving a desktop program of the product.
#include "desktop_program.h"

namespace rgw::demo {

bool DesktopProgram::Start(const std::string& program, const std::string& words, const std::string& folder,
                           const SessionDesktop& desktop, DWORD* error) {
  if (!process_.Start(program, words, desktop.fullName(), error, folder)) return false;
  drv_ = forms::driver::Driver(process_.pid());
  return true;
}

bool DesktopProgram::WaitFor(const std::function<bool()>& condition, DWORD ms) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < ms) {
    if (condition()) return true;
    if (!Running()) return condition();
    Sleep(5);
  }
  return condition();
}

std::string DesktopProgram::BoxText() const {
  auto box = drv_.CurrentMessageBox();
  return box ? "\"" + box->title + "\": \"" + box->text + "\"" : std::string();
}

}  // namespace rgw::demo

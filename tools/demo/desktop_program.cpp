// Starting and driving a desktop program of the product.
#include "desktop_program.h"

#include "wait_until.h"

namespace rgw::demo {

bool DesktopProgram::Start(const std::string& program, const std::string& words, const std::string& folder,
                           const SessionDesktop& desktop, DWORD* error) {
  if (!process_.Start(program, words, desktop.fullName(), error, folder)) return false;
  drv_ = forms::driver::Driver(process_.pid());
  return true;
}

bool DesktopProgram::WaitFor(const std::function<bool()>& condition, DWORD ms) {
  // A program that has ended changes nothing more: the wait ends with it.
  return rgw::test::WaitUntil([&] { return condition() || !Running(); }, std::chrono::milliseconds(ms)) &&
         condition();
}

std::string DesktopProgram::BoxText() const {
  auto box = drv_.CurrentMessageBox();
  return box ? "\"" + box->title + "\": \"" + box->text + "\"" : std::string();
}

}  // namespace rgw::demo

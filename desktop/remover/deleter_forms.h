// RGWDeleter's two forms: the main window RGWDeleterV2 with the Delete button, the results and
// the menu, and the About form Vestrel_About. Building them registers their handlers; the
// main window's Delete runs the removal and shows its closing message.
#pragma once

#include "forms.h"

namespace rgw::remover {

inline constexpr std::string_view kTitle = "RGWDeleter V 2.0";

struct DeleterForms {
  DeleterForms();
  forms::Form main;
  forms::Form about;

 private:
  void BuildMain();
  void BuildAbout();
  void Delete();
  void ShowAbout();
  void BackToMain();
};

}  // namespace rgw::remover

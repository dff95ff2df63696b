// RGWDeleter's two forms: the main window RGWDeleterV2 with the Delete button, the results and
// the menu, and the About form Vestrel_About. Building them registers their handlers; the
// main window's Delete runs the removal and shows its closing message, or, when this program
// runs from inside the folder it would remove, hands the removal to its copy outside and ends.
#pragma once

#include "forms.h"

namespace rgw::remover {

inline constexpr std::string_view kTitle = "RGWDeleter V 2.0";

struct DeleterForms {
  DeleterForms();
  forms::Form main;
  forms::Form about;

  // The copy started on the removal: waits for the first program (its process handle) to
  // end, then removes and shows the results as Delete does.
  void FinishRemoval(HANDLE firstProgram);

 private:
  void BuildMain();
  void BuildAbout();
  void Delete();
  void RemoveAndReport();
  void ShowAbout();
  void BackToMain();
};

}  // namespace rgw::remover

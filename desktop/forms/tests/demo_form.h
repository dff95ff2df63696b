// A demo form with every kind of control of the forms layer, laid out like the programs'
// panels; its handlers write what they saw into a log. The test drives it, and the
// screenshot script shows it under Xvfb.
#pragma once

#include <string>
#include <vector>

#include "forms.h"

namespace rgw::forms::demo {

struct DemoForms {
  DemoForms();
  Form main;    // "frmDemo"
  Form dialog;  // "frmAsk": modal
  std::vector<std::string> log;
  int lastAnswer = 0;
  // What btnAsk shows.
  std::string askText = "Save Data?", askTitle = "New Aircraft loaded !";
  UINT askFlags = MB_YESNO | MB_ICONQUESTION;
};

}  // namespace rgw::forms::demo

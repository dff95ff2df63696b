// The two small modal windows of the airport panel: Variation, where the user picks the
// variation of an airport whose add-on offers several, and Sponsor, which shows an add-on's
// information text.
#pragma once

#include <memory>
#include <string>

#include "forms.h"
#include "manager/airport_records.h"

namespace rgw::manager {

class VariationWindow {
 public:
  VariationWindow();
  forms::Form& Form() { return *form_; }
  // Shows the airport's variations modally over owner, the recorded letter (SVari) current.
  // OK takes the first character of the current row as SVari; closing otherwise keeps it.
  void Display(cAirport& airport, forms::Form* owner);

 private:
  std::unique_ptr<forms::Form> form_;
  cAirport* apt_ = nullptr;
};

class SponsorWindow {
 public:
  SponsorWindow();
  forms::Form& Form() { return *form_; }
  void Display(const std::string& text, forms::Form* owner);

 private:
  std::unique_ptr<forms::Form> form_;
};

}  // namespace rgw::manager

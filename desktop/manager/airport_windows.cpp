// Design and events of the Variation and Sponsor windows.
#include "manager/airport_windows.h"

namespace rgw::manager {

using forms::Bounds;
using forms::ControlKind;

// Builds each modal window once in its constructor and refills it at every Display. In Variation,
// Display keeps the airport in apt_ while ShowModal runs; the OK handler writes the chosen letter
// to the airport through apt_ and hides the form. Sponsor shows a text and changes no airport.
VariationWindow::VariationWindow() {
  forms::FormOptions options;
  options.centered = true;
  form_ = std::make_unique<forms::Form>("Variation", "Selection of Airport Variation",
                                        Bounds{0, 0, 5520, 4260}, options);
  forms::Form& f = *form_;
  f.Add(ControlKind::Label, "Label1", 0, {120, 120, 900, 255}, "Airport: ");
  f.Add(ControlKind::Label, "lbVair", 0, {1020, 120, 4200, 255}).SetBold(true);
  f.Add(ControlKind::Label, "lblVTest", 0, {120, 480, 5100, 735},
        "For this Airport are different Variations available. Please select the Version you want "
        "to use with RGW and press OK.");
  f.Add(ControlKind::ListBox, "lbVariation", 0, {120, 1320, 5100, 1800});
  f.Add(ControlKind::CommandButton, "btnVarOK", 0, {3960, 3240, 1260, 375}, "OK");
  f.On(forms::Event::Click, "btnVarOK", [this](int) {
    forms::Control& list = (*form_)("lbVariation");
    const int row = list.ListIndex();
    if (row < 0 || !apt_) return;  // no current row: the window stays
    const std::string text = list.List(row);
    // The first character of the row is the variation's letter; an empty row leaves SVari as it
    // was.
    if (!text.empty()) apt_->SVari = text.substr(0, 1);
    form_->Hide();
  });
}

void VariationWindow::Display(cAirport& airport, forms::Form* owner) {
  apt_ = &airport;
  form_->Load();
  forms::Form& f = *form_;
  f("lbVair").SetCaption(airport.Name);
  forms::Control& list = f("lbVariation");
  // The form is kept between calls, so the rows of the airport shown before must go first.
  list.Clear();
  for (const std::string& v : airport.Addon.Variations) list.AddItem(v);
  // With SVari "B" the first row that begins with B becomes current; without a match the loop
  // selects none.
  for (int row = 0; row < list.ListCount(); ++row)
    if (list.List(row).substr(0, 1) == airport.SVari) {
      list.SetListIndex(row);
      break;
    }
  f.ShowModal(owner);
  // The airport belongs to the caller and is borrowed for this call; a null apt_ makes the OK
  // handler return early.
  apt_ = nullptr;
}

SponsorWindow::SponsorWindow() {
  forms::FormOptions options;
  options.centered = true;
  form_ = std::make_unique<forms::Form>("Sponsor", "Info...", Bounds{0, 0, 5400, 3300}, options);
  forms::Form& f = *form_;
  f.Add(ControlKind::Label, "lbText", 0, {120, 120, 5040, 2175});
  f.Add(ControlKind::CommandButton, "btnClose", 0, {3900, 2400, 1260, 375}, "Close");
  f.On(forms::Event::Click, "btnClose", [this](int) { form_->Hide(); });
}

void SponsorWindow::Display(const std::string& text, forms::Form* owner) {
  form_->Load();
  (*form_)("lbText").SetCaption(text);
  form_->ShowModal(owner);
}

}  // namespace rgw::manager

// frmAPT: design, the list's rows and every event of the panel.
#include "manager/airport_panel.h"

#include "common/registry_functions.h"
#include "manager/addon_services.h"
#include "manager/airport_list.h"

namespace rgw::manager {

using forms::Bounds;
using forms::ControlKind;
using forms::Event;

AirportPanel::AirportPanel(ManagerMain& main) : main_(main) {
  // The form's handlers registered by Build hold a bare this, so the panel object must outlive the
  // events they serve.
  Build();
  main_.AddForm(variation_.Form());
  main_.AddForm(sponsor_.Form());
}

void AirportPanel::Build() {
  forms::Form& f = main_.Window();
  forms::Control& p = main_.Panel("frmAPT");
  f.Add(ControlKind::Label, "Label", 0, {510, 420, 510, 225}, "ICAO", {}, &p).SetBold(true);
  f.Add(ControlKind::Label, "Label", 1, {1050, 420, 2400, 225}, "Name", {}, &p).SetBold(true);
  // The options make the list sorted, so a row's position says nothing about the airport's place
  // in the collection; FillAptList links the two through item data.
  f.Add(ControlKind::ListBox, "lbApt", 0, {120, 660, 4575, 4410}, {}, kAirportListOptions, &p);
  f.Add(ControlKind::Label, "lbaptON", 0, {120, 5130, 450, 225}, "FS9", {}, &p).SetBold(true);
  f.Add(ControlKind::Label, "lbaptON", 1, {120, 5490, 450, 225}, "off", {}, &p).SetBold(true);
  f.Add(ControlKind::Label, "lbl", 6, {600, 5130, 4095, 675},
        "Airport gets RGW Support in FS\n\nAirport will NOT get RGW Support in FS", {}, &p);
  f.Add(ControlKind::CheckBox, "cbAddonList", 0, {120, 5850, 4575, 255}, "List only installed Addons",
        {}, &p);
  f.Add(ControlKind::CommandButton, "btnResync", 0, {120, 6180, 2220, 375}, "Resync/Repair", {}, &p);
  f.Add(ControlKind::CommandButton, "btnSetallOFF", 0, {2475, 6180, 2220, 375}, "Set all to OFF", {}, &p);
  f.Add(ControlKind::CommandButton, "btnListAirport", 0, {120, 6630, 4575, 375},
        "Create Airportlist file", {}, &p);
  f.Add(ControlKind::CommandButton, "btnAptSave", 0, {120, 7080, 4575, 375},
        "Save changes and close window", {}, &p);

  // Ticks go through OnItemCheck, which ignores those the code itself causes while the list's Tag
  // is "OFF".
  f.On(Event::ItemCheck, "lbApt", [this](int) { OnItemCheck(); });
  f.On(Event::Click, "btnAptSave", [this](int) { OnSave(); });
  f.On(Event::Click, "btnResync", [this](int) { OnResync(); });
  f.On(Event::Click, "btnSetallOFF", [this](int) { OnSetAllOff(); });
  f.On(Event::Click, "btnListAirport", [this](int) { Activation().ExportAirportList(); });
  f.On(Event::Click, "cbAddonList", [this](int index) { OnAddonList(index); });
}

// Created on first use and then shared by every handler. The add-on context is taken at that
// moment, so later changes to what it was built from need a new object, as CheckAirport makes.
AirportActivation& AirportPanel::Activation() {
  if (!activation_) {
    AirportWindows windows;
    windows.FSRunning = [this](bool show) { return main_.FSRunning(show); };
    windows.ChooseVariation = [this](cAirport& a) {
      // An unattended resync keeps the recorded variation instead of waiting for a choice.
      if (!main_.values.ResyncMode) variation_.Display(a, &main_.Window());
    };
    windows.ShowInfo = [this](const std::string& text) { sponsor_.Display(text, &main_.Window()); };
    activation_ = std::make_unique<AirportActivation>(main_.values, main_.Dialogs(),
                                                      AddonContextFor(main_), std::move(windows));
  }
  return *activation_;
}

bool AirportPanel::CheckAirport() {
  // Destroys the earlier collection with its airports. Pointers taken from it are dead afterwards,
  // so the list has to be refilled by FillAptList before its rows are used again.
  activation_.reset();  // the context holds the library the start-up has just loaded
  return Activation().CheckAirport();
}

void AirportPanel::ActivateInactiveAirports() { Activation().ActivateInactiveAirports(); }

bool AirportPanel::OpenAirportPanel() {
  FillAptList();
  return true;
}

// Rebuilds the rows from the collection and ticks those whose wanted state is on. Unsaved ticks
// survive a refill because they live in the airports' newact, not in the list.
void AirportPanel::FillAptList() {
  AirportActivation& act = Activation();
  const std::uint16_t fs = main_.values.FSType;
  main_.C("lbaptON", 0).SetCaption(fs >= 0x0A00 && fs <= 0x0AFF ? "FSX" : "FS9");
  forms::Control& list = main_.C("lbApt");
  list.Clear();
  main_.Dialogs().ProcessEvents();
  list.SetVisible(false);
  // SetSelected below can raise the same event as a user's tick; this mark makes OnItemCheck
  // ignore it.
  list.Tag = "OFF";
  items_.clear();
  const std::vector<cAirport*> rows = act.ListedAirports(main_.C("cbAddonList", 0).Value() == 1);
  // Binding comes before the first AddItem so that any row drawn finds its airport in items_;
  // reserving only saves reallocation.
  items_.reserve(rows.size());
  BindAirportRows(items_, main_.values);
  for (cAirport* a : rows) {
    // Stored before the row is added, so the item count is also the row's data value. If the third
    // airport is sorted to the top, row 0 carries 3 and leads back to items_[2]. NewIndex is
    // needed because sorting decides the row.
    items_.push_back(cListitem{a});
    list.AddItem(a->GetText());
    list.SetItemData(list.NewIndex(), static_cast<std::intptr_t>(items_.size()));
    list.SetSelected(list.NewIndex(), a->newact);
  }
  if (list.ListCount() > 0) list.SetListIndex(0);
  list.Tag = "ON";
  // Until the first fill has finished, OnAddonList ignores the check box, so setting it from code
  // neither writes the registry nor rebuilds the list.
  main_.C("cbAddonList", 0).Tag = "ON";
  list.SetVisible(true);
}

void AirportPanel::OnItemCheck() {
  forms::Control& list = main_.C("lbApt");
  if (list.Tag == "OFF") return;
  // The row named by the event wins; the current row is used only when the event names none.
  const int row = list.EventRow() >= 0 ? list.EventRow() : list.ListIndex();
  if (row < 0) return;
  const std::intptr_t data = list.ItemData(row);
  if (data < 1 || static_cast<std::size_t>(data) > items_.size()) return;
  cAirport& airport = *items_[static_cast<std::size_t>(data) - 1].apt;
  list.Tag = "OFF";  // the handler's own windows let list events through
  const TickResult result = Activation().ItemCheck(airport, list.Selected(row));
  // The list has already changed its tick, so it is set back from newact, still under "OFF" to
  // keep this from raising another round.
  if (result == TickResult::Refused || result == TickResult::Unchanged) {
    list.SetSelected(row, airport.newact);
    list.Tag = "ON";
    return;
  }
  // Only "OFF" blocks events, so an empty Tag accepts the next tick just as "ON" does.
  list.Tag = "";
  // The other packages' rows read newact when drawn, so a repaint is enough to update their status
  // words and colours.
  if (result == TickResult::TakenAndOthers) list.Refresh();
}

void AirportPanel::OnSave() {
  // When saving reports false the panel stays open with its ticks, so the user can try again.
  if (!Activation().SaveAirportChanges()) return;
  main_.C("frmAPT").SetVisible(false);
  main_.C("frmBase").SetVisible(true);
}

void AirportPanel::OnResync() {
  forms::Control& panel = main_.C("frmAPT");
  // The panel is disabled while the work runs so that its list and buttons cannot start a second
  // operation in between.
  panel.SetEnabled(false);
  Activation().Resync();
  panel.SetEnabled(true);
}

void AirportPanel::OnSetAllOff() {
  forms::Control& panel = main_.C("frmAPT");
  panel.SetEnabled(false);
  // Rows are rebuilt because their ticks were set from the old newact values; after a refusal the
  // list is left as it is.
  if (Activation().SetAllOff()) FillAptList();
  panel.SetEnabled(true);
}

void AirportPanel::OnAddonList(int index) {
  if (main_.C("cbAddonList", index).Tag != "ON") return;
  // The choice is stored before the refill, which reads the check box itself and not the registry.
  WriteRegistry(HKEY_LOCAL_MACHINE, ProductKey, "AddonSelect",
                static_cast<std::int32_t>(main_.C("cbAddonList", 0).Value()), false);
  FillAptList();
}

void WireAirportPanel(ManagerMain& main) {
  // The three hooks share ownership: the panel is destroyed when the last of them is released, so
  // they must stay in place while the window can still raise events.
  auto panel = std::make_shared<AirportPanel>(main);
  main.steps.CheckAirport = [panel](ManagerMain&) { return panel->CheckAirport(); };
  main.steps.ActivateInactiveAirports = [panel](ManagerMain&) {
    panel->ActivateInactiveAirports();
  };
  main.steps.OpenAirportPanel = [panel](ManagerMain&) { return panel->OpenAirportPanel(); };
}

}  // namespace rgw::manager

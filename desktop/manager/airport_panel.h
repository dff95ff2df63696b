// The airport panel frmAPT of the main window: its controls, the airport list's rows
// (FillAptList, MAIN.lbAptItems), the tick handler and the buttons, and the start-up hooks of
// the airport collection (CheckAirport, ActivateInactiveAirports, OpenAirportPanel).
#pragma once

#include <memory>

#include "manager/airport_activation.h"
#include "manager/airport_windows.h"
#include "manager/manager_main.h"

namespace rgw::manager {

class AirportPanel {
 public:
  // Builds the panel's controls on frmAPT and the windows Variation and Sponsor.
  explicit AirportPanel(ManagerMain& main);

  // The hooks of the start-up and of the main window's first button.
  bool CheckAirport();
  void ActivateInactiveAirports();
  bool OpenAirportPanel();
  void FillAptList();

  // The collection, made by the start-up's check (empty before).
  AirportActivation& Activation();
  const AirportListItems& lbAptItems() const { return items_; }

 private:
  void Build();
  void OnItemCheck();
  void OnSave();
  void OnResync();
  void OnSetAllOff();
  void OnAddonList(int index);

  ManagerMain& main_;
  VariationWindow variation_;
  SponsorWindow sponsor_;
  std::unique_ptr<AirportActivation> activation_;
  AirportListItems items_;
};

// Makes the panel of this program object and fills its hooks; the panel lives as long as the
// hooks do.
void WireAirportPanel(ManagerMain& main);

}  // namespace rgw::manager

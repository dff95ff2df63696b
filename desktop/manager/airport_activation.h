// The product's airports as a whole (MAIN.apt): the start-up check that reads every package
// of the AIRPORT folder, removes stale copies from SCENERY and brings active airports up to
// date; the offer to switch on installed airports that are off; and what the airport panel's
// ticks and buttons do to them (save, re-copy all, all off, the airport list export). The
// panel's windows are not here: the few things it shows (the running-simulator test, the
// variation chooser, an add-on's information text) come in through AirportWindows.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "manager/addon_cfg.h"
#include "manager/airport_records.h"
#include "manager/manager_dialogs.h"
#include "manager/manager_values.h"

namespace rgw::manager {

struct AirportWindows {
  // MAIN.FSRunning: true when the simulator runs (with its message when show is true).
  std::function<bool(bool show)> FSRunning;
  // Variation.Display: lets the user choose the airport's variation (its SVari).
  std::function<void(cAirport&)> ChooseVariation;
  // Sponsor.Display: shows an add-on's information text.
  std::function<void(const std::string&)> ShowInfo;
};

// What a tick or untick of a row did.
enum class TickResult {
  Unchanged,      // the airport already was in that state
  Refused,        // the tick was taken back (simulator running, add-on check failed)
  Taken,          // the airport's wanted state follows the row
  TakenAndOthers  // and other packages of the same airport code were switched off: redraw
};

class AirportActivation {
 public:
  // values: the manager's values (the check clears firstload); context: the add-on files'
  // context of this run.
  AirportActivation(ManagerValues& values, ManagerDialogs& dialogs, AddonContext context,
                    AirportWindows windows);

  // MAIN.apt: every package found, in the order of the folder listing.
  std::vector<std::unique_ptr<cAirport>> apt;
  bool AptChangeInfo = false;

  bool CheckAirport();
  void ActivateInactiveAirports();
  bool SaveAirportChanges();
  // The rows FillAptList shows, in collection order.
  std::vector<cAirport*> ListedAirports(bool onlyInstalled) const;
  // ItemCheck of lbApt for the airport of the current row and the row's new state.
  TickResult ItemCheck(cAirport& airport, bool state);
  void ShowAptChange();
  // btnResync and btnSetallOFF; false when refused because the simulator runs.
  bool Resync();
  bool SetAllOff();
  // btnListAirport.
  void ExportAirportList();

  const std::string& DeactError() const { return *context_.DeactError; }
  const AddonContext& Context() const { return context_; }

 private:
  bool German() const { return values_.lang == 1; }
  void ShowSaved();
  bool CheckAirportSteps();
  // The box that names the packages the check left out.
  void ShowSkippedPackages(const std::vector<std::string>& lines);

  ManagerValues& values_;
  ManagerDialogs& dialogs_;
  AddonContext context_;
  AirportWindows windows_;
  std::string ownDeactError_;
};

}  // namespace rgw::manager

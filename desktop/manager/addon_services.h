// The add-on and elevation state of one manager run, kept beside the program object: the
// elevation decision of the load event, the SODE roots found at start-up, and the list of
// add-ons that the start-up's airport check did not find (MAIN.DeactError). The airport parts
// take the context of their add-on files from here.
#pragma once

#include <string>

#include "manager/addon_cfg.h"
#include "manager/manager_main.h"
#include "manager/sode.h"
#include "manager/virtual_store.h"

namespace rgw::manager {

struct AddonServices {
  ElevationState elevation;
  SodeRoots sode;
  std::string DeactError;
};

// The state of this program object's run.
AddonServices& AddonServicesOf(ManagerMain& main);

// The context of an airport's add-on file. Build it once the start-up has loaded the scenery
// library (main.ScnCFG), as the airport check does.
AddonContext AddonContextFor(ManagerMain& main);

// Fills the hooks VistaPrgCheck, NeedsElevation, VistaCheck and FindSode, and starts the run's
// state afresh.
void WireAddonSteps(ManagerMain& main);

}  // namespace rgw::manager

// Where RGWHelp's other parts join the program: each part fills its hooks of ManagerSteps and
// builds its controls on its panel here, in a block of its own.
#include "manager/addon_services.h"
#include "manager/manager_main.h"
#include "manager/nesk_dialog.h"
#include "manager/sim_modules.h"

namespace rgw::manager {

void WireManagerParts(ManagerMain& main) {
  (void)main;

  // Add-on files, add-on location, elevation and VirtualStore repair:
  //   VistaPrgCheck, NeedsElevation, VistaCheck, FindSode.
  WireAddonSteps(main);


  // Airport records, the owner-drawn airport list, custom texture tables:
  //   SubclassPanel, UnsubclassPanel, NewCustomAirports, CustomAirportsInitData.


  // Simulator module installation and the airport activation panel:
  //   InstallSimModules, CheckAirport, ActivateInactiveAirports, OpenAirportPanel,
  //   the controls of frmAPT, the forms Sponsor and Variation (main.AddForm).
  main.steps.InstallSimModules = [](ManagerMain& m) -> int {
    NeskoraModules modules(m.values, m.Dialogs(), [&m] { ShowNeskDialog(&m.Window()); });
    return modules.InstallSimModules();
  };


}

}  // namespace rgw::manager

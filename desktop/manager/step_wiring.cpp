// Where RGWHelp's other parts join the program: each part fills its hooks of ManagerSteps and
// builds its controls on its panel here, in a block of its own.
#include "manager/addon_services.h"
#include "manager/airport_panel.h"
#include "manager/manager_main.h"
#include "manager/nesk_dialog.h"
#include "manager/sim_modules.h"
#include "manager/airport_list.h"
#include "manager/texture_tables.h"

namespace rgw::manager {

void WireManagerParts(ManagerMain& main) {
  (void)main;

  // Add-on files, add-on location, elevation and VirtualStore repair:
  //   VistaPrgCheck, NeedsElevation, VistaCheck, FindSode.
  WireAddonSteps(main);


  // Airport records, the owner-drawn airport list, custom texture tables:
  //   SubclassPanel, UnsubclassPanel, NewCustomAirports, CustomAirportsInitData.
  // The airport panel's part builds lbApt on frmAPT; the list is registered when it is there.
  main.steps.SubclassPanel = [](ManagerMain& m) {
    const HWND panel = m.Panel("frmAPT").Handle();
    SubclassPanel(panel);
    if (forms::Control* list = m.Find("lbApt")) InstallAirportList(panel, list->Handle());
  };
  main.steps.UnsubclassPanel = [](ManagerMain& m) { UnsubclassPanel(m.Panel("frmAPT").Handle()); };
  main.steps.NewCustomAirports = [](ManagerMain& m) { NewCustomAirports(m.values, m.Dialogs()); };
  main.steps.CustomAirportsInitData = [](ManagerMain&) {
    if (c_CustomAirports* airports = CAirports()) airports->InitData();
  };


  // Simulator module installation and the airport activation panel:
  //   InstallSimModules, CheckAirport, ActivateInactiveAirports, OpenAirportPanel,
  //   the controls of frmAPT, the forms Sponsor and Variation (main.AddForm).
  main.steps.InstallSimModules = [](ManagerMain& m) -> int {
    NeskoraModules modules(m.values, m.Dialogs(), [&m] { ShowNeskDialog(&m.Window()); });
    return modules.InstallSimModules();
  };
  WireAirportPanel(main);


}

}  // namespace rgw::manager

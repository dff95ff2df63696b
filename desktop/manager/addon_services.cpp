// The add-on and elevation state of a manager run, and the start-up hooks that fill it.
#include "manager/addon_services.h"

#include <map>

#include "common/open_document.h"

namespace rgw::manager {
namespace {

// One entry per program object; a program has one, in-process tests may make several.
std::map<const ManagerMain*, AddonServices>& Runs() {
  static std::map<const ManagerMain*, AddonServices> runs;
  return runs;
}

// The folders for the elevation decision and the VirtualStore repair. Both run in the load
// event, before the start-up sequence settles the manager-wide folders: until then they are
// those of the program's own folder.
ManagerValues Folders(const ManagerMain& m) {
  if (!m.values.AppPath.empty()) return m.values;
  std::string app = ProgramFolder();
  while (!app.empty() && app.back() == '\\') app.pop_back();
  ManagerValues v = ValuesForProductFolder(app, m.values.FSType);
  v.lang = m.values.lang;
  return v;
}

}  // namespace

AddonServices& AddonServicesOf(ManagerMain& main) { return Runs()[&main]; }

AddonContext AddonContextFor(ManagerMain& main) {
  AddonServices& s = AddonServicesOf(main);
  return {&main.values, &main.Dialogs(), main.ScnCFG.get(), &s.sode, &s.DeactError};
}

void WireAddonSteps(ManagerMain& main) {
  Runs()[&main] = AddonServices{};
  main.steps.VistaPrgCheck = [](ManagerMain& m) {
    return VistaPrgCheck(Folders(m), m.Dialogs(), AddonServicesOf(m).elevation);
  };
  main.steps.NeedsElevation = [](ManagerMain& m) {
    return AddonServicesOf(m).elevation.NeedsElevation;
  };
  main.steps.VistaCheck = [](ManagerMain& m) {
    return VistaCheck(Folders(m), m.Dialogs(), AddonServicesOf(m).elevation);
  };
  main.steps.FindSode = [](ManagerMain& m) { AddonServicesOf(m).sode = FindSode(m.values); };
}

}  // namespace rgw::manager

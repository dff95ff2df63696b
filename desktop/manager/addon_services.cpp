// The add-on and elevation state of a manager run, and the start-up hooks that fill it.
#include "manager/addon_services.h"

#include <map>

namespace rgw::manager {
namespace {

// One entry per program object; a program has one, in-process tests may make several.
std::map<const ManagerMain*, AddonServices>& Runs() {
  static std::map<const ManagerMain*, AddonServices> runs;
  return runs;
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
    return VistaPrgCheck(m.values, m.Dialogs(), AddonServicesOf(m).elevation);
  };
  main.steps.NeedsElevation = [](ManagerMain& m) {
    return AddonServicesOf(m).elevation.NeedsElevation;
  };
  main.steps.VistaCheck = [](ManagerMain& m) {
    return VistaCheck(m.values, m.Dialogs(), AddonServicesOf(m).elevation);
  };
  main.steps.FindSode = [](ManagerMain& m) { AddonServicesOf(m).sode = FindSode(m.values); };
}

}  // namespace rgw::manager

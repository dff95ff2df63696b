// Layout and handlers of RGWDeleterV2 and Vestrel_About.
#include "deleter_forms.h"

#include <optional>

#include "removal.h"
#include "resource_ids.h"
#include "self_copy.h"

namespace rgw::remover {
namespace {

using forms::Bounds;
using forms::ControlKind;
using forms::Event;

// The zero sizes without LR_DEFAULTSIZE keep the bitmap's own width and height. The picture comes
// from this program's own resources, and a failed load gives null.
HBITMAP Picture(int id) {
  return static_cast<HBITMAP>(
      LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
}

forms::FormOptions Centred() {
  forms::FormOptions o;
  o.minButton = true;
  o.centered = true;
  return o;
}

}  // namespace

// The handlers registered here capture this, so the object must stay at its address as long as its
// forms can raise events. main is declared before about and so is destroyed after it, which
// matters because about's unload handler uses main.
DeleterForms::DeleterForms()
    : main("RGWDeleterV2", std::string(kTitle), Bounds{0, 0, 6120, 4080}, Centred()),
      about("Vestrel_About", "About", Bounds{0, 0, 4800, 3000}, Centred()) {
  BuildMain();
  BuildAbout();
}

void DeleterForms::BuildMain() {
  main.Add(ControlKind::Frame, "Image1", 0, Bounds{0, 0, 6000, 900}).SetPicture(Picture(IDB_BANNER));
  main.Add(ControlKind::CommandButton, "Button1", 0, Bounds{240, 1080, 5520, 495},
           "Delete everything related to Ramp Ground Works");
  // The labels below name this frame as their parent, and their bounds count from its corner:
  // Label1 at top 420 stands at 1740 + 420 = 2160 in the form's measure.
  forms::Control& box =
      main.Add(ControlKind::Frame, "GroupBox1", 0, Bounds{240, 1740, 5520, 1260}, "Your results:");
  main.Add(ControlKind::Label, "Label1", 0, Bounds{180, 420, 3240, 255},
           "Ramp Ground Works Registry Entries:", {}, &box);
  main.Add(ControlKind::Label, "lblRGWRE", 0, Bounds{3540, 420, 1800, 255}, std::string(kNoResult), {}, &box);
  main.Add(ControlKind::Label, "Label2", 0, Bounds{180, 840, 3240, 255}, "Ramp Ground Works Files:", {}, &box);
  // Despite its name this label shows the result for the files; the registry result goes to
  // lblRGWRE.
  main.Add(ControlKind::Label, "lblRGWRegistryEntries", 0, Bounds{3540, 840, 1800, 255},
           std::string(kNoResult), {}, &box);

  main.AddMenu("RGWDeleter1", "RGWDeleter");
  main.AddMenu("Check1", "Delete", "RGWDeleter1");
  main.AddMenu("N1", "-", "RGWDeleter1");
  main.AddMenu("Close1", "Close", "RGWDeleter1");
  main.AddMenu("About1", "About");

  main.On(Event::Click, "Button1", [this](int) { Delete(); });
  main.On(Event::Click, "Check1", [this](int) { Delete(); });
  main.On(Event::Click, "Close1", [this](int) { main.Unload(); });
  main.On(Event::Click, "About1", [this](int) { ShowAbout(); });
}

void DeleterForms::BuildAbout() {
  about.Add(ControlKind::Frame, "Image1", 0, Bounds{240, 240, 960, 960}).SetPicture(Picture(IDB_ABOUT_TUG));
  about.Add(ControlKind::Frame, "Image2", 0, Bounds{3480, 240, 960, 960}).SetPicture(Picture(IDB_ABOUT_STAIR));
  forms::ControlOptions centre;
  centre.align = forms::Align::Center;
  about.Add(ControlKind::Label, "Label1", 0, Bounds{240, 1440, 4200, 255},
            "RGWDeleter V 2.0 for Ramp Ground Works", centre);
  about.Add(ControlKind::Label, "Label2", 0, Bounds{240, 1800, 4200, 255}, "Made by Vestrel for Tarvolen",
            centre);
  for (const char* name : {"", "Image1", "Image2", "Label1", "Label2"})
    about.On(Event::Click, name, [this](int) { BackToMain(); });
  // Closing the form by its close box unloads it; the main window comes back either way.
  about.OnUnload([this] {
    if (main.Loaded()) main.Show();
  });
}

// The order of the tests matters: the folder is read only once it is known to exist, and the copy
// is started only when this program lies inside it. If no copy starts, the removal runs here.
void DeleterForms::Delete() {
  // This program's own file would keep the folder: the copy outside does the removal.
  if (std::optional<std::string> folder = ProductFolderToRemove();
      folder && IsWithin(OwnProgramPath(), *folder) && StartCopyOutside()) {
    main.Unload();
    return;
  }
  RemoveAndReport();
}

// Takes over the handle and closes it, so the caller must not use it afterwards. If the main
// window is gone after the wait, nothing is removed and no message appears.
void DeleterForms::FinishRemoval(HANDLE firstProgram) {
  constexpr DWORD kFirstProgramEndMs = 30000;
  main.SetEnabled(false);  // the removal is already under way: no second Delete meanwhile
  WaitForProcessEnd(firstProgram, kFirstProgramEndMs);
  CloseHandle(firstProgram);
  if (!main.Loaded()) return;
  main.SetEnabled(true);
  RemoveAndReport();
}

void DeleterForms::RemoveAndReport() {
  forms::Control& registry = main("lblRGWRE");
  forms::Control& files = main("lblRGWRegistryEntries");
  // Both results are reset first, so a second run doesn't show the previous outcome while it
  // works.
  registry.SetCaption(kNoResult);
  files.SetCaption(kNoResult);
  RemovalResults r = RunRemoval();
  registry.SetCaption(r.registry);
  files.SetCaption(r.files);
  forms::MsgBox(RemovalMessage(r.files, r.registry), MB_OK, kTitle);
}

void DeleterForms::ShowAbout() {
  about.Show();
  main.Hide();
}

// about is only hidden, not unloaded, so main is shown here instead of by the unload handler.
void DeleterForms::BackToMain() {
  about.Hide();
  main.Show();
}

}  // namespace rgw::remover

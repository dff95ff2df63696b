// The support panel frmSupport: the contact label, the forum button, the collection of the
// simulator's files, the repaint-help object frame and the panel's close button.
#include "common/open_document.h"
#include "common/special_folders.h"
#include "manager/language_texts.h"
#include "manager/manager_main.h"
#include "manager/support_files.h"

namespace rgw::manager {

using forms::Bounds;
using forms::ControlKind;

// Fills the panel p; each control is parented to p or to the repaint frame. The number after a
// name is the control's index: the two btnSupport buttons carry 1 and 3, the values OnSupport
// branches on, so a changed index here must be changed there too.
void ManagerMain::BuildSupport(forms::Control& p) {
  p.SetBackColor(RGB(0xE0, 0xE0, 0xE0));
  MAIN.Add(ControlKind::Label, "lbSupport", 0, Bounds{360, 240, 3975, 1275}, "", {}, &p).SetBold(true);
  MAIN.Add(ControlKind::CommandButton, "btnSupport", 1, Bounds{390, 2835, 4200, 510}, "Support Forum", {}, &p);
  MAIN.Add(ControlKind::CommandButton, "btnSupport", 3, Bounds{390, 4305, 4200, 510}, "", {}, &p);
  // Kept as a reference because the help label and the check box below take this frame as their
  // parent, not the panel.
  forms::Control& repaint = MAIN.Add(ControlKind::Frame, "frmRepaintHelper", 0, Bounds{300, 5085, 4365, 1905},
                                     "Objects in EDDN for Repaint creators", {}, &p);
  MAIN.Add(ControlKind::Label, "lbRepaintHelper", 0, Bounds{75, 225, 4215, 1320},
           "If you want to test repainted textures for RGW Vehicles, you can set the checkbox below and you will "
           "find all RGW vehicles along the runway of the Airport Nuernberg (EDDN). Otherwise keep it unchecked!",
           {}, &repaint);
  MAIN.Add(ControlKind::CheckBox, "cbRepainthelp", 0, Bounds{75, 1530, 3765, 285}, "Repaint Help Object in EDDN", {},
           &repaint);
  // The frame starts hidden, and nothing in this method shows it again.
  repaint.SetVisible(false);
  MAIN.Add(ControlKind::CommandButton, "btnclose", 5, Bounds{270, 7080, 4335, 375}, "", {}, &p);
}

// Runs the action of the button with this index; an index other than 1 or 3 does nothing.
void ManagerMain::OnSupport(int index) {
  if (index == 1) {
    // Every language but German gets the English forum page.
    OpenDocument(MAIN.Handle(), values.lang == LangGerman ? kSupportContacts.forumPageGerman
                                                           : kSupportContacts.forumPageEnglish);
  } else if (index == 3) {
    // The folders are looked up at the click and handed in, so the collection itself works on
    // whatever paths it is given.
    const SupportFolders folders{GetSpecialFolder(kRoamingAppData), GetSpecialFolder(kCommonAppData)};
    // False covers a missing simulator as well as a folder or information file that could not be
    // made, so the message stays general and is the same in both languages.
    if (!CollectSupportFiles(values, folders)) {
      forms::MsgBox("Files Collection Fails!", MB_OK | MB_ICONINFORMATION, "Support FS Files:");
    } else if (values.lang == LangGerman) {
      forms::MsgBox("Bitte die Files im Verzeichnis:\n" + values.AppPath + "\\SUPPORT\nzippen und an die Supportemail anhängen",
                    MB_OK | MB_ICONINFORMATION, "Support FS Files:");
    } else {
      forms::MsgBox("Please zip all files included in the Directory:\n" + values.AppPath +
                        "\\SUPPORT\nand attach the ZIP to your Support email",
                    MB_OK | MB_ICONINFORMATION, "Support FS Files:");
    }
  }
}

}  // namespace rgw::manager

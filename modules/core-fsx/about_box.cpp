// The About box: the dialog look, then a list with one row per module and its version: the
// core itself ("Neskora CORE" 10.14), the network module above the scene module (opening the
// box starts the network module and its server when they were not running yet), and the
// modules of the link files.
#include "about_box.h"

#include <commctrl.h>

#include <cstdio>

#include "core_resources.h"
#include "core_state.h"
#include "dialogs.h"
#include "link_files.h"
#include "net_module.h"

namespace nscx {

namespace {

constexpr char kCoreRowName[] = "Neskora CORE";
constexpr int kRowAfterCore = 1;

void InsertRow(HWND list, int position, const char* name, uint32_t version) {
  char text[16];
  std::snprintf(text, sizeof text, "%d.%d", static_cast<int>(version >> 16),
                static_cast<int>(version & 0xFFFF));
  LVITEMA item = {};
  item.mask = LVIF_TEXT;
  item.iItem = position;
  item.pszText = const_cast<char*>(name ? name : "");
  const int row = static_cast<int>(SendMessageA(list, LVM_INSERTITEMA, 0,
                                                reinterpret_cast<LPARAM>(&item)));
  if (row < 0) return;
  item.iItem = row;
  item.iSubItem = 1;
  item.pszText = text;
  SendMessageA(list, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
}

void InsertModuleRow(HWND list, int position, const ModuleHeader* header) {
  InsertRow(list, position, header->Name, header->ModuleVersion);
}

void FillList(HWND list) {
  RECT client = {};
  GetClientRect(list, &client);
  const int width = client.right - client.left;
  LVCOLUMNA column = {};
  column.mask = LVCF_WIDTH | LVCF_FMT;
  column.fmt = LVCFMT_LEFT;
  column.cx = width * 2 / 3;
  SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
  column.cx = width / 3;
  SendMessageA(list, LVM_INSERTCOLUMNA, 1, reinterpret_cast<LPARAM>(&column));

  InsertRow(list, 0, kCoreRowName, kCoreVersion);
  if (Core.SceneModuleHeader) InsertModuleRow(list, kRowAfterCore, Core.SceneModuleHeader);
  if (StartNetModule(1) == 0 && NetSlot.Header)
    InsertModuleRow(list, kRowAfterCore, NetSlot.Header);
  for (uint32_t i = 0; i < LinkModuleCount(); ++i)
    if (const ModuleHeader* header = LinkModuleAt(i))
      InsertModuleRow(list, static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)), header);
}

}  // namespace

INT_PTR CALLBACK AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      SetDialogLayout(dialog, 0, 0);
      if (HWND list = GetDlgItem(dialog, IDC_MODULE_LIST)) FillList(list);
      return TRUE;
    case WM_COMMAND:
      if (wParam == IDOK || wParam == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default:
      return DialogColorAnswer(dialog, message, wParam, lParam);
  }
}

void ShowAboutBox() {
  // The module list is a list view of the common controls.
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  RunModalDialog(Core.Instance, IDD_ABOUT, &AboutDialogProc);
}

}  // namespace nscx

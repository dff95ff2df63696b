// The owner-drawn airport list: the manager draws the rows of the check-box list lbApt itself.
// The panel that holds the list (its parent, which receives the list's draw requests) gets a
// window procedure of ours; two private messages register a list with its column stops and
// whether its rows start with the status word (FS9/FSX or "off") and take the row colours of
// their airports. Lists that were never registered are left to the panel's own procedure.
#pragma once

#include <windows.h>

#include <string>

#include "control.h"
#include "manager/airport_records.h"
#include "manager/manager_values.h"

namespace rgw::manager {

// wParam: the list window; lParam: a NUL-ended ANSI text of column stops ("40,200,10": the
// distances in pixels from one column's start to the next).
constexpr UINT WM_LISTCOLUMNS = WM_USER + 1;
// wParam: the list window; lParam: non-zero for the status word and row colours, 0 plain.
constexpr UINT WM_LISTSTATUS = WM_USER + 2;

// The design of lbApt on frmAPT: sorted, a click ticks or unticks a row, rows drawn by the
// panel. A row's list data value is its 1-based position in MAIN.lbAptItems.
inline constexpr forms::ControlOptions kAirportListOptions{
    .sorted = true, .multiSelect = true, .ownerDrawn = true};

// The column stops of the airport list as designed for a list of 321 pixels.
inline constexpr const char* kAirportColumns = "40,200,10";
inline constexpr int kAirportDesignWidth = 321;

// Installs PanelWndProc as the panel's window procedure and keeps the panel's own one;
// a second call for the subclassed panel changes nothing.
void SubclassPanel(HWND panel);
// Puts the panel's own procedure back.
void UnsubclassPanel(HWND panel);
// The list's row in the table of registered lists (numbered from 1), 0 when absent.
int FindListEntry(HWND list);
LRESULT CALLBACK PanelWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Draws one row of a registered list.
void DrawListItem(HWND list, HDC dc, int index, UINT state);
// Each stop multiplied by width / designWidth, rounded (halves to the even number).
std::string ScaleColumns(int width, const std::string& stops, int designWidth);

// The rows whose airports colour the status lists (MAIN.lbAptItems) and the simulator kind
// the status word names. The caller keeps both alive while the list can be drawn.
void BindAirportRows(const AirportListItems& items, const ManagerValues& values);

// The start-up's set-up of the airport list: subclasses the panel, then registers the list
// with the airport columns scaled to its width and with the status word.
void InstallAirportList(HWND panel, HWND list);

}  // namespace rgw::manager

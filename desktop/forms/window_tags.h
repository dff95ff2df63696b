// What the forms layer writes onto its windows so that a test driver, in this process or
// another, can find forms and controls by name and read their state with plain window calls:
// window class names, window properties and registered message names, and the functions
// that write and read the properties (both sides use these).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace rgw::forms::tags {

inline constexpr wchar_t kFormClass[] = L"RGWForm";
inline constexpr wchar_t kFrameClass[] = L"RGWFrame";
// One message-only window per user-interface thread; it takes the driver's sync markers.
inline constexpr wchar_t kThreadWindowClass[] = L"RGWFormsThread";

// Registered messages.
// Posted to the thread window with a sequence number in wParam; the window remembers it.
inline constexpr wchar_t kMsgSync[] = L"RGWForms.Sync";
// Sent to the thread window: returns the last sequence number it saw.
inline constexpr wchar_t kMsgSyncQuery[] = L"RGWForms.SyncQuery";
// Sent to a form with wParam = global atom of a menu item's name: returns its command id or 0.
inline constexpr wchar_t kMsgMenuId[] = L"RGWForms.MenuId";
// Sent to the thread window with wParam = std::function<void()>*: runs it (same process only).
inline constexpr wchar_t kMsgInvoke[] = L"RGWForms.Invoke";

UINT Message(const wchar_t* name);  // RegisterWindowMessageW, cached per name

// Names travel between processes as global atoms. The atom table ignores case and keeps the
// spelling of whoever added a name first ("btnclose" of one program would come back for the
// "btnClose" of another), so a name is stored with every capital marked: each name keeps its
// own atom and reads back exactly.
ATOM AddNameAtom(std::string_view name);  // GlobalAddAtom; 0 when the table refuses it
std::string NameOfAtom(ATOM atom);        // "" for 0 or an unknown atom

// Writing (the forms layer).
void SetIdentity(HWND hwnd, std::string_view name, int index, int kind);
void SetStyleTags(HWND hwnd, COLORREF back, COLORREF fore, bool bold);
void ClearTags(HWND hwnd);

// Reading (the driver). Name is empty and index/kind -1 for a window that carries none.
std::string Name(HWND hwnd);
int Index(HWND hwnd);
int Kind(HWND hwnd);
COLORREF BackColor(HWND hwnd);  // CLR_INVALID when not tagged
COLORREF ForeColor(HWND hwnd);
bool Bold(HWND hwnd);

}  // namespace rgw::forms::tags

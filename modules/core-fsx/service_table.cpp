// The 47 services of the FSX core in their slots, followed by the closing 0 word. Each slot
// names the routine of the part that owns the service.
#include "service_table.h"

#include "core_module.h"
#include "core_parts.h"
#include "module_loader.h"
#include "net_module.h"

namespace nscx {
namespace {
// Strips the type from a routine's address so that routines with different parameters and calling
// conventions fit one array of untyped words. Nothing checks the signature afterwards:
// `CallService`, for one, casts the word back through `ServiceAt` to the type it expects, so a
// routine's argument words and convention must stay as its callers use them.
template <class Fn>
constexpr const void* At(Fn fn) {
  return reinterpret_cast<const void*>(fn);
}
}  // namespace

// The position in this list is the slot number that callers use, so the order is a contract. A
// routine inserted before `GetNetModule` would move it from 27 to 28 and shift all later ones, and
// a call to 27 would reach the wrong code. Slot 11 differs in convention: it takes variable
// arguments, so its caller clears the stack. The last `nullptr` is the closing word behind slot
// 46.
const CoreServiceTable CoreServices = {{
    At(&GetCoreVersion),          // 0
    At(&GetSimVersion),           // 1
    At(&LoadModule),              // 2
    At(&UnloadModule),            // 3
    At(&CallModule),              // 4
    At(&AddMenuItem),             // 5
    At(&SetMenuItem),             // 6
    At(&ShellOpen),               // 7
    At(&RunModalDialog),          // 8
    At(&SetDialogLayout),         // 9
    At(&SetDialogColors),         // 10
    At(&ShowMessageBox),          // 11, __cdecl
    At(&CreateSound),             // 12
    At(&CreateSoundAt),           // 13
    At(&DeleteSound),             // 14
    At(&PlaySound),               // 15
    At(&StopSound),               // 16
    At(&MoveSoundToEye),          // 17
    At(&SetSoundRange),           // 18
    At(&CreateInterfaceWindow),   // 19
    At(&DestroyInterfaceWindow),  // 20
    At(&MarkInterfaceWindow),     // 21
    At(&SetInterfaceTexts),       // 22
    At(&ShowInterfaceWindow),     // 23
    At(&ClearInterfaceWindow),    // 24
    At(&AddInterfaceLine),        // 25
    At(&IsInterfaceWindowShown),  // 26
    At(&GetNetModule),            // 27
    At(&AddKeyListener),          // 28
    At(&RemoveKeyListener),       // 29
    At(&ReadKeySet),              // 30
    At(&WriteKeySet),             // 31
    At(&OffsetPosition),          // 32
    At(&OffsetFromUser),          // 33
    At(&RunScriptNow),            // 34
    At(&StartScript),             // 35
    At(&StopScript),              // 36
    At(&AddDisplayObject),        // 37
    At(&RemoveDisplayObject),     // 38
    At(&AddAircraftListener),     // 39
    At(&RemoveAircraftListener),  // 40
    At(&AddAircraftHook),         // 41
    At(&RemoveAircraftHook),      // 42
    At(&CallNextAircraftHook),    // 43
    At(&ShowDisplayObject),       // 44
    At(&SetInterfaceTextsEx),     // 45
    At(&AddInterfaceLineEx),      // 46
}, nullptr};

}  // namespace nscx

// NeskCore's exported module records: the `Linkage` with the 67-slot core service table and
// the `ImportTable` that the simulator fills with the `Linkage` addresses of the modules the
// core calls. Every slot points at the service of the file that owns it.
#include "aircraft_watch.h"
#include "call_module.h"
#include "core_module.h"
#include "core_services.h"
#include "core_window.h"
#include "dialogs.h"
#include "hotkeys.h"
#include "interface_windows.h"
#include "key_listeners.h"
#include "menus.h"
#include "motion_objects.h"
#include "positions.h"
#include "registry_values.h"
#include "scripts.h"
#include "shell.h"
#include "sim_vars.h"
#include "player.h"
#include "sounds.h"
#include "ui_message.h"

using namespace neskcore;
namespace fs9 = rgw::fs9;

extern "C" {

// Exported as DATA through NeskCore2004.def.
extern const CoreLinkage Linkage;
// Publishes the core's services to other modules as a constant table of function pointers behind a
// six-field module header, and lists the modules the core itself calls. Callers pick a service by
// its position, so the order is a binary contract: with the 24-byte header and 4-byte pointers,
// slot 6 lies at byte 24 + 6 * 4 = 48. Inserting or reordering an entry would send callers to the
// wrong function. The separate extern declaration is needed because a const object at namespace
// scope otherwise has internal linkage. Import targets start null and must be bound before use.
const CoreLinkage Linkage = {
    {fs9::kNeskCoreModuleId, &CoreModuleInit, &CoreModuleDeinit, 0, 0, fs9::kLinkageVersion},
    {
        &ShellOpen,               // 0
        &ShowHtmlHelp,            // 1
        &RunModalDialog,          // 2
        &ShowMessageBox,          // 3
        &AddMenuItem,             // 4
        &SetMenuItem,             // 5
        &AddKeyListener,          // 6
        &RemoveKeyListener,       // 7
        &ReadRegistryValues,      // 8
        &ReservedService,         // 9
        &RunScriptNow,            // 10
        &StartScript,             // 11
        &StopScript,              // 12
        &AddMotionObject,         // 13
        &RemoveMotionObject,      // 14
        &ScaleByLatitude,         // 15
        &UnscaleByLatitude,       // 16
        &ShowTimedText,           // 17
        &PlaySoundFile,           // 18
        &ReadKeySet,              // 19
        &WriteKeySet,             // 20
        &OffsetPosition,          // 21
        &OffsetFromUser,          // 22
        &ReadSimVar,              // 23
        &WriteSimVar,             // 24
        &SuspendScript,           // 25
        &ResumeScript,            // 26
        &GetCoreVersion,          // 27
        &ShellOpenInSim,          // 28
        &SetObjectPosition,       // 29
        &SetObjectWait,           // 30
        &SetScriptWait,           // 31
        &CheckScriptFile,         // 32
        &LoadScriptEntry,         // 33
        &CreateSound,             // 34
        &DeleteSound,             // 35
        &neskcore::PlaySound,     // 36
        &StopSound,               // 37
        &MoveSoundToEye,          // 38
        &SetSoundRange,           // 39
        &CreateSoundAt,           // 40
        &DistanceAndBearing,      // 41
        &GetPlayerModule,         // 42
        &CreateFloatingWindow,    // 43
        &CallModule,              // 44
        &AttachSoundToObject,     // 45
        &AddMotionObjectEx,       // 46
        &PatchScriptBlock,        // 47
        &ShowUiMessage,           // 48
        &CreateInterfaceWindow,   // 49
        &DestroyInterfaceWindow,  // 50
        &SetInterfaceTexts,       // 51
        &ShowInterfaceWindow,     // 52
        &ClearInterfaceWindow,    // 53
        &AddInterfaceLine,        // 54
        &IsInterfaceWindowShown,  // 55
        &GetSimVersion,           // 56
        &GetNetModule,            // 57
        &AddAircraftListener,     // 58
        &RemoveAircraftListener,  // 59
        &AddAircraftHook,         // 60
        &RemoveAircraftHook,      // 61
        &CallNextAircraftHook,    // 62
        &SetInterfaceTextsEx,     // 63
        &AddInterfaceLineEx,      // 64
        &GetInterfaceStatus,      // 65
        &GetServiceLevel,         // 66
    },
};

// Targets are written by whoever binds the module; the list ends at ModuleId 0.
fs9::ImportEntry ImportTable[] = {
    {fs9::kHostServicesModule, nullptr}, {fs9::kSimStateModule, nullptr},
    {fs9::kSimEventModule, nullptr},     {fs9::kSceneryModule, nullptr},
    {fs9::kTextWindowModule, nullptr},   {fs9::kGeoMathModule, nullptr},
    {fs9::kUserAircraftModule, nullptr}, {fs9::kNeskChorModuleId, nullptr},
    {fs9::kNoModuleId, nullptr},
};

}  // extern "C"

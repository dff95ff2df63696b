// Module 0x0A `TextWindowModule`, the simulator's text windows, as our modules call it: timed
// texts, and text-window objects whose entry table shows, hides, clears and fills them.
//
// An object's first word points to its entry table; entry k is the word at table + 4k and is
// called __stdcall with the object as its first argument (then the arguments listed).
// Line times are in text ticks, 18 a second; 0 ticks means no time limit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fs2004/module_records.h"
#include "simcommon/text_window_object.h"

namespace rgw::fs9::textwin {

using simcommon::kTextTicksPerSecond;

// +200 TimedText(text, style, ticks, option) -> 0: shows a text on the simulator's screen for
// `ticks` text ticks; a later timed text replaces it. Style and option are kept as given.
inline constexpr uint32_t kTimedText = 200;
using TimedTextFn = int32_t(RGW_FS9_ENTRY*)(const char* text, uint32_t style, uint32_t ticks,
                                            uint32_t option);

// The window parameters passed at creation (18 words) and the window objects with their
// entries are the stand-ins' shared text windows (simcommon/text_window_object.h).
using simcommon::kParameterWords;
using simcommon::WindowParameters;
using simcommon::TextWindowObject;

// +216 CreateWindow(name, parameters) -> object or 0 (null name or parameters);
// +220 DestroyWindow(object) -> 1 when it was a live window, else 0.
inline constexpr uint32_t kCreateWindow = 216;
inline constexpr uint32_t kDestroyWindow = 220;
using CreateWindowFn = TextWindowObject*(RGW_FS9_ENTRY*)(const char* name,
                                                         const WindowParameters* parameters);
using DestroyWindowFn = int32_t(RGW_FS9_ENTRY*)(TextWindowObject* object);

using simcommon::kKindHeader;
using simcommon::kKindItem;
using simcommon::kKindTitle;
using simcommon::kMaxKind;
using simcommon::kEntryAddLine;
using simcommon::kEntryClearKind;
using simcommon::kEntryCount;
using simcommon::kEntryIsShown;
using simcommon::kEntryReset;
using simcommon::kEntryShow;
using simcommon::AddLineFn;
using simcommon::ClearKindFn;
using simcommon::IsShownFn;
using simcommon::ResetFn;
using simcommon::ShowFn;
using simcommon::WindowEntry;

inline constexpr uint32_t kTextWindowSize = 256;  // bytes of the `Linkage` record

}  // namespace rgw::fs9::textwin

// The FS2004 stand-in's trace is the stand-ins' shared one (simcommon/trace.h).
#pragma once

#include "simcommon/trace.h"

namespace rgw::fs9 {
using simcommon::Trace;
using simcommon::TraceEvent;
}  // namespace rgw::fs9

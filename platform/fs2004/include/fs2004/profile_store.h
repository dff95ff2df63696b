// The FS2004 stand-in's settings service (host entries +208 to +252) is the stand-ins' shared
// profile store (simcommon/profile_store.h).
#pragma once

#include "simcommon/profile_store.h"

namespace rgw::fs9 {
using simcommon::ProfileStore;
}  // namespace rgw::fs9

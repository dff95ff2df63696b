// The stream assembler's former place, kept for tests written against it: the assembler now
// lives in the host library (fs2004/stream_assembler.h), since fs2004sim's scenario files use it.
#pragma once

#include "fs2004/stream_assembler.h"

namespace rgw::fs9::testing {
using rgw::fs9::StreamAssembler;
}  // namespace rgw::fs9::testing

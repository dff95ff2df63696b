// Services and routines of the core's other parts that are not built yet: each does nothing
// and returns 0 (a window routine passes every message on to the kept one). Every block
// belongs to one part; it goes when that part defines its routines.
#include "core_parts.h"
#include "core_state.h"

namespace nscx {


}  // namespace nscx

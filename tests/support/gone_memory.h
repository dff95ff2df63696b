// Memory of a scenery, a package or a module that goes while our modules still hold its
// address. Its pages are decommitted: a read or a write faults as after a release, while the
// addresses stay reserved until the test releases them. Released at once, they could be given
// to another allocation of the process (a sound thread's, the heap's) before the next tick,
// and the record that went would look alive again with other contents.
#pragma once

#include <windows.h>

namespace rgw::test {

// `base` is what VirtualAlloc returned; the whole allocation goes.
inline bool MakeGone(void* base) { return VirtualFree(base, 0, MEM_DECOMMIT) != 0; }

// Gives the addresses back at the end of the test.
inline void ReleaseGone(void* base) { VirtualFree(base, 0, MEM_RELEASE); }

}  // namespace rgw::test

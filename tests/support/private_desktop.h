// Test programs that make or look for core and client windows run on a desktop of their own:
// FindWindow looks only at the caller's desktop, so core windows and client windows of test
// programs running beside this one are not found here, and ours are not found there.
#pragma once

namespace rgw::test {

// Puts the calling thread on this process's private desktop (made on first use). Call it
// before the thread creates any window.
bool UsePrivateDesktop();
// Puts the calling thread on a second private desktop of this process: windows made there do
// not see the first desktop's windows (a link client there finds no core window and uses TCP).
bool UseSecondPrivateDesktop();

}  // namespace rgw::test

// Test programs of the client library run on a desktop of their own: FindWindow looks only at
// the caller's desktop, so core windows and client windows of test programs running beside
// this one are not found here, and ours are not found there.
#pragma once

namespace rgw::link::test {

// Puts the calling thread on this process's private desktop (made on first use). Call it
// before the thread creates any window.
bool UsePrivateDesktop();

}  // namespace rgw::link::test

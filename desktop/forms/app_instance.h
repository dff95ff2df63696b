// The previous-instance test of the desktop programs: whether another process of the same
// program is running, through a named mutex that each running instance holds.
#pragma once

#include <string>
#include <string_view>

namespace rgw::forms {

// The mutex name for a program title ("RGWConfig" -> "Local\RGW.Instance.RGWConfig").
std::wstring InstanceMutexName(std::string_view programTitle);

// True while another process holds the program's mutex. When none does, this process takes
// it and keeps it until it ends. May be called again (the programs test twice, a second
// apart): each call looks afresh.
bool PreviousInstanceRunning(std::string_view programTitle);

}  // namespace rgw::forms

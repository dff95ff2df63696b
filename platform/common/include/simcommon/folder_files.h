// File and folder helpers of the stand-in simulators' temporary simulator folders: making a
// folder path, removing a folder tree, and finding a stand-in support file (a facade DLL, a
// test module) beside the running program or in ..\bin.
#pragma once

#include <string>

namespace rgw::simcommon {

std::string FolderOf(const std::string& path);  // "." when there is no folder part
bool MakeAll(const std::string& folder);        // creates every missing folder of the path
void RemoveTree(const std::string& folder);
std::string FindSupportFile(const std::string& name);  // empty when not found
// A new folder under the temporary folder, named prefix-process-counter-ticks; empty on failure.
std::string MakeTempFolder(const std::string& prefix);

}  // namespace rgw::simcommon

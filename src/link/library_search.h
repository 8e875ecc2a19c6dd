#pragma once

#include <string>
#include <vector>

// The folders searched for the link library, in order, before the system's ordinary library
// search: the program's own folder; for an installed program then the user's data folder
// ($XDG_DATA_HOME/zav3manager/), where a user puts a library of their own, and
// <prefix>/lib/zav3manager/, where the emulated phone is installed.
std::vector<std::string> linkLibraryFolders(const std::string& programDir);

#pragma once

#include "link/pe_image.h"

#include <optional>
#include <string>
#include <vector>

// How the bridge that serves a gbp.dll is started: the bridge of the library's width, found in
// the first of the link library's folders that has it, else, for an installed program, in its
// helper programs' folder; off Windows under Wine (from the PATH, with its own messages silenced
// unless WINEDEBUG says otherwise, in the user's WINEPREFIX).
struct BridgeCommand {
    std::vector<std::string> command;
    std::vector<std::string> environment; // "NAME=value" settings for the bridge
};

std::optional<BridgeCommand> bridgeCommandFor(const std::string& dllPath, DllMachine machine,
                                              const std::vector<std::string>& folders,
                                              std::string& failure);

// Where an installed program keeps the bridges, <prefix>/libexec/zav3manager/; empty for a
// program that is not installed, whose bridges lie beside it.
std::string installedBridgeFolder(const std::string& programDir);

// A path as a Windows program under Wine names it: Wine's drive Z: is the root of the file
// system.
std::string wineWindowsPath(const std::string& path);

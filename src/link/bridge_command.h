#pragma once

#include "link/pe_image.h"

#include <optional>
#include <string>
#include <vector>

// How the bridge that serves a gbp.dll is started: the bridge of the library's width, found in
// the first of the link library's folders that has it, else, for an installed program, in its
// helper programs' folder; off Windows under Wine (from the PATH, in the user's WINEPREFIX, with
// Wine's debug messages but its errors left out unless WINEDEBUG says otherwise: what Wine says
// goes to the log, and its errors tell why a bridge did not start).
struct BridgeCommand {
    std::vector<std::string> command;
    std::vector<std::string> environment; // "NAME=value" settings for the bridge
    // Under Wine: the wineserver of that Wine (empty when there is none) and the prefix the
    // bridge runs in.
    std::string wineserver;
    std::string winePrefix;
};

// WINEDEBUG for the bridge when the user sets none: Wine's errors and messages, without the
// notes on what it has not implemented.
inline constexpr const char* BridgeWineDebug = "fixme-all";

std::optional<BridgeCommand> bridgeCommandFor(const std::string& dllPath, DllMachine machine,
                                              const std::vector<std::string>& folders,
                                              std::string& failure);

// Where an installed program keeps the bridges, <prefix>/libexec/zav3manager/; empty for a
// program that is not installed, whose bridges lie beside it.
std::string installedBridgeFolder(const std::string& programDir);

// A path as a Windows program under Wine names it: Wine's drive Z: is the root of the file
// system.
std::string wineWindowsPath(const std::string& path);

#pragma once

#include "cli/cli_context.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// What `zav3ctl doctor` looks at besides the environment (PATH, WINEPREFIX, HOME), which it
// shares with the binding.
struct DoctorSetup {
    std::vector<std::string> libraryFolders;     // the binding's folders, in its order
    std::string wineLoaderFolder;                // where the loaders of each width are
    std::chrono::milliseconds bridgeWait{60000}; // for the bridge's hello
    std::chrono::milliseconds wineWait{300000};  // for each of Wine's tools run by --map
    // Starts the prefix's wineserver again so that Wine makes its COM links anew from the
    // registry (restartPrefixServer of wine_tools.h): empty when it did, else why not. None
    // means it cannot be done.
    std::function<std::string(const std::string& prefix, int port, const ProgramLog& log)>
        restartPrefix;
};

// The setup for a zav3ctl in the given folder.
DoctorSetup doctorSetupFor(const std::string& programDir);

// `doctor [--port N]`: walks the chain to the phone, one line a step, on standard output; 0 when
// every step is fine, else 1. `doctor --map COMn=DEVICE` maps the port in the Wine prefix.
int runDoctorWith(CliContext& c, const DoctorSetup& setup);
int runDoctor(CliContext& c);

// Maps the port in the prefix the bridge uses, the way that lasts, and checks that the prefix's
// link then leads to the device; 0 when it does and the device can be used, else 1.
int mapComPort(const std::string& mapping, const DoctorSetup& setup, const ProgramLog& log,
               std::ostream& out);

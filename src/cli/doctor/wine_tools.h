#pragma once

#include "cli/doctor/bounded_run.h"
#include "platform/state_log.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// Wine's own tools as doctor runs them (off Windows): each with the prefix's wineserver started
// first as the bridge gets it, one that no serial device becomes the controlling terminal of,
// its standard error going to the log.

// "WINEDEBUG=-all" unless the user has set WINEDEBUG: the tools' messages are no use here.
std::vector<std::string> wineToolEnvironment();

// Runs a Wine tool (command[0] is the wine to run it with) for at most `wait`.
RunOutcome runWineTool(const std::vector<std::string>& command, std::chrono::milliseconds wait,
                       const ProgramLog& log);

// Why a tool did not do its work: it took too long, could not start, or its status and the
// last line it wrote.
std::string whyNot(const RunOutcome& outcome, std::chrono::milliseconds wait);

// Waits a while for the prefix's dosdevices/comN to lead to the device (Wine's mount manager
// remakes it soon after the prefix's wineserver starts); where it leads in the end.
std::optional<std::string> linkOnceRemade(const std::string& prefix, int port,
                                          const std::string& device);

// Starts the prefix's wineserver again so that Wine remakes the prefix's COM links from its
// registry, and waits for COMn's link to follow the registry; empty when Wine was started
// again, else why not. A wineserver still serving other programs is waited for a moment, never
// ended: ending it would end them.
std::string restartPrefixServer(const std::string& prefix, int port, std::chrono::milliseconds wait,
                                const ProgramLog& log);

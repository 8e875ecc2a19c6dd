#pragma once

#include "link/bridge_command.h"
#include "link/bridge_link.h"
#include "platform/state_log.h"

#include <chrono>
#include <memory>
#include <string>

// Starts the bridge under Wine (off Windows): first the prefix's wineserver, started so that no
// serial device becomes its controlling terminal (wine_server.h), then the bridge. The standard
// error of both, and so all Wine and its programs say, goes to the log and never to the user's
// terminal. When the bridge does not greet, what Wine said last joins the reason in `failure`.
std::unique_ptr<BridgeLink> startBridgeUnderWine(const BridgeCommand& start,
                                                 std::chrono::milliseconds helloWait,
                                                 const ProgramLog& log, std::string& failure);

/*
 * Starts the bridge under Wine, with the standard error of both the wineserver and the bridge
 * drained into the log. The inner block closes the wineserver's drain before the bridge starts.
 * The bridge's output is labelled with the file name of the command's second word.
 */
#include "link/wine_bridge.h"

#include "link/wine_output.h"
#include "link/wine_server.h"

#include <filesystem>

namespace {

// Time for what a bridge that has ended wrote last to reach the log's drain.
constexpr std::chrono::milliseconds LastWordsWait{1000};

} // namespace

std::unique_ptr<BridgeLink> startBridgeUnderWine(const BridgeCommand& start,
                                                 std::chrono::milliseconds helloWait,
                                                 const ProgramLog& log, std::string& failure) {
    {
        WineOutput serverOutput(log, "wineserver");
        const WineServerStart server = ensureWineServer(start.wineserver, start.winePrefix,
                                                        start.environment, serverOutput.writeEnd());
        log.add(server.note);
    }
    const std::string bridge = start.command.size() > 1
                                   ? std::filesystem::path(start.command[1]).filename().string()
                                   : std::string("the bridge");
    WineOutput bridgeOutput(log, bridge);
    auto link = BridgeLink::start(start.command, start.environment, helloWait, failure,
                                  bridgeOutput.writeEnd());
    // Closing this end right after the start leaves the bridge as the only writer. The drain can
    // then reach its end when the bridge exits, and lastWords stops waiting.
    bridgeOutput.closeWriteEnd();
    if (!link) {
        const std::string said = bridgeOutput.lastWords(LastWordsWait);
        if (!said.empty())
            failure += "; Wine said: " + said;
    }
    return link;
}

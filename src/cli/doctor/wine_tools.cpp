/*
 * Runs Wine's command-line tools for the doctor with a bounded wait, and restarts a prefix so that
 * Wine rebuilds its COM links. runWineTool first makes sure the prefix's wineserver is up and logs
 * its output, then runs the command. restartPrefixServer waits for any old wineserver to end,
 * starts Wine again through runWineTool with a registry query, and then polls with linkOnceRemade.
 * whyNot turns a failed RunOutcome into a reason the user can read. On Windows only the bounded
 * run remains, and a restart is refused.
 */
#include "cli/doctor/wine_tools.h"

#include "cli/doctor/com_port_mapping.h"

#include <cstdlib>
#include <thread>

#if !defined(_WIN32)
#include "link/wine_com_ports.h"
#include "link/wine_loader.h"
#include "link/wine_output.h"
#include "link/wine_server.h"
#endif

namespace {

constexpr const char* PortsKey = "HKLM\\Software\\Wine\\Ports";
// How long the mount manager may take to remake the link once Wine has started again.
constexpr std::chrono::seconds LinkWait{10};
// A wineserver ends a few seconds after its last program; one that serves a program still
// running does not.
constexpr std::chrono::seconds ServerEndWait{4};
constexpr std::chrono::milliseconds Poll{100};

} // namespace

std::vector<std::string> wineToolEnvironment() {
    const char* debug = std::getenv("WINEDEBUG");
    // A WINEDEBUG the user set to anything non-empty passes through untouched because nothing is
    // added; an empty one counts as unset.
    if (debug && debug[0] != '\0')
        return {};
    return {"WINEDEBUG=-all"};
}

std::string whyNot(const RunOutcome& outcome, std::chrono::milliseconds wait) {
    if (outcome.timedOut)
        return "it took longer than " +
               std::to_string(std::chrono::duration_cast<std::chrono::seconds>(wait).count()) +
               " s and was ended";
    std::string output = outcome.output;
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
        output.pop_back();
    const std::string last = output.substr(output.find_last_of('\n') + 1);
    if (!outcome.started)
        return "it could not be started" + (last.empty() ? "" : ": " + last);
    return "it ended with status " + std::to_string(outcome.status) +
           (last.empty() ? "" : ": " + last);
}

std::optional<std::string> linkOnceRemade(const std::string& prefix, int port,
                                          const std::string& device) {
    const auto deadline = std::chrono::steady_clock::now() + LinkWait;
    auto target = dosDeviceTarget(prefix, port);
    // Returns whatever the link leads to at the end, which may be another path or nothing once
    // LinkWait has passed; callers compare it with the device themselves.
    while (target != device && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(Poll);
        target = dosDeviceTarget(prefix, port);
    }
    return target;
}

#if !defined(_WIN32)

RunOutcome runWineTool(const std::vector<std::string>& command, std::chrono::milliseconds wait,
                       const ProgramLog& log) {
    {
        // Kept in its own block so that serverOutput is destroyed before the tool itself runs.
        WineOutput serverOutput(log, "wineserver");
        log.add(ensureWineServer(wineServerBeside(command.front()), winePrefix(),
                                 wineToolEnvironment(), serverOutput.writeEnd())
                    .note);
    }
    return runBounded(command, wineToolEnvironment(), wait);
}

std::string restartPrefixServer(const std::string& prefix, int port, std::chrono::milliseconds wait,
                                const ProgramLog& log) {
    const std::string wine = wineLoaderFor(false); // either width starts the prefix
    if (wine.empty())
        return "there is no wine on the PATH";
    const auto deadline = std::chrono::steady_clock::now() + ServerEndWait;
    auto running = wineServerOf(prefix);
    // Polls at Poll for up to ServerEndWait, because Wine must start with no old wineserver left,
    // or that one would keep the links it already made.
    while (running && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(Poll);
        running = wineServerOf(prefix);
    }
    if (running)
        return "its wineserver (process " + std::to_string(*running) +
               ") still serves other Wine programs, and keeps the links it made when it started";
    const std::string name = comPortName(port);
    const RunOutcome started = runWineTool({wine, "reg", "query", PortsKey, "/v", name}, wait, log);
    if (!succeeded(started))
        return "Wine did not start: " + whyNot(started, wait);
    // A registry that names no device leaves nothing to wait for; the link's final target is not
    // checked here, so an empty result means only that Wine started.
    if (const auto device = registryComPort(prefix, port))
        linkOnceRemade(prefix, port, *device);
    return {};
}

#else

RunOutcome runWineTool(const std::vector<std::string>& command, std::chrono::milliseconds wait,
                       const ProgramLog&) {
    return runBounded(command, wineToolEnvironment(), wait);
}

std::string restartPrefixServer(const std::string&, int, std::chrono::milliseconds,
                                const ProgramLog&) {
    return "Windows has no Wine prefix";
}

#endif

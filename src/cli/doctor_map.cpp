/*
 * Carries out doctor --map COMn=DEVICE. It parses the argument and writes the mapping into the
 * Wine prefix's registry under the Ports key. It then ends the wineserver and starts Wine again so
 * the mount manager rebuilds the dosdevices link, waits for that link to lead to the device, and
 * checks the device itself. Each step prints a fine line, or the command stops at the first wrong
 * line with ExitPhoneFailed. On Windows the argument is still parsed, so a malformed one is
 * reported as such before the command is refused.
 */
#include "cli/bounded_run.h"
#include "cli/com_port_mapping.h"
#include "cli/doctor_checks.h"
#include "cli/doctor_command.h"
#include "cli/exit_status.h"
#include "cli/number_text.h"
#include "cli/wine_setup.h"
#include "link/child_process.h"

#include <cctype>
#include <cstdlib>
#include <thread>

ComPortMapping parseComPortMapping(const std::string& text) {
    const std::size_t equals = text.find('=');
    const std::string name = text.substr(0, equals);
    // Only the first three characters are lowercased, so "com2", "COM2" and "Com2" are all
    // accepted; "COM3=/dev/ttyUSB0" gives port 3 and device "/dev/ttyUSB0".
    std::string head = name.substr(0, 3);
    for (char& c : head)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto port = head == "com" ? decimalIn(name.substr(3), 1, HighestComPort) : std::nullopt;
    // A missing = and a bad port give the same message; with no = the name is the whole text, so
    // "COM3" alone reads a port before it is refused.
    if (equals == std::string::npos || !port)
        throw UsageError("--map takes COMn=DEVICE with n from 1 to 256 (COM1=/dev/ttyUSB0), not '" +
                         text + "'");
    const std::string device = text.substr(equals + 1);
    // Only the leading slash is checked here; whether the device is there is left to the later
    // steps.
    if (device.empty() || device[0] != '/')
        throw UsageError("--map needs the device as an absolute path (COM1=/dev/ttyUSB0), not '" +
                         device + "'");
    return {*port, device};
}

#if !defined(_WIN32)

#include "link/wine_loader.h"

namespace {

constexpr const char* PortsKey = "HKLM\\Software\\Wine\\Ports";

// How long the mount manager may take to remake the link once Wine has started again.
constexpr std::chrono::seconds LinkWait{10};
constexpr std::chrono::seconds WineserverWait{30};

// Wine's own messages stay quiet unless the user asks for them.
std::vector<std::string> wineEnvironment() {
    const char* debug = std::getenv("WINEDEBUG");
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
    // Output with a single line has no newline left, so npos + 1 wraps to 0 and that line is used
    // whole.
    const std::string last = output.substr(output.find_last_of('\n') + 1);
    if (!outcome.started)
        return "it could not be started" + (last.empty() ? "" : ": " + last);
    return "it ended with status " + std::to_string(outcome.status) +
           (last.empty() ? "" : ": " + last);
}

// Waits until the prefix's link leads to the device; where it leads in the end.
std::optional<std::string> linkOnceRemade(const std::string& prefix, const ComPortMapping& map) {
    const auto deadline = std::chrono::steady_clock::now() + LinkWait;
    auto target = dosDeviceTarget(prefix, map.port);
    // A nullopt target never equals the device, so a missing link keeps the loop going until
    // LinkWait runs out.
    while (target != map.device && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        target = dosDeviceTarget(prefix, map.port);
    }
    return target;
}

// The registry value set, the wineserver ended so the mount manager rebuilds the links, and
// Wine started again for it to do so; the failed step's line, or nothing.
std::optional<DoctorLine> writeMapping(const std::string& wine, const ComPortMapping& map,
                                       const DoctorSetup& setup) {
    const std::string name = comPortName(map.port);
    // The /f switch overwrites a value that is already there, so mapping the same port twice
    // replaces its device.
    const RunOutcome added =
        runBounded({wine, "reg", "add", PortsKey, "/v", name, "/d", map.device, "/f"},
                   wineEnvironment(), setup.wineWait);
    if (!succeeded(added))
        return wrongLine("wine reg add " + std::string(PortsKey) + " /v " + name +
                             " did not take: " + whyNot(added, setup.wineWait),
                         "run it by hand to see Wine's messages");
    const std::string wineserver = findOnPath("wineserver");
    if (wineserver.empty())
        return wrongLine("no wineserver on the PATH to restart the prefix",
                         "as root: apt-get install wine");
    // The outcome of -k is not checked; the query that follows is what shows whether Wine comes
    // back, and starting Wine again is what lets the mount manager remake the link.
    runBounded({wineserver, "-k"}, wineEnvironment(), WineserverWait);
    const RunOutcome restarted =
        runBounded({wine, "reg", "query", PortsKey, "/v", name}, wineEnvironment(), setup.wineWait);
    if (!succeeded(restarted))
        return wrongLine("Wine did not start again after the mapping: " +
                             whyNot(restarted, setup.wineWait),
                         "run: wine reg query '" + std::string(PortsKey) + "'");
    return std::nullopt;
}

} // namespace

#endif

int mapComPort(const std::string& text, const DoctorSetup& setup, std::ostream& out) {
    const ComPortMapping map = parseComPortMapping(text);
#if defined(_WIN32)
    (void)setup, (void)out;
    throw UsageError("--map maps a COM port in Wine; Windows has its own COM ports");
#else
    const std::string wine = wineLoaderFor(false); // either width reads and writes the registry
    if (wine.empty()) {
        printDoctorLine(out, wineLine(DllMachine::I386));
        return ExitPhoneFailed;
    }
    const std::string prefix = winePrefix();
    const std::string name = comPortName(map.port);
    if (const auto failed = writeMapping(wine, map, setup)) {
        printDoctorLine(out, *failed);
        return ExitPhoneFailed;
    }
    printDoctorLine(out, fineLine("registry of " + prefix + ": " + PortsKey + "\\" + name + " = " +
                                  map.device));
    // Reached only after the registry write and the restart have both succeeded; a link still
    // wrong after LinkWait is reported together with where it leads.
    const auto target = linkOnceRemade(prefix, map);
    if (target != map.device) {
        printDoctorLine(out, wrongLine(dosDevicePath(prefix, map.port) + " leads to " +
                                           target.value_or("nothing") + ", not " + map.device,
                                       "run zav3ctl doctor --map " + text + " again"));
        return ExitPhoneFailed;
    }
    printDoctorLine(out, fineLine(dosDevicePath(prefix, map.port) + " -> " + map.device +
                                  ", made by Wine from the registry: it lasts"));
    const DoctorLine device = portLine(prefix, map.port);
    printDoctorLine(out, device);
    // The exit status follows this final device check, not only the link.
    return device.verdict == Verdict::Fine ? ExitSuccess : ExitPhoneFailed;
#endif
}

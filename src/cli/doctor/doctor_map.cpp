/*
 * Handles `doctor --map COMn=DEVICE`. The text is parsed into a port and an absolute device path.
 * Off Windows, Wine writes that value under the Ports key, the prefix's wineserver is killed, and
 * a Wine registry query starts it again. The link Wine then makes is compared with the device, and
 * the port's usual doctor line gives the verdict. Each failing step prints its line and returns
 * ExitPhoneFailed.
 */
#include "cli/doctor/com_port_mapping.h"
#include "cli/doctor/doctor_checks.h"
#include "cli/doctor/doctor_command.h"
#include "cli/doctor/root_command.h"
#include "cli/doctor/wine_setup.h"
#include "cli/doctor/wine_tools.h"
#include "cli/exit_status.h"
#include "cli/number_text.h"
#include "link/child_process.h"

#include <cctype>
#include <cstdlib>
#include <thread>

// Without '=', find gives npos, so name is the whole text and the check below refuses it.
ComPortMapping parseComPortMapping(const std::string& text) {
    const std::size_t equals = text.find('=');
    const std::string name = text.substr(0, equals);
    std::string head = name.substr(0, 3);
    for (char& c : head)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The head is compared without regard to case, so "COM3=/dev/ttyS0" and "com3=/dev/ttyS0" both
    // give port 3. The digits are read only once the head is "com", so the name is then at least
    // three long.
    const auto port = head == "com" ? decimalIn(name.substr(3), 1, HighestComPort) : std::nullopt;
    if (equals == std::string::npos || !port)
        throw UsageError("--map takes COMn=DEVICE with n from 1 to 256 (COM1=/dev/ttyUSB0), not '" +
                         text + "'");
    // Only an absolute path is taken; an empty device, as in "COM1=", is refused too.
    const std::string device = text.substr(equals + 1);
    if (device.empty() || device[0] != '/')
        throw UsageError("--map needs the device as an absolute path (COM1=/dev/ttyUSB0), not '" +
                         device + "'");
    return {*port, device};
}

#if !defined(_WIN32)

#include "link/wine_com_ports.h"
#include "link/wine_loader.h"
#include "link/wine_server.h"

namespace {

constexpr const char* PortsKey = "HKLM\\Software\\Wine\\Ports";

constexpr std::chrono::seconds WineserverWait{30};

// The registry value set, the wineserver ended so the mount manager rebuilds the links, and
// Wine started again for it to do so; the failed step's line, or nothing.
std::optional<DoctorLine> writeMapping(const std::string& wine, const ComPortMapping& map,
                                       const DoctorSetup& setup, const ProgramLog& log) {
    const std::string name = comPortName(map.port);
    // With /f, reg add overwrites a value already there, so mapping the same port twice replaces
    // its device.
    const RunOutcome added = runWineTool(
        {wine, "reg", "add", PortsKey, "/v", name, "/d", map.device, "/f"}, setup.wineWait, log);
    if (!succeeded(added))
        return wrongLine("wine reg add " + std::string(PortsKey) + " /v " + name +
                             " did not take: " + whyNot(added, setup.wineWait),
                         "run it by hand to see Wine's messages");
    const std::string wineserver = wineServerBeside(wine);
    if (wineserver.empty())
        return wrongLine("no wineserver on the PATH to restart the prefix",
                         asRoot({{"apt-get", "install", "wine"}}));
    // The kill's outcome is not checked: the query below, which starts Wine in the prefix again,
    // is what tells whether the restart took.
    runBounded({wineserver, "-k"}, wineToolEnvironment(), WineserverWait);
    const RunOutcome restarted =
        runWineTool({wine, "reg", "query", PortsKey, "/v", name}, setup.wineWait, log);
    if (!succeeded(restarted))
        return wrongLine("Wine did not start again after the mapping: " +
                             whyNot(restarted, setup.wineWait),
                         "run: wine reg query '" + std::string(PortsKey) + "'");
    return std::nullopt;
}

} // namespace

#endif

int mapComPort(const std::string& text, const DoctorSetup& setup, const ProgramLog& log,
               std::ostream& out) {
    const ComPortMapping map = parseComPortMapping(text);
#if defined(_WIN32)
    (void)setup, (void)log, (void)out;
    throw UsageError("--map maps a COM port in Wine; Windows has its own COM ports");
#else
    const std::string wine = wineLoaderFor(false); // either width reads and writes the registry
    if (wine.empty()) {
        // When no loader is found, the Wine line for 32-bit is printed to say so.
        printDoctorLine(out, wineLine(DllMachine::I386));
        return ExitPhoneFailed;
    }
    const std::string prefix = winePrefix();
    const std::string name = comPortName(map.port);
    // Wine's tools would wait for a stopped wineserver as long as they may run.
    if (const auto server = wineServerOf(prefix); server && isStopped(*server)) {
        printDoctorLine(out, wineServerLine(prefix));
        return ExitPhoneFailed;
    }
    if (const auto failed = writeMapping(wine, map, setup, log)) {
        printDoctorLine(out, *failed);
        return ExitPhoneFailed;
    }
    printDoctorLine(out, fineLine("registry of " + prefix + ": " + PortsKey + "\\" + name + " = " +
                                  map.device));
    const auto target = linkOnceRemade(prefix, map.port, map.device);
    // A missing link comes back empty, never equals the device, and is shown as "nothing".
    if (target != map.device) {
        printDoctorLine(out, wrongLine(dosDevicePath(prefix, map.port) + " leads to " +
                                           target.value_or("nothing") + ", not " + map.device,
                                       "run zav3ctl doctor --map " + text + " again"));
        return ExitPhoneFailed;
    }
    printDoctorLine(out, fineLine(dosDevicePath(prefix, map.port) + " -> " + map.device +
                                  ", made by Wine from the registry: it lasts"));
    // The server was restarted just above, so no restart function is passed; portLine only reports
    // the device and whether this user may open it, and the exit status follows its verdict.
    const DoctorLine device = portLine(prefix, map.port, {});
    printDoctorLine(out, device);
    return device.verdict == Verdict::Fine ? ExitSuccess : ExitPhoneFailed;
#endif
}

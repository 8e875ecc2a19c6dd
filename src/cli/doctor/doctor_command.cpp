#include "cli/doctor/doctor_command.h"

#include "cli/doctor/doctor_checks.h"
#include "cli/doctor/wine_setup.h"
#include "cli/doctor/wine_tools.h"
#include "cli/exit_status.h"
#include "cli/number_text.h"
#include "link/library_search.h"
#include "link/wine_com_ports.h"

#if !defined(_WIN32)
#include "link/wine_server.h"
#endif

#include <algorithm>

namespace {

class Walk {
public:
    explicit Walk(std::ostream& out) : out_(out) {}

    // Prints the step; false when the walk ends with it.
    bool step(const DoctorLine& line) {
        printDoctorLine(out_, line);
        problems_ += line.verdict == Verdict::Wrong ? 1 : 0;
        fine_ = fine_ && line.verdict != Verdict::Wrong;
        blocked_ = blocked_ || (line.verdict == Verdict::Wrong && line.endsWalk);
        return !blocked_;
    }

    // Whether an earlier step ended the walk, said once for the steps left out.
    bool blocked() {
        if (blocked_ && !saidBlocked_)
            printDoctorLine(out_, notNeededLine("the steps after this are left until the above "
                                                "is fixed"));
        saidBlocked_ = saidBlocked_ || blocked_;
        return blocked_;
    }

    int status() const { return fine_ ? ExitSuccess : ExitPhoneFailed; }

    // What the walk reaches when it is fine, for its closing line: "the phone answers on COM1".
    void setReached(std::string reached) { reached_ = std::move(reached); }

    // The walk's end: what was left out, a closing line, then its status.
    int end() {
        const bool stoppedShort = blocked();
        if (fine_)
            out_ << "all is well" << (reached_.empty() ? "" : ": " + reached_) << "\n";
        else
            out_ << problems_ << (problems_ == 1 ? " problem remains" : " problems remain")
                 << (stoppedShort ? ", and the steps after it are still to be checked" : "")
                 << ": fix " << (problems_ == 1 ? "it" : "them in order")
                 << " and run zav3ctl doctor again\n";
        return status();
    }

private:
    std::ostream& out_;
    int problems_ = 0;
    std::string reached_;
    bool fine_ = true;
    bool blocked_ = false;
    bool saidBlocked_ = false;
};

int portOf(CliContext& c) {
    const auto given = c.line.value("--port");
    if (!given)
        return c.user.port();
    const auto port = decimalIn(*given, 1, 256);
    if (!port)
        throw UsageError("'" + *given + "' is no port number (1 is COM1)");
    return *port;
}

// InitGBPMode on the port, the last step: what the walk reached when it is fine.
void walkInit(Walk& walk, PhoneLink& link, int port, bool throughWine) {
    if (walk.step(initLine(link, port, throughWine)))
        walk.setReached(phoneName(link) + " answers on " + comPortName(port));
}

// A library of this system: bound in this process, no Wine between.
int walkPlatformLibrary(Walk& walk, PhoneLink& link, const DoctorSetup& setup, int port) {
    link.bindLibrary(setup.libraryFolders);
    if (!walk.step(boundLibraryLine(link)))
        return walk.end();
    walk.step(notNeededLine("Wine, its prefix and COM mapping: not needed, the library is "
                            "this system's own and opens the port itself"));
    if (walk.step(inProcessLine(link)))
        walkInit(walk, link, port, false);
    return walk.end();
}

// The Wine side of a gbp.dll: the loader of its width, the prefix, its wineserver, the port's
// device. Whether the port is fine.
bool walkWine(Walk& walk, const DoctorSetup& setup, const ProgramLog& log, DllMachine machine,
              int port) {
#if defined(_WIN32)
    (void)setup, (void)log, (void)machine, (void)port;
    walk.step(notNeededLine("Wine: not needed on Windows"));
    return true;
#else
    walk.step(wineLine(machine));
    walk.step(loaderLine(setup.wineLoaderFolder, machine));
    const std::string prefix = winePrefix();
    // Without a prefix of its own, the port has nowhere to be mapped yet.
    const DoctorLine prefixFound = prefixLine(prefix, port);
    walk.step(prefixFound);
    if (prefixFound.verdict != Verdict::Fine)
        return false;
    // Before anything starts Wine in the prefix: a stopped wineserver would keep it waiting.
    if (!walk.step(wineServerLine(prefix)))
        return false;
    std::function<std::string()> restart;
    if (setup.restartPrefix)
        restart = [&] { return setup.restartPrefix(prefix, port, log); };
    const DoctorLine portFound = portLine(prefix, port, restart);
    walk.step(portFound);
    return portFound.verdict == Verdict::Fine;
#endif
}

int walkWindowsLibrary(Walk& walk, PhoneLink& link, const DoctorSetup& setup,
                       const std::vector<std::string>& places, const std::string& dll, int port) {
    walk.step(windowsLibraryLine(places, dll));
    std::optional<DllMachine> machine;
    if (!walk.step(widthLine(dll, machine)))
        return walk.end();
    const bool portFine = walkWine(walk, setup, link.log(), *machine, port);
    if (walk.blocked())
        return walk.end();
    link.bindLibrary(setup.libraryFolders);
#if defined(_WIN32)
    const bool underWine = false;
#else
    const bool underWine = link.bridgeProcessId() != 0;
#endif
    if (!walk.step(bridgeLine(link, dll, *machine, setup.libraryFolders)))
        return walk.end();
    // A port that is wrong would fail InitGBPMode too: its one fix is the port's.
    if (portFine)
        walkInit(walk, link, port, underWine);
    else
        walk.step(notNeededLine(
            "InitGBPMode: not tried until " +
            (port < 1 ? std::string("a port is chosen") : comPortName(port) + " above is fixed")));
    return walk.end();
}

} // namespace

DoctorSetup doctorSetupFor(const std::string& programDir) {
    DoctorSetup setup;
    setup.libraryFolders = linkLibraryFolders(programDir);
    setup.wineLoaderFolder = WineLoaderFolder;
    const auto wait = setup.wineWait;
    setup.restartPrefix = [wait](const std::string& prefix, int port, const ProgramLog& log) {
        return restartPrefixServer(prefix, port, wait, log);
    };
    return setup;
}

int runDoctor(CliContext& c) {
    return runDoctorWith(c, doctorSetupFor(c.programDir));
}

int runDoctorWith(CliContext& c, const DoctorSetup& setup) {
    if (const auto mapping = c.line.value("--map"))
        return mapComPort(*mapping, setup, c.log, c.out);
    const int port = portOf(c);
    // The walk ends with InitGBPMode on the port: not while another program talks to the phone.
    // Locked where the library it will bind tells, before anything is bound.
    c.holdPort(port, portPlaceForBinding(setup.libraryFolders));
    Walk walk(c.out);
    PhoneLink link;
    link.setBridgeWait(setup.bridgeWait);
    link.setLog(c.log);
    const std::vector<std::string> places = PhoneLink::libraryPlaces(setup.libraryFolders);
    const std::string found = firstLibraryFound(places);
    if (found.empty() || !PhoneLink::isWindowsLibrary(found))
        return walkPlatformLibrary(walk, link, setup, port);
    return walkWindowsLibrary(walk, link, setup, places, found, port);
}

#include "cli/doctor/doctor_command.h"

#include "cli/doctor/doctor_checks.h"
#include "cli/doctor/wine_setup.h"
#include "cli/doctor/wine_tools.h"
#include "cli/exit_status.h"
#include "cli/number_text.h"
#include "link/library_search.h"

#if !defined(_WIN32)
#include "link/wine_com_ports.h"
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

    // The walk's end: what was left out, then its status.
    int end() {
        blocked();
        return status();
    }

private:
    std::ostream& out_;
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

// A library of this system: bound in this process, no Wine between.
int walkPlatformLibrary(Walk& walk, PhoneLink& link, const DoctorSetup& setup, int port) {
    link.bindLibrary(setup.libraryFolders);
    if (!walk.step(boundLibraryLine(link)))
        return walk.end();
    walk.step(notNeededLine("Wine, its prefix and COM mapping: not needed, the library is "
                            "this system's own and opens the port itself"));
    if (walk.step(inProcessLine(link)))
        walk.step(initLine(link, port, false));
    return walk.end();
}

// The Wine side of a gbp.dll: the loader of its width, the prefix, the port's device.
void walkWine(Walk& walk, const DoctorSetup& setup, const ProgramLog& log, DllMachine machine,
              int port) {
#if defined(_WIN32)
    (void)setup, (void)log, (void)machine, (void)port;
    walk.step(notNeededLine("Wine: not needed on Windows"));
#else
    walk.step(wineLine(machine));
    walk.step(loaderLine(setup.wineLoaderFolder, machine));
    const std::string prefix = winePrefix();
    // Without a prefix of its own, the port has nowhere to be mapped yet.
    const DoctorLine prefixFound = prefixLine(prefix, port);
    walk.step(prefixFound);
    if (prefixFound.verdict != Verdict::Fine)
        return;
    std::function<std::string()> restart;
    if (setup.restartPrefix)
        restart = [&] { return setup.restartPrefix(prefix, port, log); };
    walk.step(portLine(prefix, port, restart));
#endif
}

int walkWindowsLibrary(Walk& walk, PhoneLink& link, const DoctorSetup& setup,
                       const std::vector<std::string>& places, const std::string& dll, int port) {
    walk.step(windowsLibraryLine(places, dll));
    std::optional<DllMachine> machine;
    if (!walk.step(widthLine(dll, machine)))
        return walk.end();
    walkWine(walk, setup, link.log(), *machine, port);
    if (walk.blocked())
        return walk.end();
    link.bindLibrary(setup.libraryFolders);
#if defined(_WIN32)
    const bool underWine = false;
#else
    const bool underWine = link.bridgeProcessId() != 0;
#endif
    if (walk.step(bridgeLine(link, dll, *machine, setup.libraryFolders)))
        walk.step(initLine(link, port, underWine));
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

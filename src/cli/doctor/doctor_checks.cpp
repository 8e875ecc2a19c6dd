/*
 * Builds the doctor's report lines. Each line is fine, not needed, or wrong with a fix to run,
 * which asRoot wraps when root must run it. The lines cover which place the link library was bound
 * from, the DLL's width, the Wine loader, the prefix and its wineserver, the COM port's registry
 * mapping and the device's permissions, the bridge and the entry points it reports, and a trial
 * InitGBPMode followed by EndGBPMode. widthLine hands back the DLL's machine through its argument,
 * and wineLine, loaderLine and bridgeLine take that machine. bridgeLine releases the link it is
 * given.
 */
#include "cli/doctor/doctor_checks.h"

#include "bridge_protocol/bridge_protocol.h"
#include "cli/doctor/com_port_mapping.h"
#include "cli/doctor/device_access.h"
#include "cli/doctor/root_command.h"
#include "cli/doctor/wine_setup.h"
#include "link/bridge_command.h"
#include "link/bridge_link.h"
#include "link/child_process.h"
#include "link/emulated_phone_mark.h"
#include "platform/file_io.h"
#include "platform/zav_error.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#if !defined(_WIN32)
#include "link/wine_loader.h"
#include "link/wine_server.h"

#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

constexpr const char* PutTheLibrary =
    "put the phone's gbp.dll beside zav3ctl, or into ~/.local/share/zav3manager/ for an "
    "installed zav3manager";

constexpr const char* EmulatedPhoneText =
    "the emulated phone, the demo: what it holds is no phone's";

// /dev/ttyUSB0 is only an example; the text tells the user to put in the cable's own device.
std::string mapFix(int port) {
    return "zav3ctl doctor --map " + comPortName(port) +
           "=/dev/ttyUSB0, with the cable's device (ls /dev/ttyUSB* /dev/ttyACM*)";
}

// "InitGBPMode, EndGBPMode, ReadNVMFile (lacks ClearNVMFile)"
std::string entryPointsText(std::uint16_t mask) {
    // Walks the operations from 1 to OpCount and sorts each into the has list or the lacks list by
    // its bit in mask. The "(lacks …)" part is left out when nothing is missing.
    std::string has;
    std::string lacks;
    for (int number = 1; number <= bridge::OpCount; ++number) {
        const auto op = static_cast<bridge::Op>(number);
        std::string& list = (mask & bridge::maskBit(op)) ? has : lacks;
        list += (list.empty() ? "" : ", ") + std::string(bridge::entryPointName(op));
    }
    return has + (lacks.empty() ? "" : " (lacks " + lacks + ")");
}

bool ownedByThisUser(const std::string& path) {
#if defined(_WIN32)
    (void)path;
    // On Windows ownership is not checked, so the prefix always passes.
    return true;
#else
    struct stat about {};
    return ::stat(path.c_str(), &about) == 0 && about.st_uid == ::geteuid();
#endif
}

std::string modeText(unsigned mode) {
    char text[8];
    // The mask leaves at most four octal digits, so they and the terminating NUL fit the buffer;
    // for example, 0660 gives "0660".
    std::snprintf(text, sizeof text, "%04o", mode & 07777);
    return text;
}

constexpr const char* Relogin = "log out and in again (a session keeps the groups it began with)";

// A device this user may not open for reading and writing: a way in that needs no more than it
// must (joining a group only when that group may read and write it, never root's), and never
// joining a group this user is in already, where logging in again is what is missing.
DoctorLine deviceAccessLine(const std::string& mapped, const std::string& device,
                            const DeviceAccess& access) {
    const std::string user = userName();
    // The device's group may read and write it, so joining that group is enough and the device
    // itself is not changed.
    if (access.groupGivesAccess) {
        const std::string text = mapped +
                                 ", which this user may not open for reading and writing (it "
                                 "belongs to the group " +
                                 access.group + ")";
        // The database lists the user but this process lacks the group, so joining again would
        // change nothing and logging in again is the fix.
        if (access.groupListsUser && !access.sessionHasGroup)
            return wrongLine(
                text + "; this user joined " + access.group + " after this session began", Relogin);
        return wrongLine(text, asRoot({{"adduser", user, access.group}}) + ", then " + Relogin);
    }
    const std::string owned = " (owner " + access.owner + ", group " + access.group + ", mode " +
                              modeText(access.mode) + ")";
    // The owner can fix this with chmod on their own file, without root.
    if (access.ownedByThisUser)
        return wrongLine(mapped + ", which this user owns but may not read and write" + owned,
                         shellText({"chmod", "u+rw", device}));
    // The user joins first: the step that can fail (an unknown user) comes before the device
    // is changed.
    const GroupMembership dialout = groupMembership("dialout");
    // No group but root's may use it, so the device is given to dialout with group read and write.
    // The user is added to dialout only if the database does not list them yet.
    std::vector<std::vector<std::string>> steps;
    if (!dialout.listed)
        steps.push_back({"adduser", user, "dialout"});
    steps.push_back({"chgrp", "dialout", device});
    steps.push_back({"chmod", "g+rw", device});
    return wrongLine(
        mapped +
            ", which this user may not open for reading and writing, and no group "
            "but root's may" +
            owned,
        "let the group dialout use it" + std::string(dialout.listed ? "" : " and join that group") +
            ": " + asRoot(steps) + (dialout.inSession ? "" : ", then " + std::string(Relogin)) +
            " (a device plugged in again gets its first owner and mode back)");
}

} // namespace

// Returns an empty string when no place exists; an error from exists counts as not found.
std::string firstLibraryFound(const std::vector<std::string>& places) {
    for (const std::string& place : places) {
        std::error_code error;
        if (fs::exists(place, error))
            return place;
    }
    return {};
}

DoctorLine windowsLibraryLine(const std::vector<std::string>& places, const std::string& dll) {
    DoctorLine line = fineLine(
        "link library: " + dll + " would be bound" +
        (isEmulatedPhoneLibrary(dll) ? ": " + std::string(EmulatedPhoneText) : std::string()));
    // Places are listed up to and including the one equal to dll, and the ones after it are not
    // shown. When none equals dll, every place is shown as missing.
    for (const std::string& place : places) {
        line.details.push_back(place + (place == dll ? ": found" : ": no such file"));
        if (place == dll)
            break;
    }
    return line;
}

DoctorLine boundLibraryLine(const PhoneLink& link) {
    DoctorLine line;
    // The bound place is taken from the last attempt.
    if (link.isBound())
        line = fineLine(
            "link library: " + link.attempts().back().place + " is bound" +
            (link.boundToEmulatedPhone() ? ": " + std::string(EmulatedPhoneText) : std::string()));
    else
        line = wrongLine("link library: none could be bound (\"" +
                             std::string(UnableToOpenGbpText) + "\")",
                         PutTheLibrary, true);
    // Each attempt shows its failure, or "bound" when the failure is empty.
    for (const auto& attempt : link.attempts())
        line.details.push_back(attempt.place + ": " +
                               (attempt.failure.empty() ? "bound" : attempt.failure));
    return line;
}

DoctorLine widthLine(const std::string& dll, std::optional<DllMachine>& machine) {
    const PeDllCheck check = checkPeDllFile(dll);
    // machine is written back even when empty, which means the file could not be read as a PE DLL.
    machine = check.machine;
    if (!machine)
        return wrongLine("gbp.dll: " + check.failure, PutTheLibrary, true);
    // Only Amd64 counts as 64-bit; any other machine is shown as 32-bit.
    const bool wide = *machine == DllMachine::Amd64;
    const std::string width = wide ? "64-bit" : "32-bit";
#if defined(_WIN32)
    return fineLine("gbp.dll is a " + width + " Windows library");
#else
    return fineLine("gbp.dll is a " + width + " Windows library: " + bridgeProgramName(wide) +
                    " serves it under Wine");
#endif
}

DoctorLine wineLine(DllMachine machine) {
#if defined(_WIN32)
    (void)machine;
    return notNeededLine("Wine: not needed on Windows");
#else
    // The Wine the binding starts the bridge with.
    const std::string wine = wineLoaderFor(machine == DllMachine::Amd64);
    // An empty path means no wine was found for this width.
    if (wine.empty())
        return wrongLine("Wine: no wine on the PATH", asRoot({{"apt-get", "install", "wine"}}),
                         true);
    return fineLine("Wine: " + wine);
#endif
}

DoctorLine loaderLine(const std::string& loaderFolder, DllMachine machine) {
    const std::string loader = wineLoaderIn(loaderFolder, machine);
    // A 32-bit library needs wine32, which on this system also needs the i386 architecture added
    // before the install.
    if (machine == DllMachine::I386) {
        if (isRunnable(loader))
            return fineLine("32-bit Wine loader: " + loader + " (wine32)");
        return wrongLine("32-bit Wine loader: no " + loader + ": wine32 is not installed",
                         asRoot({{"dpkg", "--add-architecture", "i386"},
                                 {"apt-get", "update"},
                                 {"apt-get", "install", "wine32:i386"}}),
                         true);
    }
    if (isRunnable(loader))
        return fineLine("64-bit Wine loader: " + loader + " (wine64)");
    return wrongLine("64-bit Wine loader: no " + loader + ": wine64 is not installed",
                     asRoot({{"apt-get", "install", "wine64"}}), true);
}

DoctorLine prefixLine(const std::string& prefix, int port) {
    // Says where the prefix path came from, for the message.
    const std::string from = winePrefixFromEnvironment() ? " (WINEPREFIX)" : " (~/.wine)";
    std::error_code error;
    // A prefix counts as made once its system.reg exists. max(port, 1) makes the fix name COM1
    // when no port is chosen.
    if (!fs::is_regular_file(fs::path(prefix) / "system.reg", error))
        return wrongLine("Wine prefix: " + prefix + from +
                             " does not exist yet; Wine would make it on the bridge's first "
                             "start, which takes 10 to 15 seconds",
                         "make it, with the phone's port mapped: " + mapFix(std::max(port, 1)),
                         true);
    // ownedByThisUser compares the owner with the effective user.
    if (!ownedByThisUser(prefix))
        return wrongLine("Wine prefix: " + prefix + from +
                             " belongs to another user, and Wine refuses to use it",
                         asRoot({{"chown", "-R", userName() + ":", prefix}}), true);
    return fineLine("Wine prefix: " + prefix + from);
}

DoctorLine wineServerLine(const std::string& prefix) {
#if defined(_WIN32)
    (void)prefix;
    return notNeededLine("wineserver: not needed on Windows");
#else
    const auto server = wineServerOf(prefix);
    // With no server running, the bridge will start one itself, which is fine.
    if (!server)
        return fineLine("wineserver: none runs for the prefix; the bridge starts one that takes "
                        "no terminal");
    const std::string process = "wineserver (process " + std::to_string(*server) + ")";
    const std::string end = shellText({"env", "WINEPREFIX=" + prefix, "wineserver", "-k"});
    const std::string after =
        " (this ends the prefix's Wine programs, zav3manager among them), then run zav3ctl "
        "doctor again";
    // The fix first resumes the stopped server with SIGCONT, then asks it to end with wineserver
    // -k.
    if (isStopped(*server))
        return wrongLine(
            "wineserver: the prefix's " + process +
                " is stopped, and every Wine program of the prefix would wait for it",
            shellText({"kill", "-CONT", std::to_string(*server)}) + " && " + end + after, true);
    if (leadsASession(*server))
        return wrongLine("wineserver: the prefix's " + process +
                             " leads a session of its own (started by hand, or by Wine for "
                             "another program): the serial device it opens would become its "
                             "terminal, and a cable pulled would make it write megabytes of its "
                             "state there",
                         end + after, true);
    return fineLine("wineserver: the prefix's " + process + " takes no terminal");
#endif
}

DoctorLine portLine(const std::string& prefix, int port,
                    const std::function<std::string()>& restartServer) {
    if (port < 1)
        return wrongLine("COM port: none is chosen",
                         "choose one in the manager's options, or give --port N (1 is COM1)");
    const std::string name = comPortName(port);
    // Wine opens COMn through the prefix's link, which its mount manager makes anew from the
    // registry each time the prefix's wineserver starts: the registry says what Wine will use.
    const auto registry = registryComPort(prefix, port);
    auto target = dosDeviceTarget(prefix, port);
    std::string restarted;
    // The registry maps the port but the link disagrees or is missing. restartServer returns an
    // empty string when it started the server again, or else the reason it could not. The link is
    // then read again.
    if (registry && target != registry) {
        const std::string why =
            restartServer ? restartServer() : "there is no way to start it here";
        target = dosDeviceTarget(prefix, port);
        // If the link still disagrees after the restart attempt, the message gives the restart's
        // outcome.
        if (target != registry)
            return wrongLine(
                name + ": the registry maps it to " + *registry + ", but the prefix's link " +
                    (target ? "leads to " + *target : "is missing") +
                    "; Wine makes the link anew when the prefix's wineserver starts, and " +
                    (why.empty() ? "starting it again did not"
                                 : "it could not be started again: " + why),
                "end the prefix's Wine programs (zav3manager among them), or all at once with " +
                    shellText({"env", "WINEPREFIX=" + prefix, "wineserver", "-k"}) +
                    ", then run zav3ctl doctor again");
        restarted = "; the prefix's wineserver was started again to make the link anew";
    }
    // With neither a registry value nor a link, the port is not mapped at all.
    if (!registry && !target)
        return wrongLine(name + ": not mapped in the prefix (no " + dosDevicePath(prefix, port) +
                             ")",
                         mapFix(port));
    if (!registry) {
        // Made by hand, or Wine's guess among the serial ports present when it started: either
        // way the next start of Wine may make it lead elsewhere.
        const bool serial = deviceAccess(*target).isCharacterDevice;
        // When the lone link leads to a character device, the fix makes that same mapping
        // permanent; otherwise it suggests the generic mapping.
        return wrongLine(name + " -> " + *target +
                             " by the prefix's link alone, which does not "
                             "last: no registry value maps " +
                             name +
                             ", and Wine makes the prefix's links anew at each start, from the "
                             "registry and its own guess among the serial ports present",
                         serial
                             ? "make it last: " +
                                   shellText({"zav3ctl", "doctor", "--map", name + "=" + *target}) +
                                   " (or the cable's device, if that is another: ls "
                                   "/dev/ttyUSB* /dev/ttyACM*)"
                             : mapFix(port));
    }
    // From here on the registry maps the port and the link agrees with it, possibly after the
    // restart.
    const std::string device = *registry;
    const std::string mapped = name + " -> " + device;
    const DeviceAccess access = deviceAccess(device);
    // Checked in order: the device exists, it is a character device, and this user may read and
    // write it. Each failure gets its own fix.
    if (!access.exists)
        return wrongLine(mapped + ", which does not exist",
                         "plug in the cable, or map " + name + " to its device: " + mapFix(port));
    if (!access.isCharacterDevice)
        return wrongLine(mapped + ", which is no serial device", mapFix(port));
    if (!access.readWrite)
        return deviceAccessLine(mapped, device, access);
    return fineLine(mapped + " (in the registry, so it lasts), which this user may read and write" +
                    restarted);
}

DoctorLine bridgeLine(PhoneLink& link, const std::string& dll, DllMachine machine,
                      const std::vector<std::string>& folders) {
    const std::string bridge = bridgeProgramName(machine == DllMachine::Amd64);
    // Bound at dll's place: a nonzero bridge process id means the bridge served it, while zero
    // means it was loaded in this process.
    if (link.isBound() && link.attempts().back().place == dll)
        return fineLine((link.bridgeProcessId() != 0
                             ? bridge + " started and greeted: gbp.dll has "
                             : "gbp.dll is loaded in this process: it has ") +
                        entryPointsText(link.entryPointMask()));
    // The failure comes from the last attempt made at dll's place; "it was not tried" stays when
    // there was none.
    std::string failure = "it was not tried";
    for (const auto& attempt : link.attempts())
        if (attempt.place == dll)
            failure = attempt.failure;
    std::string cannotStart;
    const auto start = bridgeCommandFor(dll, machine, folders, cannotStart);
    (void)cannotStart; // the attempt has said it
    // The fix shows the command that starts the bridge when one can be built, and otherwise
    // suggests reinstalling.
    DoctorLine line = wrongLine(bridge + " did not serve gbp.dll: " + failure,
                                start ? "see what Wine says: " + shellText(start->command)
                                      : "reinstall zav3manager, which brings " + bridge,
                                true);
    // When the binding fell back to another place, the detail names that place.
    if (link.isBound())
        line.details.push_back("the binding goes on to " + link.attempts().back().place +
                               " instead, which the manager would then use");
    // The link is released even when it is bound elsewhere.
    link.release();
    return line;
}

DoctorLine inProcessLine(const PhoneLink& link) {
    if (!link.isBound())
        return wrongLine("entry points: no library is bound", PutTheLibrary, true);
    return fineLine("loaded in this process: it has " + entryPointsText(link.entryPointMask()));
}

std::string phoneName(const PhoneLink& link) {
    return link.boundToEmulatedPhone() ? "the emulated phone (" + link.boundPlace() + ")"
                                       : "the phone";
}

DoctorLine initLine(PhoneLink& link, int port, bool throughWine) {
    // With no port chosen, the phone is not called at all.
    if (port < 1)
        return wrongLine("InitGBPMode: not tried, no COM port is chosen",
                         "give --port N (1 is COM1)");
    const std::string call = "InitGBPMode(" + std::to_string(port) + ")";
    // A trial call: 0 means the phone answered.
    const int init = link.InitGBPMode(port);
    const std::string answered =
        call + " answered " + std::to_string(init) + ": \"" + CantInitGbpModeText + "\"";
    // The emulated phone reached without Wine answers on COM1 alone, so the fix is --port 1 rather
    // than checking the cable.
    if (init != 0 && link.boundToEmulatedPhone() && !throughWine)
        return wrongLine(answered + " from " + phoneName(link),
                         "the emulated phone is the demo, which answers on COM1 alone: give "
                         "--port 1; to reach a phone instead, " +
                             std::string(PutTheLibrary));
    if (init != 0)
        return wrongLine(answered + (link.boundToEmulatedPhone() ? " from " + phoneName(link) : ""),
                         "check that the phone is on and its cable plugged in" +
                             (throughWine ? ", and that " + comPortName(port) +
                                                " leads to the cable's device: " + mapFix(port)
                                          : std::string(", or try another port with --port N")));
    // Ends the mode just opened. A nonzero answer here gets a fix that replugs the cable.
    const int end = link.EndGBPMode();
    if (end != 0)
        return wrongLine(call + " answered 0, but EndGBPMode answered " + std::to_string(end),
                         "unplug the phone's cable and plug it in again");
    // Both calls answered 0, so the line names the phone and the port it answers on.
    return fineLine(call + " answered 0 and EndGBPMode 0: " + phoneName(link) + " answers on " +
                    comPortName(port));
}

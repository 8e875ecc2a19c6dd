/*
 * Takes per-port locks so that one program at a time talks to a phone, and words the refusal when
 * another holds one. takeIn first makes the ports folder, then takes a lock file named for the
 * port. Under Wine it also locks the serial device the port maps to. PortHolds keeps one such lock
 * per port for the command. The two Wine checks decide whether the device lock applies.
 */
#include "link/port_lock.h"

#include "link/wine_com_ports.h"
#include "platform/path_text.h"

#include <filesystem>
#include <system_error>

#if !defined(_WIN32)
#include "platform/device_lock.h"
#endif

namespace fs = std::filesystem;

// For port 1 and holder zav3ctl with process 1234, this gives "COM1 is in use by zav3ctl (process
// 1234)". An empty name reads "another program", and a process id of 0 or less is left out.
std::string portInUseText(int port, const LockHolder& holder) {
    const std::string name = plainProgramName(holder.program);
    std::string text = comPortName(port) + " is in use by " +
                       (name.empty() ? std::string("another program") : name);
    if (holder.processId > 0)
        text += " (process " + std::to_string(holder.processId) + ")";
    return text;
}

#if defined(_WIN32)
// No device locks on Windows, whose serial ports are opened by one program at a time anyway.
class DeviceLock {};
#endif

namespace {

std::string lockPathIn(const std::string& folder, int port) {
    // Not "COM1.lock": on Windows that name is the serial port itself, whatever follows the dot.
    return pathText(pathFromText(folder) / ("port-" + comPortName(port) + ".lock"));
}

} // namespace

PortLock::~PortLock() = default;

std::string PortLock::lockPath(int port) {
    return lockPathIn(portLockFolder(), port);
}

std::unique_ptr<PortLock> PortLock::take(int port, const std::string& program, bool underWine,
                                         std::string& refusal) {
    return takeIn(userLockFolders(), port, program, underWine, refusal);
}

std::unique_ptr<PortLock> PortLock::takeIn(const LockFolders& folders, int port,
                                           const std::string& program, bool underWine,
                                           std::string& refusal) {
    // The lock records this program and process, so that a refused program can name the holder.
    const LockHolder self{program, currentProcessId()};
    std::string failure;
    if (!makePrivateFolder(folders.ports, failure)) {
        refusal = "Cannot lock " + comPortName(port) + ": " + failure;
        return nullptr;
    }
    LockFile::Attempt portAttempt = LockFile::take(lockPathIn(folders.ports, port), self);
    // A holder means another program has the port. Having no holder and no lock means the file
    // could not be made, and the failure text says why.
    if (portAttempt.heldBy) {
        refusal = portInUseText(port, *portAttempt.heldBy);
        return nullptr;
    }
    if (!portAttempt.lock) {
        refusal = "Cannot lock " + comPortName(port) + ": " + portAttempt.failure;
        return nullptr;
    }
    std::unique_ptr<PortLock> held(new PortLock);
    held->portLock_ = std::move(portAttempt.lock);
#if defined(_WIN32)
    (void)underWine;
#else
    // The device lock is taken only when Wine maps the port to a device and a device folder is
    // given. On refusal, returning drops held and with it the port lock just taken.
    const auto device = underWine ? wineComPortDevice(winePrefix(), port) : std::nullopt;
    if (device && !folders.devices.empty()) {
        DeviceLock::Attempt deviceAttempt = DeviceLock::take(folders.devices, *device);
        if (deviceAttempt.heldBy) {
            refusal = portInUseText(port, *deviceAttempt.heldBy);
            return nullptr;
        }
        held->deviceLock_ = std::move(deviceAttempt.lock);
    }
#endif
    return held;
}

std::optional<std::string> PortHolds::hold(int port, bool underWine) {
    // A port below 1, or one held already, needs no lock and yields no refusal.
    if (port < 1 || held_.count(port) != 0)
        return std::nullopt;
    std::string refusal;
    auto lock = PortLock::take(port, program_, underWine, refusal);
    if (!lock)
        return refusal;
    held_[port] = std::move(lock);
    return std::nullopt;
}

bool linkRunsUnderWine(const PhoneLink& link) {
#if defined(_WIN32)
    (void)link;
    return false;
#else
    return link.bridgeProcessId() != 0;
#endif
}

bool bindingRunsUnderWine(const std::vector<std::string>& folders) {
#if defined(_WIN32)
    (void)folders;
    return false;
#else
    for (const std::string& place : PhoneLink::libraryPlaces(folders)) {
        std::error_code error;
        if (fs::exists(pathFromText(place), error))
            return PhoneLink::isWindowsLibrary(place);
    }
    return false;
#endif
}

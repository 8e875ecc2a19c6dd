#include "link/port_lock.h"

#include "link/emulated_phone_mark.h"
#include "link/wine_com_ports.h"
#include "platform/emulated_phone_folder.h"
#include "platform/path_text.h"

#include <filesystem>
#include <system_error>

#if !defined(_WIN32)
#include "platform/device_lock.h"
#endif

namespace fs = std::filesystem;

std::string portInUseText(int port, const LockHolder& holder) {
    const std::string name = plainProgramName(holder.program);
    std::string text = comPortName(port) + " is in use by " +
                       (name.empty() ? std::string("another program") : name);
    if (holder.processId > 0)
        text += " (process " + std::to_string(holder.processId) + ")";
    if (!holder.user.empty())
        text += " of user " + holder.user;
    if (!holder.file.empty())
        text += ", lock file " + holder.file;
    return text;
}

#if defined(_WIN32)
// No device locks on Windows, whose serial ports are opened by one program at a time anyway.
class DeviceLock {};
#endif

namespace {

// Where a lock of ours for the port lives: its folder and its name.
struct LockSpot {
    std::string folder;
    std::string name;
};

// Beside the memory folder, named for it and the port: phone-nvm-COM1.
LockSpot emulatedPhoneSpot(const std::string& phoneFolder, int port) {
    fs::path folder = pathFromText(phoneFolder).lexically_normal();
    if (!folder.has_filename() && folder.has_parent_path())
        folder = folder.parent_path();
    fs::path parent = folder.parent_path();
    if (parent.empty())
        parent = ".";
    return {parent.string(), folder.filename().string() + "-" + comPortName(port)};
}

LockSpot sharedSpot(const LockFolders& folders, const std::string& what) {
    return {folders.shared, std::string("zav3manager-") + what};
}

// The folder is made when it is missing: the memory folder's parent may not be there before
// the emulated phone's first use, nor the user's own folder on Windows.
std::unique_ptr<SharedLock> takeAt(const LockSpot& spot, int port, const std::string& program,
                                   std::string& refusal) {
    if (spot.folder.empty()) {
        refusal = "Cannot lock " + comPortName(port) +
                  ": there is no folder shared by all users to lock it in (/run/lock, /tmp)";
        return nullptr;
    }
    std::error_code ignored;
    fs::create_directories(pathFromText(spot.folder), ignored);
    SharedLock::Attempt attempt =
        SharedLock::take(spot.folder, spot.name, LockHolder{program, currentProcessId()});
    if (attempt.heldBy)
        refusal = portInUseText(port, *attempt.heldBy);
    else if (!attempt.lock)
        refusal = "Cannot lock " + comPortName(port) + ": " + attempt.failure;
    return std::move(attempt.lock);
}

} // namespace

PortPlace portPlaceOf(const PhoneLink& link) {
    PortPlace place;
    if (link.boundToEmulatedPhone())
        place.phoneFolder = emulatedPhoneFolder(pathFromText(link.boundPlace())).string();
    place.underWine = linkRunsUnderWine(link);
    return place;
}

PortPlace portPlaceForBinding(const std::vector<std::string>& folders) {
    PortPlace place;
    for (const std::string& path : PhoneLink::libraryPlaces(folders)) {
        std::error_code error;
        if (!fs::exists(pathFromText(path), error))
            continue;
        if (isEmulatedPhoneLibrary(path))
            place.phoneFolder = emulatedPhoneFolder(pathFromText(path)).string();
#if !defined(_WIN32)
        place.underWine = PhoneLink::isWindowsLibrary(path);
#endif
        break;
    }
    return place;
}

PortLock::~PortLock() = default;

std::unique_ptr<PortLock> PortLock::take(const LockFolders& folders, int port,
                                         const std::string& program, const PortPlace& place,
                                         std::string& refusal) {
    std::unique_ptr<PortLock> held(new PortLock);
    if (!place.phoneFolder.empty()) {
        held->sharedLock_ =
            takeAt(emulatedPhoneSpot(place.phoneFolder, port), port, program, refusal);
        return held->sharedLock_ ? std::move(held) : nullptr;
    }
    std::string lockedFor = comPortName(port);
#if !defined(_WIN32)
    const auto device = place.underWine ? wineComPortDevice(winePrefix(), port) : std::nullopt;
    if (device && !folders.devices.empty()) {
        DeviceLock::Attempt attempt = DeviceLock::take(folders.devices, *device);
        if (attempt.heldBy) {
            refusal = portInUseText(port, *attempt.heldBy);
            return nullptr;
        }
        if (attempt.lock) {
            held->deviceLock_ = std::move(attempt.lock);
            return held;
        }
        if (!attempt.folderClosed) {
            refusal = "Cannot lock " + comPortName(port) + ": " + attempt.failure;
            return nullptr;
        }
    }
    // A device that this user cannot lock where serial programs look is locked by its name (the
    // one its serial lock would have), so that the programs of every user that reach it through
    // other COM ports, or other links to it, meet.
    const std::string deviceLockName = device ? DeviceLock::lockName(*device) : std::string();
    const std::string prefix = "LCK..";
    if (deviceLockName.size() > prefix.size())
        lockedFor = plainProgramName(deviceLockName.substr(prefix.size()));
#endif
    held->sharedLock_ = takeAt(sharedSpot(folders, lockedFor), port, program, refusal);
    return held->sharedLock_ ? std::move(held) : nullptr;
}

std::optional<LockHolder> PortLock::holder(const LockFolders& folders, int port,
                                           const PortPlace& place) {
    const LockSpot spot = place.phoneFolder.empty() ? sharedSpot(folders, comPortName(port))
                                                    : emulatedPhoneSpot(place.phoneFolder, port);
    return SharedLock::holder(spot.folder, spot.name);
}

std::optional<std::string> PortHolds::hold(int port, const PortPlace& place) {
    if (port < 1 || held_.count(port) != 0)
        return std::nullopt;
    std::string refusal;
    auto lock = PortLock::take(folders_, port, program_, place, refusal);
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

#pragma once

#include "link/phone_link.h"
#include "platform/lock_file.h"
#include "platform/lock_places.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DeviceLock;

// One program at a time talks to a phone: a second one would end the first one's GBP mode and
// mix their transfers. A program holds the phone's port for the whole of a command, and another
// one is refused before it sends anything.

// "COM1 is in use by zav3ctl (process 1234)", what a refused program is told ("another
// program" for a holder that does not tell its name).
std::string portInUseText(int port, const LockHolder& holder);

// The phone's port held by one program: the lock of the port that the manager and zav3ctl
// share whichever link library they bound, and, for a library that speaks through Wine, the
// lock of the serial device that Wine maps the port to, which other serial programs and other
// users respect too. Let go when the object goes, and by the system when the program ends,
// however it ends.
class PortLock {
public:
    ~PortLock();
    PortLock(const PortLock&) = delete;
    PortLock& operator=(const PortLock&) = delete;

    // Takes the port for the named program, its locks in this user's lock folders; nothing,
    // and in `refusal` the text to show, when another program holds it or its lock cannot be
    // made. A device lock that cannot be made (no lock folder, no permission) is left out: the
    // port's own lock still holds.
    static std::unique_ptr<PortLock> take(int port, const std::string& program, bool underWine,
                                          std::string& refusal);

    // The same, with its locks in the folders given.
    static std::unique_ptr<PortLock> takeIn(const LockFolders& folders, int port,
                                            const std::string& program, bool underWine,
                                            std::string& refusal);

    // The port's lock file: port-COM1.lock in this user's port lock folder.
    static std::string lockPath(int port);

private:
    PortLock() = default;
    std::unique_ptr<LockFile> portLock_;
    std::unique_ptr<DeviceLock> deviceLock_;
};

// The ports one program holds for the command under way: each taken at its first use, all let
// go together when the command is over.
class PortHolds {
public:
    explicit PortHolds(std::string program) : program_(std::move(program)) {}

    // Holds the port, unless it is held already; the refusal to show when it cannot. A port
    // below 1 is none, and nothing is held for it.
    std::optional<std::string> hold(int port, bool underWine);

    void releaseAll() { held_.clear(); }

private:
    std::string program_;
    std::map<int, std::unique_ptr<PortLock>> held_;
};

// Whether the bound library speaks through Wine, so that its port may be a serial device here.
bool linkRunsUnderWine(const PhoneLink& link);

// Whether binding from these folders would take a library that speaks through Wine: the first
// library found there is a gbp.dll (off Windows).
bool bindingRunsUnderWine(const std::vector<std::string>& folders);

#pragma once

#include "link/phone_link.h"
#include "platform/lock_file.h"
#include "platform/lock_places.h"
#include "platform/shared_lock.h"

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
// program" for a holder that does not tell its name); for another user's program the user and
// the lock's file follow: "... (process 1234) of user bob, lock file /run/lock/...".
std::string portInUseText(int port, const LockHolder& holder);

// What a command's port leads to, which tells where every program that can reach the same phone
// looks for its lock.
struct PortPlace {
    std::string phoneFolder; // our emulated phone's memory folder; empty for a phone's library
    bool underWine = false;  // the library speaks through Wine, whose port may be a serial
                             // device of this machine
};

// The place of the port for the bound library.
PortPlace portPlaceOf(const PhoneLink& link);

// The place of the port for the library that binding from these folders would take (the first
// found, as the binding's search goes), without binding it.
PortPlace portPlaceForBinding(const std::vector<std::string>& folders);

// The phone's port held by one program, locked where every program that can reach that phone
// looks, whoever runs it:
// - our emulated phone: beside its memory folder, which every program bound to it finds by the
//   same rule as the emulated phone itself (the folder is made by the phone on its first use,
//   with its demo content, so the lock cannot live inside it);
// - a port that Wine maps to a serial device: the device's lock in the machine's lock folder,
//   which other serial programs and other users respect too; where this user may make no file
//   there, a lock named for the device in the shared folder;
// - any other port: a lock named for the port in the folder shared by all users.
// Let go when the object goes, and by the system when the program ends, however it ends.
class PortLock {
public:
    ~PortLock();
    PortLock(const PortLock&) = delete;
    PortLock& operator=(const PortLock&) = delete;

    // Takes the port for the named program; nothing, and in `refusal` the text to show, when
    // another program holds it or its lock cannot be made.
    static std::unique_ptr<PortLock> take(const LockFolders& folders, int port,
                                          const std::string& program, const PortPlace& place,
                                          std::string& refusal);

    // Who holds the port now, for a place locked by a lock of ours (not a serial device's);
    // nothing when nobody does.
    static std::optional<LockHolder> holder(const LockFolders& folders, int port,
                                            const PortPlace& place);

private:
    PortLock() = default;
    std::unique_ptr<SharedLock> sharedLock_;
    std::unique_ptr<DeviceLock> deviceLock_;
};

// The ports one program holds for the command under way: each taken at its first use, all let
// go together when the command is over.
class PortHolds {
public:
    explicit PortHolds(std::string program, LockFolders folders = systemLockFolders())
        : program_(std::move(program)), folders_(std::move(folders)) {}

    // Holds the port, unless it is held already; the refusal to show when it cannot. A port
    // below 1 is none, and nothing is held for it.
    std::optional<std::string> hold(int port, const PortPlace& place);

    // Whether any port is held.
    bool holdsAny() const { return !held_.empty(); }

    void releaseAll() { held_.clear(); }

    // The folders the locks are taken in where no other place tells (the machine's, unless
    // told otherwise).
    void setFolders(LockFolders folders) { folders_ = std::move(folders); }

private:
    std::string program_;
    LockFolders folders_;
    std::map<int, std::unique_ptr<PortLock>> held_;
};

// Whether the bound library speaks through Wine, so that its port may be a serial device here.
bool linkRunsUnderWine(const PhoneLink& link);

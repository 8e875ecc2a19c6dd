#pragma once

#include "platform/lock_file.h"

#include <memory>
#include <optional>
#include <string>

// The lock that serial programs of every user respect on a serial device (minicom, cu and the
// like): the file LCK..NAME in the machine's lock folder, NAME the device's own file name,
// holding its holder's process number as ten characters and a line end. Unlike a lock on a
// file it stays when its holder is killed; a lock whose process has ended is stale, and the next
// taker removes it.
class DeviceLock {
public:
    ~DeviceLock(); // removes the lock, when it is still this process's
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

    // What taking the lock came to: the lock; or who holds it (with the file and its owner when
    // that is another user); or why it could not be taken. `folderClosed` tells a failure of
    // the folder itself (none there, or this user may make no file in it), for a program that
    // then locks elsewhere, from one of the lock's file (a link, a pipe, another user's stale
    // lock this user may not remove), which is named with its owner and what clears it.
    struct Attempt {
        std::unique_ptr<DeviceLock> lock;
        std::optional<LockHolder> heldBy;
        std::string failure;
        bool folderClosed = false;
    };

    // Takes the device's lock in the folder. The holder's name is the one the system gives
    // its process, where it tells.
    static Attempt take(const std::string& folder, const std::string& device);

    // "LCK..ttyUSB0" for /dev/ttyUSB0, and for a link that leads to it
    // (/dev/serial/by-id/...); empty for a path with no file name.
    static std::string lockName(const std::string& device);

    // " 1234\n" padded to ten characters before the line end; and read back (leading blanks
    // skipped): nothing from text that is not one.
    static std::string processText(long processId);
    static std::optional<long> parseProcessText(const std::string& text);

private:
    explicit DeviceLock(std::string path) : path_(std::move(path)) {}
    std::string path_;
};

// The name the system gives a running process ("minicom"), as a lock may tell it; empty when
// it does not tell.
std::string processName(long processId);

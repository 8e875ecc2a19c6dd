#pragma once

#include "platform/lock_file.h"

#include <memory>
#include <optional>
#include <string>

// An exclusive lock that the programs of every user take in one folder, made so that no user can
// keep the others from it for good. A lock file of a fixed name could be made first by anyone
// and kept, in a folder every user writes to (another user's file in a sticky folder cannot be
// removed, nor opened when its owner says so). So there is none: each taker makes a file of its
// own, NAME.UID.RANDOM.lock, readable by all, holds a lock on it, and then looks at the other
// files named for the lock. One that a living process holds a lock on means the lock is taken;
// one that nobody holds is stale (its holder ended, however it ended) and is removed where the
// folder lets this user remove it, else passed over. Anything else under such a name (a link, a
// pipe, a file this user cannot read) is no lock of a program of ours, and is passed over too.
// The lock is let go when the object goes, and by the system when the program ends.
class SharedLock {
public:
    ~SharedLock();
    SharedLock(const SharedLock&) = delete;
    SharedLock& operator=(const SharedLock&) = delete;

    // What taking the lock came to: the lock; or who holds it (with the file and its owner when
    // the holder is another user's program); or why it could not be taken ("PATH: reason").
    struct Attempt {
        std::unique_ptr<SharedLock> lock;
        std::optional<LockHolder> heldBy;
        std::string failure;
    };

    // Takes the lock named NAME in the folder, which must be there. A folder that others may
    // write to must be sticky, or anyone could remove the lock files in it.
    static Attempt take(const std::string& folder, const std::string& name, const LockHolder& self);

    // Who holds the lock named NAME in the folder now, without taking it; nothing when nobody
    // does.
    static std::optional<LockHolder> holder(const std::string& folder, const std::string& name);

    // The file of this lock.
    const std::string& path() const { return path_; }

private:
    struct Handle;
    SharedLock(std::unique_ptr<Handle> handle, std::string path);
    std::unique_ptr<Handle> handle_;
    std::string path_;
};

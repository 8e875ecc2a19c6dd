#include "platform/shared_lock.h"

#include "platform/descriptor_write.h"
#include "platform/path_text.h"

#include <chrono>
#include <cstring>
#include <random>
#include <thread>

#if !defined(_WIN32)
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#if defined(_WIN32)

// Windows keeps others from a file that is open, so a lock file of a fixed name serves there.
struct SharedLock::Handle {
    std::unique_ptr<LockFile> lock;
};

SharedLock::~SharedLock() = default;

SharedLock::SharedLock(std::unique_ptr<Handle> handle, std::string path)
    : handle_(std::move(handle)), path_(std::move(path)) {}

namespace {

std::string fixedPath(const std::string& folder, const std::string& name) {
    return (pathFromText(folder) / (name + ".lock")).string();
}

} // namespace

SharedLock::Attempt SharedLock::take(const std::string& folder, const std::string& name,
                                     const LockHolder& self) {
    const std::string path = fixedPath(folder, name);
    LockFile::Attempt taken = LockFile::take(path, self);
    Attempt attempt;
    attempt.heldBy = std::move(taken.heldBy);
    attempt.failure = std::move(taken.failure);
    if (taken.lock) {
        auto handle = std::make_unique<Handle>();
        handle->lock = std::move(taken.lock);
        attempt.lock.reset(new SharedLock(std::move(handle), path));
    }
    return attempt;
}

std::optional<LockHolder> SharedLock::holder(const std::string& folder, const std::string& name) {
    Attempt attempt = take(folder, name, LockHolder{"", currentProcessId()});
    return attempt.heldBy;
}

#else

namespace {

// A holder's record is short; anything past this is no record of ours.
constexpr std::size_t LongestRecord = 64;

// Two takers at once may each see the other's file and step back: each tries again after a
// pause of its own, this many times in all.
constexpr int Tries = 4;

const char* const LockSuffix = ".lock";

std::string reasonText(int error) {
    return std::strerror(error);
}

std::string readRecord(int fd) {
    char buffer[LongestRecord];
    ssize_t read = 0;
    do
        read = ::pread(fd, buffer, sizeof buffer, 0);
    while (read < 0 && errno == EINTR);
    return read > 0 ? std::string(buffer, static_cast<std::size_t>(read)) : std::string();
}

// Sixteen hex digits nobody can guess: another user cannot make a file of that name first.
std::string randomName() {
    std::random_device device;
    std::uniform_int_distribution<unsigned> digit(0, 15);
    std::string text;
    for (int i = 0; i < 16; ++i)
        text += "0123456789abcdef"[digit(device)];
    return text;
}

void pauseBeforeTryingAgain() {
    std::random_device device;
    std::uniform_int_distribution<int> pause(5, 40);
    std::this_thread::sleep_for(std::chrono::milliseconds(pause(device)));
}

// The folder must be one whose lock files only their owners (and the folder's) may remove.
bool checkFolder(const std::string& folder, std::string& failure) {
    struct stat about {};
    if (::stat(folder.c_str(), &about) != 0) {
        failure = folder + ": " + reasonText(errno);
        return false;
    }
    if (!S_ISDIR(about.st_mode)) {
        failure = folder + ": not a folder";
        return false;
    }
    if ((about.st_mode & S_IWOTH) != 0 && (about.st_mode & S_ISVTX) == 0) {
        failure = folder + ": every user may remove the files in it (it is not sticky)";
        return false;
    }
    return true;
}

bool isLockName(const std::string& entry, const std::string& prefix) {
    const std::size_t suffix = std::strlen(LockSuffix);
    return entry.size() > prefix.size() + suffix && entry.compare(0, prefix.size(), prefix) == 0 &&
           entry.compare(entry.size() - suffix, suffix, LockSuffix) == 0;
}

// The holder of the file open on the descriptor, when a process holds a lock on it.
std::optional<LockHolder> heldFile(int fd, const struct stat& about, const std::string& path) {
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_GETLK, &probe) != 0 || probe.l_type == F_UNLCK)
        return std::nullopt;
    LockHolder holder = LockFile::parseHolderText(readRecord(fd)).value_or(LockHolder{});
    if (about.st_uid != ::geteuid()) {
        holder.user = userNameOf(static_cast<long>(about.st_uid));
        holder.file = path;
    }
    return holder;
}

// Looks at every file named for the lock but the one named `own`: the holder of the first that
// a process holds a lock on; those that nobody holds are removed, where the folder allows.
std::optional<LockHolder> lookForHolder(const std::string& folder, const std::string& name,
                                        const std::string& own) {
    const std::string prefix = name + ".";
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return std::nullopt;
    DIR* entries = ::fdopendir(folderFd);
    if (!entries) {
        ::close(folderFd);
        return std::nullopt;
    }
    std::optional<LockHolder> found;
    while (!found) {
        const dirent* entry = ::readdir(entries);
        if (!entry)
            break;
        const std::string entryName = entry->d_name;
        if (entryName == own || !isLockName(entryName, prefix))
            continue;
        const int fd = ::openat(folderFd, entryName.c_str(),
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat about {};
        if (::fstat(fd, &about) == 0 && S_ISREG(about.st_mode)) {
            found = heldFile(fd, about, (pathFromText(folder) / entryName).string());
            // Nobody holds it, and nobody ever will again: each taker makes a file afresh.
            if (!found)
                ::unlinkat(folderFd, entryName.c_str(), 0);
        }
        ::close(fd);
    }
    ::closedir(entries);
    return found;
}

} // namespace

struct SharedLock::Handle {
    int fd = -1;
    ~Handle() {
        if (fd >= 0)
            ::close(fd);
    }
};

SharedLock::SharedLock(std::unique_ptr<Handle> handle, std::string path)
    : handle_(std::move(handle)), path_(std::move(path)) {}

SharedLock::~SharedLock() {
    // Gone from the folder before the lock is let go: nobody finds it unheld and takes it for
    // another's stale file.
    ::unlink(path_.c_str());
}

SharedLock::Attempt SharedLock::take(const std::string& folder, const std::string& name,
                                     const LockHolder& self) {
    Attempt attempt;
    if (!checkFolder(folder, attempt.failure))
        return attempt;
    const std::string owner = std::to_string(::geteuid());
    for (int tries = 0; tries < Tries; ++tries) {
        if (tries > 0)
            pauseBeforeTryingAgain();
        const std::string random = randomName();
        const std::string ownName = name + "." + owner + "." + random + LockSuffix;
        const std::string path = (pathFromText(folder) / ownName).string();
        // Made whole and locked under a name nobody looks at, then given its name: nobody
        // ever sees it unlocked or without its record.
        const std::string draft = (pathFromText(folder) / (name + ".new." + random)).string();
        auto handle = std::make_unique<Handle>();
        do
            handle->fd = ::open(
                draft.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644);
        while (handle->fd < 0 && errno == EINTR);
        if (handle->fd < 0) {
            attempt.failure = draft + ": " + reasonText(errno);
            return attempt;
        }
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        // The record only tells who holds the lock: one that cannot be written (a full disk, a
        // limit on file sizes) leaves a holder that says nothing, and the lock holds all the
        // same.
        writeAllTo(handle->fd, LockFile::holderText(self));
        // Readable by all, whatever the umask: every user's program must look into it.
        const bool made = ::fchmod(handle->fd, 0644) == 0 &&
                          ::fcntl(handle->fd, F_OFD_SETLK, &whole) == 0 &&
                          ::link(draft.c_str(), path.c_str()) == 0;
        const int error = errno;
        ::unlink(draft.c_str());
        if (!made) {
            attempt.failure = draft + ": " + reasonText(error);
            return attempt;
        }
        std::unique_ptr<SharedLock> lock(new SharedLock(std::move(handle), path));
        attempt.heldBy = lookForHolder(folder, name, ownName);
        if (!attempt.heldBy) {
            attempt.lock = std::move(lock);
            return attempt;
        }
    }
    return attempt;
}

std::optional<LockHolder> SharedLock::holder(const std::string& folder, const std::string& name) {
    return lookForHolder(folder, name, "");
}

#endif

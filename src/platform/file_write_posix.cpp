#include "platform/file_write.h"

#include "platform/descriptor_write.h"
#include "platform/file_io.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A descriptor that is closed on every way out.
class OpenFile {
public:
    explicit OpenFile(int fd) : fd_(fd) {}
    ~OpenFile() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    int fd() const { return fd_; }

    // Closes it now; false (errno set) when the system reports a late write error.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

int openFile(const std::string& path, int flags, mode_t mode = 0) {
    int fd = -1;
    do
        fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// On disk before anything refers to it, so a crash right after finds the data there. A file
// system that keeps nothing to flush (a pipe, a read-only one) has nothing to say.
bool flushed(int fd) {
    return ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
}

// While it lives, a reader that goes away mid-write makes the write fail (EPIPE) instead of
// ending the program with SIGPIPE; a signal it raised is taken back before the mask is restored.
class PipeSignalHeld {
public:
    PipeSignalHeld() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigemptyset(&pending);
        pendingBefore_ = ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
        ::pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
    }
    ~PipeSignalHeld() {
        if (!pendingBefore_) {
            const timespec noWait{};
            while (::sigtimedwait(&pipe_, nullptr, &noWait) == SIGPIPE) {
            }
        }
        ::pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    PipeSignalHeld(const PipeSignalHeld&) = delete;
    PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

private:
    sigset_t pipe_{};
    sigset_t old_{};
    bool pendingBefore_ = false;
};

[[noreturn]] void failed(const std::string& shownPath, int error) {
    cannotCreate(shownPath, systemReason(error));
}

// Whether the user may change the file: it has a write permission at all (so even an
// administrator, whom the system lets write anything, leaves a read-only file alone), and the
// system lets this user write it. 0, or why not.
int refusalToWrite(const std::string& target, const struct stat& found) {
    if ((found.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return EACCES;
    if (::access(target.c_str(), W_OK) != 0)
        return errno;
    return 0;
}

// A pipe, a FIFO or a device is written as it stands, through the path as given: /dev/fd/N names
// an open pipe that no resolved name reaches. It is opened without waiting, so a FIFO that nobody
// reads fails at once instead of holding the program (and any stop asked for) in open, and a
// serial line is not waited on for its carrier nor made the controlling terminal.
void writeSpecialFile(const std::string& path, const struct stat& named, const char* data,
                      std::size_t length) {
    const int fd = openFile(path, O_WRONLY | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENXIO && S_ISFIFO(named.st_mode))
            cannotCreate(path, "nothing reads from it");
        failed(path, errno);
    }
    OpenFile file(fd);
    // Open; from here the writes wait for a slow reader, as writes to a pipe do.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        failed(path, errno);
    bool written = false;
    int error = 0;
    {
        const PipeSignalHeld held;
        written = writeAllTo(fd, data, length);
        error = errno;
    }
    if (!written)
        failed(path, error);
    if (!file.close())
        failed(path, errno);
}

// A new file beside the target that replaces it once complete, so that a failed write (a full
// disk) leaves the old file as it was and no part of the new one. With an old file, the new one
// first takes its owner, group and permissions; false, with nothing changed, where that or the
// new file itself cannot be made (the folder takes no new file), which the caller answers by
// writing in place. Raises the error of a write that could not be done.
bool replaceWhole(const std::string& target, const struct stat* old, const std::string& shownPath,
                  const char* data, std::size_t length) {
    const auto process = static_cast<unsigned long>(::getpid());
    for (int attempt = 0; attempt < StagingAttempts; ++attempt) {
        const std::string staging = stagingName(target, process, attempt);
        // Readable by nobody else until it has the old file's permissions.
        const int fd = openFile(staging, O_WRONLY | O_CREAT | O_EXCL, old ? 0600 : 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            if (old && (errno == EACCES || errno == EPERM || errno == EROFS))
                return false;
            failed(shownPath, errno);
        }
        OpenFile file(fd);
        struct stat made {};
        const bool keepsOwner =
            !old || (::fstat(fd, &made) == 0 &&
                     ((made.st_uid == old->st_uid && made.st_gid == old->st_gid) ||
                      ::fchown(fd, old->st_uid, old->st_gid) == 0) &&
                     ::fchmod(fd, old->st_mode & 07777) == 0);
        if (!keepsOwner) {
            ::unlink(staging.c_str());
            return false;
        }
        if (!writeAllTo(fd, data, length) || !flushed(fd) || !file.close()) {
            const int error = errno;
            ::unlink(staging.c_str());
            failed(shownPath, error);
        }
        if (::rename(staging.c_str(), target.c_str()) != 0) {
            const int error = errno;
            ::unlink(staging.c_str());
            // A file mounted over, or one that the folder's rules keep in place.
            if (old && (error == EBUSY || error == EXDEV || error == EPERM || error == EACCES))
                return false;
            failed(shownPath, error);
        }
        return true;
    }
    failed(shownPath, EEXIST);
}

// Writes over the file itself, for a file that no new one can replace: its links, owner and group
// stay. Never waits in open, should something other than a file have taken its name meanwhile.
void writeOver(const std::string& target, const std::string& shownPath, const char* data,
               std::size_t length) {
    const int fd = openFile(target, O_WRONLY | O_NONBLOCK);
    if (fd < 0)
        failed(shownPath, errno);
    OpenFile file(fd);
#if defined(__linux__)
    // The room is claimed before the old bytes are touched: a full disk or a size limit is found
    // while the file is still as it was.
    if (length > 0) {
        const int claimed = ::posix_fallocate(fd, 0, static_cast<off_t>(length));
        if (claimed == ENOSPC || claimed == EFBIG || claimed == EDQUOT)
            failed(shownPath, claimed);
    }
#endif
    if (!writeAllTo(fd, data, length) || ::ftruncate(fd, static_cast<off_t>(length)) != 0 ||
        !flushed(fd) || !file.close())
        failed(shownPath, errno);
}

} // namespace

void writeWholeFile(const std::string& path, const char* data, std::size_t length) {
    struct stat named {};
    if (::stat(path.c_str(), &named) != 0) {
        if (errno != ENOENT)
            failed(path, errno);
        // A new file; a link that points nowhere yet makes the file it names.
        replaceWhole(finalLinkTarget(path), nullptr, path, data, length);
        return;
    }
    if (S_ISDIR(named.st_mode))
        failed(path, EISDIR);
    if (!S_ISREG(named.st_mode)) {
        writeSpecialFile(path, named, data, length);
        return;
    }
    // A link is written through: the file it names changes, the link stays.
    const std::string target = finalLinkTarget(path);
    if (const int refused = refusalToWrite(target, named))
        failed(path, refused);
    // A file with other names would lose them to a new file: it, too, is written in place.
    if (named.st_nlink > 1 || !replaceWhole(target, &named, path, data, length))
        writeOver(target, path, data, length);
}

void writeFileInPlace(const std::string& path, const char* data, std::size_t length) {
    writeOver(finalLinkTarget(path), path, data, length);
}

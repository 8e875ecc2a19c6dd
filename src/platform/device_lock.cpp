#include "platform/device_lock.h"

#include "platform/descriptor_write.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A lock that does not read as one may be another program's, caught half-written: it counts as
// held for this long after it was last changed, and as stale after.
constexpr std::chrono::seconds UnreadableLockGrace{5};

// Two takers at once may each find the other's lock stale and gone: this many tries in all.
constexpr int Tries = 3;

constexpr std::size_t LongestLockText = 64;
constexpr long long LargestProcessId = 2147483647;

std::string reasonText(int error) {
    return std::strerror(error);
}

// The lock's text, at most LongestLockText bytes of it; nothing when it cannot be read, and
// then `missing` says whether that is because there is no such file.
std::optional<std::string> readLockText(const std::string& path, struct stat& about,
                                        bool& missing) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    missing = fd < 0 && errno == ENOENT;
    if (fd < 0)
        return std::nullopt;
    std::optional<std::string> text;
    char buffer[LongestLockText];
    if (::fstat(fd, &about) == 0 && S_ISREG(about.st_mode)) {
        ssize_t read = 0;
        do
            read = ::read(fd, buffer, sizeof buffer);
        while (read < 0 && errno == EINTR);
        if (read >= 0)
            text = std::string(buffer, static_cast<std::size_t>(read));
    }
    ::close(fd);
    return text;
}

enum class Found { Held, Stale, Gone, NotALock };

// What is at the path, as its owner would be told to remove it: "a symbolic link of user bob".
std::string describedFile(const struct stat& about) {
    const char* kind = S_ISLNK(about.st_mode)    ? "a symbolic link"
                       : S_ISFIFO(about.st_mode) ? "a pipe"
                       : S_ISDIR(about.st_mode)  ? "a folder"
                       : S_ISREG(about.st_mode)  ? "a file"
                                                 : "a special file";
    return std::string(kind) + " of user " + userNameOf(static_cast<long>(about.st_uid));
}

// How the file at the path is removed, by whom.
std::string removalText(const std::string& path, const struct stat& about) {
    const std::string owner = userNameOf(static_cast<long>(about.st_uid));
    return "remove it (rm " + path + ", as " + owner + " or root)";
}

// Whose the lock at the path is: held by a running process (`holder` says which), stale, gone
// meanwhile, or no lock file at all (a link, a pipe); `about` tells the file as it is.
Found lookAt(const std::string& path, LockHolder& holder, struct stat& about) {
    bool missing = false;
    if (::lstat(path.c_str(), &about) != 0)
        return errno == ENOENT ? Found::Gone : Found::Held;
    if (!S_ISREG(about.st_mode))
        return Found::NotALock;
    const auto text = readLockText(path, about, missing);
    if (about.st_uid != ::geteuid()) {
        holder.user = userNameOf(static_cast<long>(about.st_uid));
        holder.file = path;
    }
    if (!text)
        return missing ? Found::Gone : Found::Held;
    if (const auto processId = DeviceLock::parseProcessText(*text)) {
        if (!processIsRunning(*processId))
            return Found::Stale;
        holder.program = processName(*processId);
        holder.processId = *processId;
        return Found::Held;
    }
    const auto changed = std::chrono::system_clock::from_time_t(about.st_mtime);
    return std::chrono::system_clock::now() - changed < UnreadableLockGrace ? Found::Held
                                                                            : Found::Stale;
}

} // namespace

std::string DeviceLock::lockName(const std::string& device) {
    std::error_code error;
    fs::path real = fs::canonical(device, error);
    if (error)
        real = fs::path(device).lexically_normal();
    const std::string name = real.filename().string();
    if (name.empty() || name == "." || name == "..")
        return {};
    return "LCK.." + name;
}

std::string DeviceLock::processText(long processId) {
    char text[32];
    std::snprintf(text, sizeof text, "%10ld\n", processId);
    return text;
}

std::optional<long> DeviceLock::parseProcessText(const std::string& text) {
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ')
        ++at;
    const std::size_t digits = at;
    long long processId = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) &&
           at - digits < 10)
        processId = processId * 10 + (text[at++] - '0');
    if (at == digits || processId <= 0 || processId > LargestProcessId)
        return std::nullopt;
    if (at < text.size() && text[at] == '\n')
        ++at;
    if (at != text.size())
        return std::nullopt;
    return static_cast<long>(processId);
}

std::string processName(long processId) {
    std::ifstream comm("/proc/" + std::to_string(processId) + "/comm");
    std::string name;
    std::getline(comm, name);
    return plainProgramName(name);
}

DeviceLock::~DeviceLock() {
    struct stat about {};
    bool missing = false;
    const auto text = readLockText(path_, about, missing);
    if (text && parseProcessText(*text) == currentProcessId())
        ::unlink(path_.c_str());
}

DeviceLock::Attempt DeviceLock::take(const std::string& folder, const std::string& device) {
    Attempt attempt;
    const std::string name = lockName(device);
    if (name.empty()) {
        attempt.failure = device + ": no device name to lock";
        return attempt;
    }
    const std::string path = (fs::path(folder) / name).string();
    const long self = currentProcessId();

    // Written whole beside the lock, then linked into its place: nobody ever reads a lock half
    // written, and of two takers at once only one link is made.
    const std::string draft = (fs::path(folder) / ("LTMP." + std::to_string(self))).string();
    ::unlink(draft.c_str()); // a leftover of an earlier process of this number
    const int fd =
        ::open(draft.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        attempt.folderClosed = true;
        attempt.failure = draft + ": " + reasonText(errno);
        return attempt;
    }
    // Readable by all, whatever the umask: another user's program reads who holds the device.
    const bool written = ::fchmod(fd, 0644) == 0 && writeAllTo(fd, processText(self));
    const int writeError = errno;
    ::close(fd);
    if (!written) {
        ::unlink(draft.c_str());
        attempt.failure = draft + ": " + reasonText(writeError);
        return attempt;
    }

    for (int tries = 0; tries < Tries; ++tries) {
        if (::link(draft.c_str(), path.c_str()) == 0) {
            attempt.lock.reset(new DeviceLock(path));
            break;
        }
        if (errno != EEXIST) {
            attempt.failure = path + ": " + reasonText(errno);
            break;
        }
        LockHolder holder;
        struct stat about {};
        const Found found = lookAt(path, holder, about);
        if (found == Found::Held) {
            attempt.heldBy = holder;
            break;
        }
        if (found == Found::NotALock) {
            // Every serial program takes it for a lock: the device stays closed until it goes.
            attempt.failure = path + ": not a lock file but " + describedFile(about) + "; " +
                              removalText(path, about);
            break;
        }
        if (found == Found::Stale && ::unlink(path.c_str()) != 0 && errno != ENOENT) {
            attempt.failure = path + ": a stale lock, " + describedFile(about) +
                              ", that cannot be removed (" + reasonText(errno) + "); " +
                              removalText(path, about);
            break;
        }
    }
    if (!attempt.lock && !attempt.heldBy && attempt.failure.empty())
        attempt.failure = path + ": taken and let go again by others while this looked";
    ::unlink(draft.c_str());
    return attempt;
}

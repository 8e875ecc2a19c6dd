/*
 * Takes an exclusive, non-blocking system lock on a file (LockFileEx on Windows, flock elsewhere)
 * and writes the holder's process number and program name into the file, so that a refused taker
 * can say who holds it. take opens or creates the file and checks that it is a regular file. It
 * then tries the lock once: on success it writes its own record and returns a LockFile that owns
 * the handle; when the lock is held, it polls the record until that record names a running
 * process. The destructor blanks the record before the lock goes. holderText and parseHolderText
 * write and read the record's format.
 */
#include "platform/lock_file.h"

#include "platform/path_text.h"

#include <cctype>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>
#include <vector>

#if defined(_WIN32)
#include "platform/windows_error_text.h"

#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// A holder's record is short; anything past this is no record of ours.
constexpr std::size_t LongestHolderText = 64;
// Longest program name a record may carry; plainProgramName stops there.
constexpr std::size_t LongestProgramName = 32;
// Largest process number a record may carry, the top of a signed 32-bit value.
constexpr long long LargestProcessId = 2147483647;

// A refused taker may look while the holder is still writing its record (or before it has
// replaced the record of a holder that was killed): it looks again for this long.
constexpr int HolderLooks = 50;
// Fifty looks 10 ms apart give a refused taker about half a second to find a named holder.
constexpr std::chrono::milliseconds BetweenLooks{10};

} // namespace

// All four fields count, so a holder parsed from a record, whose user and file are empty, equals
// only another with them empty too.
bool operator==(const LockHolder& a, const LockHolder& b) {
    return a.program == b.program && a.processId == b.processId && a.user == b.user &&
           a.file == b.file;
}

// Keeps the plain leading part: it stops at the first other character or at 32 characters, so
// "zav3ctl --x" gives "zav3ctl", and a text starting with a space gives an empty name.
std::string plainProgramName(const std::string& text) {
    std::string name;
    for (const char c : text) {
        const bool plain = std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' ||
                           c == '+' || c == '-' || c == '_';
        if (!plain || name.size() == LongestProgramName)
            break;
        name += c;
    }
    return name;
}

// The record is "PID NAME\n"; a program name that cleans down to nothing gives a record that
// parseHolderText rejects.
std::string LockFile::holderText(const LockHolder& holder) {
    return std::to_string(holder.processId) + " " + plainProgramName(holder.program) + "\n";
}

std::optional<LockHolder> LockFile::parseHolderText(const std::string& text) {
    const std::size_t space = text.find(' ');
    const std::size_t end = text.find('\n');
    // A newline before the first space is rejected; at most ten digits keep the loop below from
    // overflowing long long.
    if (space == std::string::npos || end == std::string::npos || end < space || space == 0 ||
        space > 10)
        return std::nullopt;
    long long processId = 0;
    for (std::size_t i = 0; i < space; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return std::nullopt;
        processId = processId * 10 + (text[i] - '0');
    }
    // The name lies between the first space and the first newline; anything after the newline is
    // ignored.
    const std::string name = text.substr(space + 1, end - space - 1);
    // "1234 zav3ctl\n" gives 1234 and "zav3ctl"; "0 x\n" fails on the number, and "12 a b\n" fails
    // because "a b" cleans to "a".
    if (processId <= 0 || processId > LargestProcessId || name.empty() ||
        plainProgramName(name) != name)
        return std::nullopt;
    return LockHolder{name, static_cast<long>(processId)};
}

#if defined(_WIN32)

// Owns the Windows file handle and closes it when a LockFile, or an attempt that got no lock,
// drops it.
struct LockFile::Handle {
    HANDLE file = INVALID_HANDLE_VALUE;
    ~Handle() {
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
    }
};

namespace {

// The lock covers one byte far past any record, so that a refused taker can still read the
// record (Windows keeps others from reading a locked range).
OVERLAPPED lockedByte() {
    OVERLAPPED at{};
    at.Offset = 0;
    // OffsetHigh 1 puts the locked byte at offset 2^32, far beyond a record of at most 64 bytes.
    at.OffsetHigh = 1;
    return at;
}

std::string systemText(DWORD code) {
    const std::string text = windowsErrorText(code);
    return text.empty() ? "Windows error " + std::to_string(code) : text;
}

// Reads at most 64 bytes from the start; a failed seek or read gives an empty text, which
// parseHolderText rejects.
std::string readRecord(HANDLE file) {
    char buffer[LongestHolderText];
    DWORD read = 0;
    if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER ||
        !ReadFile(file, buffer, sizeof buffer, &read, nullptr))
        return {};
    return std::string(buffer, read);
}

// The file is cut to nothing before the write, so a shorter record leaves no tail of a longer one;
// a failed seek or cut writes nothing.
void writeRecord(HANDLE file, const std::string& text) {
    DWORD written = 0;
    if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
        SetEndOfFile(file))
        WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

} // namespace

long currentProcessId() {
    return static_cast<long>(GetCurrentProcessId());
}

std::string userNameOf(long userId) {
    (void)userId;
    return {};
}

bool processIsRunning(long processId) {
    if (processId <= 0)
        return false;
    HANDLE process =
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(processId));
    // A process that exists but may not be opened counts as running; any other failure to open it
    // counts as gone.
    if (!process)
        return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
}

LockFile::~LockFile() {
    // A record left behind could name a process that is long gone, or another one by then.
    writeRecord(handle_->file, "");
    // The lock goes only after the blanking, so a taker that gets the lock cannot have its new
    // record wiped by this one.
    OVERLAPPED at = lockedByte();
    UnlockFileEx(handle_->file, 0, 1, 0, &at);
}

LockFile::Attempt LockFile::take(const std::string& path, const LockHolder& self) {
    Attempt attempt;
    auto handle = std::make_unique<Handle>();
    // Not inherited: no security attributes that say so.
    handle->file = CreateFileW(pathFromText(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle->file == INVALID_HANDLE_VALUE) {
        attempt.failure = path + ": " + systemText(GetLastError());
        return attempt;
    }
    // A pipe, console or other handle that is not a disk file is refused before any lock is tried.
    if (GetFileType(handle->file) != FILE_TYPE_DISK) {
        attempt.failure = path + ": not a regular file";
        return attempt;
    }
    OVERLAPPED at = lockedByte();
    if (!LockFileEx(handle->file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                    &at)) {
        const DWORD error = GetLastError();
        // A lock violation or a pending result means another holds the lock; any other error is
        // reported as a failure.
        if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) {
            attempt.failure = path + ": " + systemText(error);
            return attempt;
        }
        // An empty holder to start with, so a refusal whose record never names a running process
        // is still reported as held, by an unknown program.
        attempt.heldBy = LockHolder{};
        for (int look = 0; look < HolderLooks; ++look) {
            // Looks again while the record is empty, half-written or names a process that has
            // ended.
            const auto holder = parseHolderText(readRecord(handle->file));
            if (holder && processIsRunning(holder->processId)) {
                attempt.heldBy = holder;
                break;
            }
            std::this_thread::sleep_for(BetweenLooks);
        }
        return attempt;
    }
    // The record is written only once the lock is held.
    writeRecord(handle->file, holderText(self));
    // The constructor is private, so only take makes a LockFile, and only around a locked handle.
    attempt.lock.reset(new LockFile(std::move(handle)));
    return attempt;
}

#else

struct LockFile::Handle {
    int fd = -1;
    ~Handle() {
        if (fd >= 0)
            ::close(fd);
    }
};

namespace {

std::string readRecord(int fd) {
    char buffer[LongestHolderText];
    ssize_t read = 0;
    // Retried when a signal interrupts it; pread reads from offset 0 without moving the file
    // position.
    do
        read = ::pread(fd, buffer, sizeof buffer, 0);
    while (read < 0 && errno == EINTR);
    // An error or an empty file gives an empty text.
    return read > 0 ? std::string(buffer, static_cast<std::size_t>(read)) : std::string();
}

void writeRecord(int fd, const std::string& text) {
    if (::ftruncate(fd, 0) != 0)
        return;
    // A short write goes on from where it stopped; an error other than an interruption, or a write
    // of nothing, leaves the record partly written.
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written =
            ::pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        done += static_cast<std::size_t>(written);
    }
}

} // namespace

long currentProcessId() {
    return static_cast<long>(::getpid());
}

std::string userNameOf(long userId) {
    struct passwd entry {};
    struct passwd* found = nullptr;
    // When the lookup fails or finds no name, the number is given as text instead.
    std::vector<char> buffer(16384);
    if (::getpwuid_r(static_cast<uid_t>(userId), &entry, buffer.data(), buffer.size(), &found) ==
            0 &&
        found && found->pw_name && found->pw_name[0] != '\0')
        return found->pw_name;
    return std::to_string(userId);
}

bool processIsRunning(long processId) {
    if (processId <= 0)
        return false;
    // Signal 0 only checks: success, or a refusal for lack of permission, both mean the process
    // exists.
    return ::kill(static_cast<pid_t>(processId), 0) == 0 || errno == EPERM;
}

LockFile::~LockFile() {
    // A record left behind could name a process that is long gone, or another one by then.
    writeRecord(handle_->fd, "");
    // Closing the file lets go of the lock.
}

LockFile::Attempt LockFile::take(const std::string& path, const LockHolder& self) {
    Attempt attempt;
    auto handle = std::make_unique<Handle>();
    // Close-on-exec: a program started later (the bridge, Wine, its server) must never hold
    // the lock on after this one has ended. No link is followed, and a pipe or device put in
    // the file's place cannot block the open.
    do
        handle->fd = ::open(
            path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0600);
    while (handle->fd < 0 && errno == EINTR);
    if (handle->fd < 0) {
        attempt.failure = path + ": " + std::strerror(errno);
        return attempt;
    }
    struct stat about {};
    // The check is made on the descriptor just opened, so it applies to the very file that will be
    // locked.
    if (::fstat(handle->fd, &about) != 0 || !S_ISREG(about.st_mode)) {
        attempt.failure = path + ": not a regular file";
        return attempt;
    }
    int locked = 0;
    do
        locked = ::flock(handle->fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        // EWOULDBLOCK means another open file holds the lock; any other error is reported as a
        // failure.
        if (errno != EWOULDBLOCK) {
            attempt.failure = path + ": " + std::strerror(errno);
            return attempt;
        }
        // As on Windows, a refusal counts as held even when no running holder is ever read.
        attempt.heldBy = LockHolder{};
        for (int look = 0; look < HolderLooks; ++look) {
            const auto holder = parseHolderText(readRecord(handle->fd));
            if (holder && processIsRunning(holder->processId)) {
                attempt.heldBy = holder;
                break;
            }
            std::this_thread::sleep_for(BetweenLooks);
        }
        return attempt;
    }
    writeRecord(handle->fd, holderText(self));
    attempt.lock.reset(new LockFile(std::move(handle)));
    return attempt;
}

#endif

LockFile::LockFile(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}

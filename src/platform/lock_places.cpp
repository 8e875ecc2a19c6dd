/*
 * Finds the folders that hold the locks on the phone's ports and on serial devices, and makes a
 * folder this user's alone. userLockFolders puts the port folder in `shared` and the device folder
 * in `devices`. On Windows the port folder lies under the user's data folder and there is no
 * device folder. Elsewhere the port folder is the first of the runtime folder, /run/user/UID and a
 * fixed /tmp name, and the device folder is the first of /run/lock and /var/lock that exists.
 */
#include "platform/lock_places.h"

#include "platform/path_text.h"
#include "platform/program_layout.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#if !defined(_WIN32)
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

LockFolders userLockFolders() {
    return {portLockFolder(), deviceLockFolder()};
}

#if defined(_WIN32)

std::string portLockFolder() {
    return pathText(pathFromText(userDataHome()) / ProgramFolderName);
}

std::string deviceLockFolder() {
    return {};
}

// create_directories also makes missing parents, and an existing folder is no error; the
// is_directory check catches a file under that name, and is skipped once create_directories has
// failed.
bool makePrivateFolder(const std::string& path, std::string& failure) {
    std::error_code error;
    fs::create_directories(pathFromText(path), error);
    if (error || !fs::is_directory(pathFromText(path), error)) {
        failure = path + ": " + (error ? error.message() : std::string("not a folder"));
        return false;
    }
    return true;
}

#else

std::string portLockFolder() {
    // Both programs must find the same folder, whatever their environments: the runtime
    // folder the system makes at login is the same with and without XDG_RUNTIME_DIR set.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime && pathFromText(runtime).is_absolute())
        return pathText(pathFromText(runtime) / ProgramFolderName);
    // The real user id, so every program this user runs builds the same fallback name, such as
    // /tmp/zav3manager-1000 for uid 1000.
    const std::string user = std::to_string(::getuid());
    const std::string systemRuntime = "/run/user/" + user;
    struct stat about {};
    // lstat keeps a link in place of /run/user/UID from being followed; the folder serves only
    // when it is a real folder owned by this user.
    if (::lstat(systemRuntime.c_str(), &about) == 0 && S_ISDIR(about.st_mode) &&
        about.st_uid == ::getuid())
        return pathText(pathFromText(systemRuntime) / ProgramFolderName);
    // Not the TMPDIR of the moment: two programs with different ones would not meet.
    return std::string("/tmp/") + ProgramFolderName + "-" + user;
}

std::string deviceLockFolder() {
    // /run/lock is tried first; the error_code overload makes an unreadable path count as absent
    // instead of throwing.
    for (const char* folder : {"/run/lock", "/var/lock"}) {
        std::error_code error;
        if (fs::is_directory(folder, error))
            return folder;
    }
    return {};
}

bool makePrivateFolder(const std::string& path, std::string& failure) {
    // mkdir makes only the last part of the path, and the umask may narrow 0700; EEXIST goes on to
    // the checks below, which then judge the existing entry.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        failure = path + ": " + std::strerror(errno);
        return false;
    }
    struct stat about {};
    // lstat rather than stat, so that a link to a folder fails the S_ISDIR test below.
    if (::lstat(path.c_str(), &about) != 0) {
        failure = path + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(about.st_mode)) {
        failure = path + ": not a folder";
        return false;
    }
    if (about.st_uid != ::geteuid()) {
        failure = path + ": the folder is another user's";
        return false;
    }
    // chmod runs only when group or others have any bit: mode 0755 gives 0755 & 077 = 055, so it
    // is set to 0700, while a folder already at 0700 is left untouched.
    if ((about.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0) {
        failure = path + ": others may use the folder, and it cannot be closed to them: " +
                  std::strerror(errno);
        return false;
    }
    return true;
}

#endif

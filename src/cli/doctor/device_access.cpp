#include "cli/doctor/device_access.h"

#include <filesystem>

#if !defined(_WIN32)
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

DeviceAccess deviceAccess(const std::string& path) {
    DeviceAccess access;
#if defined(_WIN32)
    std::error_code error;
    access.exists = std::filesystem::exists(path, error);
#else
    struct stat about {};
    if (::stat(path.c_str(), &about) != 0)
        return access;
    access.exists = true;
    access.isCharacterDevice = S_ISCHR(about.st_mode);
    // The effective user decides what an open would be allowed, without opening the device: an
    // open can reset what is on the line.
    access.readWrite = ::faccessat(AT_FDCWD, path.c_str(), R_OK | W_OK, AT_EACCESS) == 0;
    const passwd* owner = ::getpwuid(about.st_uid);
    access.owner = owner ? owner->pw_name : std::to_string(about.st_uid);
    const group* ownerGroup = ::getgrgid(about.st_gid);
    access.group = ownerGroup ? ownerGroup->gr_name : std::to_string(about.st_gid);
    access.ownedByThisUser = about.st_uid == ::geteuid();
    access.mode = static_cast<unsigned>(about.st_mode & 07777);
    access.groupGivesAccess =
        about.st_gid != 0 && (about.st_mode & S_IRGRP) != 0 && (about.st_mode & S_IWGRP) != 0;
#endif
    return access;
}

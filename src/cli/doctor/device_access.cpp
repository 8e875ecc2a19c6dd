/*
 * Finds out, without opening a serial device, who owns it, what its mode bits allow and whether
 * this user may read and write it. It also checks whether this user belongs to the device's group
 * in two ways: by the group database and by this process's own group list. The two differ when the
 * user joined the group after the session began. On Windows only whether the path exists is
 * reported.
 */
#include "cli/doctor/device_access.h"

#include <filesystem>
#include <vector>

#if !defined(_WIN32)
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#if !defined(_WIN32)
namespace {

// Whether the group database lists the user of this process in the group, as a login would
// give it.
bool databaseListsUserIn(gid_t group) {
    const passwd* user = ::getpwuid(::geteuid());
    if (!user || !user->pw_name)
        return false;
    const std::string name = user->pw_name;
    const gid_t primary = user->pw_gid;
    // When 64 entries are too few, getgrouplist returns a negative value and sets count to the
    // size it needs; the second call uses that size.
    int count = 64;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    if (::getgrouplist(name.c_str(), primary, groups.data(), &count) < 0) {
        groups.resize(static_cast<std::size_t>(count));
        if (::getgrouplist(name.c_str(), primary, groups.data(), &count) < 0)
            return false;
    }
    groups.resize(static_cast<std::size_t>(count));
    for (const gid_t held : groups)
        if (held == group)
            return true;
    return false;
}

bool processHasGroup(gid_t group) {
    // The effective group counts too, since getgroups need not list it.
    if (::getegid() == group)
        return true;
    // Called with 0, getgroups returns only the count, which sizes the buffer for the second call.
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int got = ::getgroups(count, groups.data());
    for (int i = 0; i < got; ++i)
        if (groups[static_cast<std::size_t>(i)] == group)
            return true;
    return false;
}

} // namespace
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
    // When the user or group has no database entry, the name falls back to its number.
    const passwd* owner = ::getpwuid(about.st_uid);
    access.owner = owner ? owner->pw_name : std::to_string(about.st_uid);
    const group* ownerGroup = ::getgrgid(about.st_gid);
    access.group = ownerGroup ? ownerGroup->gr_name : std::to_string(about.st_gid);
    access.ownedByThisUser = about.st_uid == ::geteuid();
    // Keeps the permission bits and drops the file type, so 020660 becomes 0660.
    access.mode = static_cast<unsigned>(about.st_mode & 07777);
    // Group 0 is left out, so the advice never has the user join root's group.
    access.groupGivesAccess =
        about.st_gid != 0 && (about.st_mode & S_IRGRP) != 0 && (about.st_mode & S_IWGRP) != 0;
    access.groupListsUser = databaseListsUserIn(about.st_gid);
    access.sessionHasGroup = processHasGroup(about.st_gid);
#endif
    return access;
}

GroupMembership groupMembership(const std::string& group) {
    GroupMembership membership;
#if defined(_WIN32)
    (void)group;
#else
    const struct group* found = ::getgrnam(group.c_str());
    // An unknown group leaves both listed and inSession false.
    if (!found)
        return membership;
    membership.listed = databaseListsUserIn(found->gr_gid);
    membership.inSession = processHasGroup(found->gr_gid);
#endif
    return membership;
}

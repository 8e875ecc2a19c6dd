#pragma once

#include <string>

// What this user may do with a serial device, as the system decides it.
struct DeviceAccess {
    bool exists = false;
    bool isCharacterDevice = false;
    bool readWrite = false; // this user may open it for reading and writing
    std::string owner;      // the user who owns it ("root"), or its number
    std::string group;      // the group that owns it ("dialout"), or its number
    bool ownedByThisUser = false;
    // The group is not root's and its members may read and write the device: joining it is
    // a way in.
    bool groupGivesAccess = false;
    unsigned mode = 0; // the permission bits, 0660
    // This user's membership of the device's group.
    bool groupListsUser = false;
    bool sessionHasGroup = false;
};

DeviceAccess deviceAccess(const std::string& path);

// Whether this user is a member of the group: the system's group database lists the user in it
// (as a login would give it), and whether this process has it. A session keeps the groups it
// began with, so a user who joined the group since has it only after logging in again.
struct GroupMembership {
    bool listed = false;
    bool inSession = false;
};
GroupMembership groupMembership(const std::string& group);

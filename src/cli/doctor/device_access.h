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
};

DeviceAccess deviceAccess(const std::string& path);

#pragma once

#include <string>

// What this user may do with a serial device, as the system decides it.
struct DeviceAccess {
    bool exists = false;
    bool isCharacterDevice = false;
    bool readWrite = false; // this user may open it for reading and writing
    std::string group;      // the group that owns it ("dialout"), or its number
};

DeviceAccess deviceAccess(const std::string& path);

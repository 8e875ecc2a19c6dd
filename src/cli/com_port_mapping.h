#pragma once

#include <optional>
#include <string>

// A Wine prefix's serial ports. A program under Wine opens COMn through the prefix's
// dosdevices/comn link. Wine's mount manager rebuilds those links at every wineserver start from
// the registry value HKLM\Software\Wine\Ports\COMn and the machine's own serial ports, so a link
// made by hand does not last: a mapping that holds is made in the registry.

inline constexpr int HighestComPort = 256;

struct ComPortMapping {
    int port = 0;       // 1 is COM1
    std::string device; // an absolute path, such as /dev/ttyUSB0
};

// "COMn=DEVICE", n from 1 to 256, any case of "COM"; raises UsageError for anything else or a
// DEVICE that is not an absolute path.
ComPortMapping parseComPortMapping(const std::string& text);

// "COM1" for 1.
std::string comPortName(int port);

// The prefix's dosdevices/comn.
std::string dosDevicePath(const std::string& prefix, int port);

// Where the prefix's dosdevices/comn leads (a relative target made absolute); nothing when there
// is no such link.
std::optional<std::string> dosDeviceTarget(const std::string& prefix, int port);

// The device the prefix's registry maps COMn to (HKLM\Software\Wine\Ports, kept in the prefix's
// system.reg); nothing when it maps none or the file cannot be read.
std::optional<std::string> registryComPort(const std::string& prefix, int port);

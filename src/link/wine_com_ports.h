#pragma once

#include <optional>
#include <string>

// A Wine prefix's serial ports. A program under Wine opens COMn through the prefix's
// dosdevices/comn link. Wine's mount manager rebuilds those links at every wineserver start from
// the registry value HKLM\Software\Wine\Ports\COMn and the machine's own serial ports, so a link
// made by hand does not last: a mapping that holds is made in the registry.

inline constexpr int HighestComPort = 256;

// "COM1" for 1.
std::string comPortName(int port);

// The prefix Wine uses for this user, as the bridge inherits it: $WINEPREFIX, else ~/.wine.
std::string winePrefix();

// Whether the prefix comes from $WINEPREFIX rather than the default.
bool winePrefixFromEnvironment();

// The prefix's dosdevices/comn.
std::string dosDevicePath(const std::string& prefix, int port);

// Where the prefix's dosdevices/comn leads (a relative target made absolute); nothing when there
// is no such link.
std::optional<std::string> dosDeviceTarget(const std::string& prefix, int port);

// The device the prefix's registry maps COMn to (HKLM\Software\Wine\Ports, kept in the prefix's
// system.reg); nothing when it maps none or the file cannot be read.
std::optional<std::string> registryComPort(const std::string& prefix, int port);

// The device a program under Wine reaches as COMn: the registry's mapping, which the mount
// manager makes the link from when Wine starts, else where the link leads now; nothing when the
// port leads nowhere.
std::optional<std::string> wineComPortDevice(const std::string& prefix, int port);

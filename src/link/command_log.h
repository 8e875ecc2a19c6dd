#pragma once

#include "link/phone_link.h"

#include <string>
#include <vector>

// What a command went through, as both programs log it when a command starts and ends: the
// library, the port and, for a library served under Wine, the device the prefix maps the port
// to, so that a log sent with a report says which phone path a failure was on.

// "library /p/gbp.dll (the emulated phone), COM1 -> /dev/ttyUSB0"; "no library found" for an
// empty library, "COM1 (mapped to no device)" when the port leads nowhere, "no port" below 1.
std::string commandPlaceText(const std::string& library, int port);

// The place for the library binding from these folders would take, before it is bound.
std::string commandPlaceFor(const std::vector<std::string>& folders, int port);

// The place for the library bound, or the one that could not be.
std::string commandPlaceOf(const PhoneLink& link, int port);

#pragma once

#include "link/wine_com_ports.h"

#include <string>

// A mapping of a Wine prefix's serial port to a device, as `zav3ctl doctor --map` takes it.
struct ComPortMapping {
    int port = 0;       // 1 is COM1
    std::string device; // an absolute path, such as /dev/ttyUSB0
};

// "COMn=DEVICE", n from 1 to 256, any case of "COM"; raises UsageError for anything else or a
// DEVICE that is not an absolute path. (With doctor --map, its one user.)
ComPortMapping parseComPortMapping(const std::string& text);

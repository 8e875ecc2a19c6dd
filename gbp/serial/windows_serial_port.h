#pragma once

#include "line_port.h"

#include <memory>

// Opens \\.\COMn and sets the line: 115200 baud, 8 data bits, no parity, one stop bit, no flow
// control, and timeouts that let every read and write be bounded. Null when the port does not
// open or will not take the settings.
std::unique_ptr<LinePort> openWindowsSerialPort(int port);

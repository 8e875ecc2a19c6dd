#pragma once

#include "serial/line_port.h"

#include <memory>
#include <string>

// A line on a terminal device (the line phone's pseudo-terminal), so that the serial library's
// own code can be tried here, without Wine. Null when the device does not open.
std::unique_ptr<LinePort> openTerminalLinePort(const std::string& device);

#pragma once

#include <string>

// A pseudo-terminal in raw mode: the program holds the master side, the other end opens the
// device at `path`. A descriptor of the device side stays open here too, so that the master
// does not see the line hang up each time the other end closes it between sessions.
struct PseudoTerminal {
    int master = -1;
    int heldDevice = -1;
    std::string path;
};

// Opens one, or answers false with the reason.
bool openPseudoTerminal(PseudoTerminal& terminal, std::string& failure);
void closePseudoTerminal(PseudoTerminal& terminal);

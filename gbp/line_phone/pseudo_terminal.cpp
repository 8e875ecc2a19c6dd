/*
 * Opens and closes the pseudo-terminal the line program serves on. openPseudoTerminal goes through
 * posix_openpt, grantpt and unlockpt, and ptsname, then opens the device side itself, sets it raw
 * at 115200 baud, and makes the master non-blocking. closePseudoTerminal closes whichever
 * descriptors are open and marks both -1.
 */
#include "pseudo_terminal.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Builds the reason from the step's name and errno's text, then gives false, so each check ends in
// one line.
bool fail(std::string& failure, const char* step) {
    failure = std::string(step) + ": " + std::strerror(errno);
    return false;
}

} // namespace

bool openPseudoTerminal(PseudoTerminal& terminal, std::string& failure) {
    terminal.master = posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal.master < 0)
        return fail(failure, "posix_openpt");
    if (grantpt(terminal.master) != 0 || unlockpt(terminal.master) != 0)
        return fail(failure, "grantpt/unlockpt");
    const char* name = ptsname(terminal.master);
    if (!name)
        return fail(failure, "ptsname");
    terminal.path = name;
    terminal.heldDevice = open(name, O_RDWR | O_NOCTTY);
    if (terminal.heldDevice < 0)
        return fail(failure, terminal.path.c_str());
    termios settings{};
    if (tcgetattr(terminal.heldDevice, &settings) != 0)
        return fail(failure, "tcgetattr");
    cfmakeraw(&settings);
    cfsetspeed(&settings, B115200);
    if (tcsetattr(terminal.heldDevice, TCSANOW, &settings) != 0)
        return fail(failure, "tcsetattr");
    // Non-blocking, so LineServer's reads and writes return at once and writeAll can wait with
    // poll.
    const int flags = fcntl(terminal.master, F_GETFL);
    if (flags < 0 || fcntl(terminal.master, F_SETFL, flags | O_NONBLOCK) != 0)
        return fail(failure, "fcntl");
    return true;
}

void closePseudoTerminal(PseudoTerminal& terminal) {
    if (terminal.heldDevice >= 0)
        close(terminal.heldDevice);
    if (terminal.master >= 0)
        close(terminal.master);
    terminal.heldDevice = terminal.master = -1;
}

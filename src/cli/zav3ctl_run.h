#pragma once

#include "link/phone_link.h"
#include "platform/lock_places.h"

#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

// Where zav3ctl runs: its own file, its streams and terminals, and how it binds the link
// library (by default from the folders the manager looks in).
struct CliEnvironment {
    std::string programPath;
    std::ostream& out;
    std::ostream& err;
    std::istream& in;
    bool inputIsTerminal = false;
    bool errorIsTerminal = false;
    std::function<bool(PhoneLink& link)> bind = {};
    std::string logPath = {}; // the program's log (state_log.h); none when empty
    // Whether standard output failed because nothing reads it any more (a closed pipe).
    std::function<bool()> outputReaderGone = {};
    // Where the ports are locked when neither the emulated phone nor a serial device tells.
    LockFolders lockFolders = systemLockFolders();
    // Whether standard error, when a terminal, acts on escape sequences (terminal.h).
    bool errorTakesEscapes = true;
};

// Runs one command line (args[0] is the program's name); the exit status.
int runZav3ctl(const std::vector<std::string>& args, const CliEnvironment& environment);

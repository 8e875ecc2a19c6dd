#pragma once

#include "started_program.h"

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

// The lock_holder program (common/lock_holder.cpp), started by a test to hold a lock as another
// program would; its target defines LOCK_HOLDER as its path.
class LockHolderProcess {
public:
    // lock_holder's arguments: {"port", FOLDER, "1", "zav3ctl"}, {"phone", MEMORY, "1",
    // "zav3ctl"} or {"device", FOLDER, DEVICE}.
    LockHolderProcess(const std::vector<std::string>& arguments,
                      const std::filesystem::path& folder)
        : program_(withProgram(arguments), folder) {}

    // Whether it took the lock (waiting for it to say so).
    bool holds() { return program_.waitForOutput("held\n", std::chrono::seconds(10)); }
    long processId() const { return program_.processId(); }

    // Killed at once, as SIGKILL ends a program, and reaped.
    void kill() {
#if defined(_WIN32)
        program_.signal(9); // SIGKILL's number
#else
        program_.signal(SIGKILL);
#endif
        program_.wait();
    }

private:
    static std::vector<std::string> withProgram(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), LOCK_HOLDER);
        return arguments;
    }
    StartedProgram program_;
};

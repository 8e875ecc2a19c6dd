#pragma once

#include <chrono>
#include <string>
#include <vector>

// A helper program run to its end, or ended when it takes too long: Wine's own tools, for one.
struct RunOutcome {
    bool started = false;
    bool timedOut = false;
    int status = -1;    // the exit status, when it ended by itself
    std::string output; // the end of what it wrote to its standard output and error
};

// Runs command[0] (looked up on the PATH when it names no folder) with the rest as its
// arguments, the "NAME=value" settings added to this process's environment and nothing on its
// standard input; ends it and everything it started in its process group after `timeout`.
RunOutcome runBounded(const std::vector<std::string>& command,
                      const std::vector<std::string>& environment,
                      std::chrono::milliseconds timeout);

// Whether the program ran and ended with status 0.
inline bool succeeded(const RunOutcome& outcome) {
    return outcome.started && !outcome.timedOut && outcome.status == 0;
}

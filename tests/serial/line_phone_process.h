#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

// gbp-line-phone running in the background for one test: the emulated phone serving a memory
// folder on a pseudo-terminal. Ended (and waited for) when the object goes.
class LinePhoneProcess {
public:
    // Starts it with these extra options; path() is empty when it did not start.
    LinePhoneProcess(const std::filesystem::path& memory, const std::vector<std::string>& options);
    ~LinePhoneProcess();
    LinePhoneProcess(const LinePhoneProcess&) = delete;
    LinePhoneProcess& operator=(const LinePhoneProcess&) = delete;

    // The pseudo-terminal's device, as the program printed it.
    const std::string& path() const { return path_; }

    // The cable pulled: the program is killed at once.
    void pullCable();

    // Stops and continues the program: a phone that does not answer for a while.
    void freeze();
    void thaw();

    // Whether the program has ended (by itself, or killed).
    bool ended();

private:
    void stop(int signal);

    pid_t pid_ = -1;
    std::string path_;
};

// Runs a program with the given arguments and extra "NAME=value" environment, its output
// dropped, waiting at most timeoutSeconds; answers its exit status, or -1 when it could not run
// or took too long.
int runProgram(const std::vector<std::string>& command, const std::vector<std::string>& environment,
               int timeoutSeconds);

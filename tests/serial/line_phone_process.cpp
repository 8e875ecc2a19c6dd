/*
 * Starts gbp-line-phone as a child whose standard output is a pipe, takes the device path it
 * prints as its first line, and later signals and reaps it. runProgram runs any command to the end
 * under a timeout. Both rely on waitFor, which polls waitpid every 10 ms until a deadline. pid_ is
 * positive while a child is still to be reaped and -1 once it is reaped or never started, and each
 * member checks it before sending a signal.
 */
#include "line_phone_process.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The pointers point into command's strings, so the array is usable only while command lives;
// execv and execvp need the trailing null.
std::vector<char*> argumentArray(const std::vector<std::string>& command) {
    std::vector<char*> arguments;
    for (const std::string& argument : command)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    return arguments;
}

// Waits for the child to end; false when it still runs at the deadline.
bool waitFor(pid_t pid, Clock::time_point deadline, int& status) {
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        // A negative result, as when the child was already reaped, also counts as ended, so
        // callers do not wait out the deadline.
        if (done == pid || done < 0)
            return true;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace

LinePhoneProcess::LinePhoneProcess(const std::filesystem::path& memory,
                                   const std::vector<std::string>& options) {
    std::vector<std::string> command{LINE_PHONE_PROGRAM, "--memory=" + memory.string()};
    command.insert(command.end(), options.begin(), options.end());
    int output[2];
    if (pipe(output) != 0)
        return;
    const std::vector<char*> arguments = argumentArray(command);
    // If fork fails, pid_ is negative, the loop below never runs, and path_ stays empty.
    pid_ = fork();
    if (pid_ == 0) {
        dup2(output[1], STDOUT_FILENO);
        close(output[0]);
        close(output[1]);
        execv(arguments[0], arguments.data());
        _exit(127);
    }
    // Closing the parent's write end lets read see end of file, which ends the loop once the child
    // exits.
    close(output[1]);
    // The first line is the device's path; it comes at once or not at all.
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    std::string line;
    char c = 0;
    while (pid_ > 0 && Clock::now() < deadline) {
        pollfd waiting{output[0], POLLIN, 0};
        if (poll(&waiting, 1, 100) <= 0)
            continue;
        // End of file or a failed read ends the loop with c not a newline, so path_ stays empty.
        if (read(output[0], &c, 1) != 1 || c == '\n')
            break;
        line += c;
    }
    close(output[0]);
    if (c == '\n')
        path_ = line;
}

LinePhoneProcess::~LinePhoneProcess() {
    stop(SIGTERM);
}

void LinePhoneProcess::stop(int signal) {
    if (pid_ <= 0)
        return;
    // SIGCONT follows so that a process stopped by freeze can act on the first signal; after 5 s
    // it is killed outright.
    kill(pid_, signal);
    kill(pid_, SIGCONT);
    int status = 0;
    if (!waitFor(pid_, Clock::now() + std::chrono::seconds(5), status)) {
        kill(pid_, SIGKILL);
        waitFor(pid_, Clock::now() + std::chrono::seconds(5), status);
    }
    pid_ = -1;
}

void LinePhoneProcess::freeze() {
    if (pid_ > 0)
        kill(pid_, SIGSTOP);
}

void LinePhoneProcess::thaw() {
    if (pid_ > 0)
        kill(pid_, SIGCONT);
}

void LinePhoneProcess::pullCable() {
    stop(SIGKILL);
}

bool LinePhoneProcess::ended() {
    if (pid_ <= 0)
        return true;
    // A program that has closed its line may take a moment more to be gone.
    int status = 0;
    if (waitFor(pid_, Clock::now() + std::chrono::seconds(2), status))
        pid_ = -1;
    return pid_ <= 0;
}

int runProgram(const std::vector<std::string>& command, const std::vector<std::string>& environment,
               int timeoutSeconds) {
    const std::vector<char*> arguments = argumentArray(command);
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        for (const std::string& setting : environment)
            putenv(const_cast<char*>(setting.c_str()));
        // Its own process group, so that whatever Wine starts for it ends with it; what it
        // says is of no use to the test.
        setpgid(0, 0);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execvp(arguments[0], arguments.data());
        _exit(127);
    }
    int status = 0;
    if (!waitFor(pid, Clock::now() + std::chrono::seconds(timeoutSeconds), status)) {
        // The negative pid reaches the process group made by setpgid, and the second call reaches
        // the child itself; a timeout answers -1 even if the child exits after it.
        kill(-pid, SIGKILL);
        kill(pid, SIGKILL);
        waitFor(pid, Clock::now() + std::chrono::seconds(5), status);
        return -1;
    }
    // A failed exec exits with 127, which comes back here as a status, not as -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

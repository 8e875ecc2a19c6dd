/*
 * Runs a helper program in a child process with a deadline on systems other than Windows. The
 * child leads its own process group, reads /dev/null and writes stdout and stderr to a temporary
 * file. The parent polls waitpid every 20 ms until the child ends or the timeout passes. When time
 * runs out it kills the whole group. Either way it keeps the last 2000 bytes of the file and
 * removes the file. The argv and envp arrays, with the settings merged into a copy of this
 * environment, are built before fork. On Windows runBounded only says that it does not run.
 */
#include "cli/doctor/bounded_run.h"

#if !defined(_WIN32)

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The end of the output kept to show the user: the reason for a failure is at its end.
constexpr std::size_t KeptOutput = 2000;

std::string tailOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    // A file that cannot be opened gives size 0, so the tail is empty.
    const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : 0;
    // For example, a 5000-byte file is read from offset 3000, which keeps its last 2000 bytes.
    const std::streamoff from = size > static_cast<std::streamoff>(KeptOutput)
                                    ? size - static_cast<std::streamoff>(KeptOutput)
                                    : 0;
    file.seekg(from);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// This process's environment with the settings added, each replacing one of the same name.
std::vector<std::string> environmentWith(const std::vector<std::string>& settings) {
    std::vector<std::string> all;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        // The name keeps its "=", so the setting "PATH=/x" replaces PATH but not PATHEXT.
        const std::string name = text.substr(0, text.find('=') + 1);
        bool replaced = false;
        for (const std::string& setting : settings)
            replaced = replaced || setting.rfind(name, 0) == 0;
        if (!replaced)
            all.push_back(text);
    }
    all.insert(all.end(), settings.begin(), settings.end());
    return all;
}

// The pointers borrow the strings' buffers, so texts must outlive them and must not change size.
// The trailing null ends the array as exec expects.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

RunOutcome runBounded(const std::vector<std::string>& command,
                      const std::vector<std::string>& environment,
                      std::chrono::milliseconds timeout) {
    RunOutcome outcome;
    if (command.empty())
        return outcome;
    // The output goes to a file, not a pipe: a daemon the program leaves behind (a wineserver)
    // may hold it open long after the program has ended.
    std::error_code error;
    std::string outputPath =
        (std::filesystem::temp_directory_path(error) / "zav3ctl-run-XXXXXX").string();
    // mkstemp fills in the XXXXXX inside outputPath itself, which is why the same string is later
    // read and unlinked.
    const int output = ::mkstemp(outputPath.data());
    if (output < 0) {
        outcome.output = std::string("cannot make a file for its output: ") + std::strerror(errno);
        return outcome;
    }
    std::vector<std::string> arguments = command;
    std::vector<std::string> settings = environmentWith(environment);
    const std::vector<char*> argv = pointersTo(arguments);
    const std::vector<char*> envp = pointersTo(settings);
    const pid_t child = ::fork();
    // In the child, setpgid makes it the leader of a new group, so kill(-child) later reaches
    // everything it started.
    if (child == 0) {
        ::setpgid(0, 0);
        const int nothing = ::open("/dev/null", O_RDONLY);
        ::dup2(nothing, STDIN_FILENO);
        ::dup2(output, STDOUT_FILENO);
        ::dup2(output, STDERR_FILENO);
        ::execvpe(argv[0], argv.data(), envp.data());
        // This line runs only when execvpe has failed. The status 127 tells the parent that the
        // program never started.
        std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::strerror(errno));
        ::_exit(127);
    }
    ::close(output);
    if (child < 0)
        outcome.output = std::string("cannot start a process: ") + std::strerror(errno);
    if (child > 0) {
        outcome.started = true;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        int status = 0;
        pid_t ended = 0;
        // Polling rather than a blocking wait lets the deadline be checked. Each pass sleeps 20
        // ms, so the timeout can be overshot by about that much.
        while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // When it is still running at the deadline, the group is killed, and so is the child
        // alone, which the group kill misses if its setpgid has not run yet. The child is then
        // reaped.
        if (ended == 0) {
            outcome.timedOut = true;
            ::kill(-child, SIGKILL);
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
        } else if (ended == child && WIFEXITED(status)) {
            outcome.status = WEXITSTATUS(status);
            // A program that itself exits with 127 is also reported as not started. A child ended
            // by a signal keeps status -1 with started true.
            outcome.started = outcome.status != 127;
        }
    }
    // The output file is read only when a child ran; after a failed fork, output keeps the error
    // text.
    if (child > 0)
        outcome.output = tailOf(outputPath);
    ::unlink(outputPath.c_str());
    return outcome;
}

#else

RunOutcome runBounded(const std::vector<std::string>&, const std::vector<std::string>&,
                      std::chrono::milliseconds) {
    RunOutcome outcome;
    // started stays false, so succeeded() is false for every command here.
    outcome.output = "Wine's tools are not run on Windows";
    return outcome;
}

#endif

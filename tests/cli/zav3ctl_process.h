#pragma once

#include "zav3ctl_outcome_checks.h"

// The real zav3ctl program started as a shell would start it, with its standard streams set up
// as a test needs (closed, a folder, a pipe that ends at once or that nobody reads), and signals
// sent to it while it runs.

#include "temp_folder.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace zav3ctl_process {

using ::EmulatedPhoneNote;

// How the program's standard input and output are set up.
struct Streams {
    enum class Input { Null, Closed, Path, EmptyPipe };
    enum class Output { File, Closed, PipeWithoutReader };
    Input input = Input::Null;
    std::string inputPath; // for Input::Path
    Output output = Output::File;
    // Started with SIGPIPE ignored, as a program started from Python (or one that talks to a
    // bridge) has it.
    bool sigpipeIgnored = false;
};

struct Finished {
    int status = -1; // the exit status, or 1000 + the signal that ended it
    std::string out;
    std::string err;
};

// Runs the program with `args`; while it runs, `whileRunning` (when given) is called with its
// process id and the file its standard error goes to, and may send it signals.
inline Finished run(const TempFolder& temp, std::vector<std::string> args,
                    const Streams& streams = {},
                    const std::function<void(pid_t, const std::string&)>& whileRunning = {}) {
    args.insert(args.begin(), ZAV3CTL_PROGRAM);
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const std::string outFile = temp.file("stdout");
    const std::string errFile = temp.file("stderr");
    int pipeEnds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    switch (streams.input) {
    case Streams::Input::Null:
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        break;
    case Streams::Input::Closed:
        posix_spawn_file_actions_addclose(&actions, 0);
        break;
    case Streams::Input::Path:
        posix_spawn_file_actions_addopen(&actions, 0, streams.inputPath.c_str(), O_RDONLY, 0);
        break;
    case Streams::Input::EmptyPipe:
        if (pipe(pipeEnds) != 0)
            return {};
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], 0);
        break;
    }
    switch (streams.output) {
    case Streams::Output::File:
        posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        break;
    case Streams::Output::Closed:
        posix_spawn_file_actions_addclose(&actions, 1);
        break;
    case Streams::Output::PipeWithoutReader:
        // The reader is gone before the program starts, so its first write finds none.
        if (pipe(pipeEnds) != 0)
            return {};
        close(pipeEnds[0]);
        pipeEnds[0] = -1;
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
        break;
    }
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    for (const int end : pipeEnds) {
        if (end > 2)
            posix_spawn_file_actions_addclose(&actions, end);
    }
    // The child starts with the dispositions a shell gives it, whatever this test inherited.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signal : {SIGPIPE, SIGHUP, SIGQUIT, SIGINT, SIGTERM, SIGUSR1, SIGALRM})
        sigaddset(&defaults, signal);
    // An ignored signal stays ignored across exec; the test's own is given back below.
    struct sigaction ignore {};
    struct sigaction testsOwn {};
    ignore.sa_handler = SIG_IGN;
    if (streams.sigpipeIgnored) {
        sigdelset(&defaults, SIGPIPE);
        sigaction(SIGPIPE, &ignore, &testsOwn);
    }
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (streams.sigpipeIgnored)
        sigaction(SIGPIPE, &testsOwn, nullptr);
    // Both ends go here: an input pipe then ends at once, an output pipe has no reader.
    for (const int end : pipeEnds) {
        if (end >= 0)
            close(end);
    }
    if (spawned != 0)
        return {};
    if (whileRunning)
        whileRunning(child, errFile);
    int status = 0;
    waitpid(child, &status, 0);
    std::error_code error;
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status),
            std::filesystem::exists(outFile, error) ? readFileText(outFile) : "",
            readFileText(errFile)};
}

// Waits until the file holds `text` at least `times` times (at most 20 s); whether it did.
inline bool waitFor(const std::string& file, const std::string& text, int times) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string now = readFileText(file);
        int found = 0;
        for (std::size_t at = now.find(text); at != std::string::npos;
             at = now.find(text, at + text.size()))
            ++found;
        if (found >= times)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

} // namespace zav3ctl_process

/*
 * Starts a test's program on POSIX systems with posix_spawnp and reaps it with waitpid. Its input
 * is a pipe, and its output and errors go to the files nameOutputFiles chose. When the pipe or the
 * spawn fails, pid_ stays -1, so started() is false and wait, signal and the destructor do
 * nothing. endedByNow polls without blocking, wait blocks, and both store the status in the same
 * form.
 */
#include "started_program.h"

#include "link/child_process.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The pointers point into the given strings, so those strings must outlive the result; the closing
// null ends the list, as argv and envp require.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (std::string& text : texts)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

} // namespace

StartedProgram::StartedProgram(const std::vector<std::string>& command,
                               const std::filesystem::path& folder,
                               const std::vector<std::string>& environment) {
    nameOutputFiles(folder);
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's copy at descriptor 0 does not close on exec, while both original pipe ends do,
    // so once the parent closes its writing end the child reads end of file.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errorFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    std::vector<std::string> arguments = command;
    std::vector<std::string> settings = mergedEnvironment(environment);
    std::vector<char*> argv = pointers(arguments);
    std::vector<char*> envp = pointers(settings);
    pid_t child = -1;
    const int spawned =
        ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[0]);
    input_ = pipeEnds[1];
    if (spawned == 0)
        pid_ = child;
}

StartedProgram::~StartedProgram() {
    closeInput();
    if (started() && !ended_) {
        signal(SIGKILL);
        wait();
    }
}

bool StartedProgram::endedByNow() {
    int status = 0;
    if (!ended_ && ::waitpid(static_cast<pid_t>(pid_), &status, WNOHANG) == pid_) {
        ended_ = true;
        // A program ended by signal 9 gives 1009, which keeps it apart from every exit code, since
        // those run from 0 to 255.
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    }
    return ended_;
}

int StartedProgram::wait() {
    if (!started() || ended_)
        return status_;
    int status = 0;
    while (::waitpid(static_cast<pid_t>(pid_), &status, 0) < 0) {
        if (errno != EINTR)
            return status_;
    }
    ended_ = true;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    return status_;
}

void StartedProgram::signal(int number) {
    if (started() && !ended_)
        ::kill(static_cast<pid_t>(pid_), number);
}

void StartedProgram::closeInput() {
    if (input_ >= 0)
        ::close(input_);
    input_ = -1;
}

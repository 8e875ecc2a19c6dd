#include "link/child_process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// How long a child whose input has closed gets to end by itself before it is ended.
constexpr std::chrono::milliseconds GraceToEnd{2000};
constexpr std::chrono::milliseconds ExitPoll{10};

void closeQuietly(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Every child is the leader of a process group of its own, so whatever it starts itself (Wine
// may run a program through a helper that then waits beside it) can be ended with it. The groups
// of children still running when this process exits are ended then, so a hung one does not
// outlive the program that held it.
std::mutex groupsMutex;
// Never destroyed: a child may end after the exit handlers, from a static's destructor.
std::set<pid_t>& liveGroups() {
    static auto* groups = new std::set<pid_t>;
    return *groups;
}

// The process that started the children: a copy of it made by fork() leaves them alone.
pid_t groupsOwner = -1;

void endLiveGroupsAtExit() {
    if (::getpid() != groupsOwner)
        return;
    const std::lock_guard<std::mutex> lock(groupsMutex);
    for (const pid_t group : liveGroups())
        ::kill(-group, SIGKILL);
}

void holdGroup(pid_t group) {
    static std::once_flag registered;
    std::call_once(registered, [] {
        groupsOwner = ::getpid();
        std::atexit(endLiveGroupsAtExit);
    });
    const std::lock_guard<std::mutex> lock(groupsMutex);
    liveGroups().insert(group);
}

void releaseGroup(pid_t group) {
    const std::lock_guard<std::mutex> lock(groupsMutex);
    liveGroups().erase(group);
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (std::string& text : texts)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

} // namespace

struct ChildProcess::Handles {
    pid_t pid = -1;
    int input = -1;  // the child's standard input, written by us
    int output = -1; // the child's standard output, read by us
};

ChildProcess::ChildProcess(std::unique_ptr<Handles> handles) : handles_(std::move(handles)) {}

ChildProcess::~ChildProcess() {
    finish();
}

std::vector<std::string> mergedEnvironment(const std::vector<std::string>& changes) {
    std::map<std::string, std::string> byName;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string text = *entry;
        byName[text.substr(0, text.find('='))] = text;
    }
    for (const std::string& change : changes)
        byName[change.substr(0, change.find('='))] = change;
    std::vector<std::string> merged;
    for (const auto& [name, text] : byName)
        merged.push_back(text);
    return merged;
}

std::string findOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    std::size_t from = 0;
    while (from <= folders.size()) {
        const std::size_t to = std::min(folders.find(':', from), folders.size());
        const std::string folder = to > from ? folders.substr(from, to - from) : ".";
        const std::string candidate = folder + "/" + program;
        std::error_code error;
        if (::access(candidate.c_str(), X_OK) == 0 &&
            !std::filesystem::is_directory(candidate, error))
            return candidate;
        from = to + 1;
    }
    return {};
}

std::unique_ptr<ChildProcess> ChildProcess::start(const std::vector<std::string>& command,
                                                  const std::vector<std::string>& environment,
                                                  std::string& failure, int errorOutput) {
    // A child that dies while we write to it must not take this process with it.
    std::signal(SIGPIPE, SIG_IGN);
    int toChild[2] = {-1, -1};
    int fromChild[2] = {-1, -1};
    if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0) {
        failure = std::string("cannot make pipes: ") + std::strerror(errno);
        for (int* fd : {&toChild[0], &toChild[1], &fromChild[0], &fromChild[1]})
            closeQuietly(*fd);
        return nullptr;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    if (errorOutput >= 0)
        posix_spawn_file_actions_adddup2(&actions, errorOutput, STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);

    std::vector<std::string> arguments = command;
    std::vector<std::string> settings = mergedEnvironment(environment);
    std::vector<char*> argv = pointers(arguments);
    std::vector<char*> envp = pointers(settings);
    pid_t pid = -1;
    const int spawned =
        ::posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    closeQuietly(toChild[0]);
    closeQuietly(fromChild[1]);
    if (spawned != 0) {
        failure = "cannot start " + command.front() + ": " + std::strerror(spawned);
        closeQuietly(toChild[1]);
        closeQuietly(fromChild[0]);
        return nullptr;
    }
    holdGroup(pid);
    auto handles = std::make_unique<Handles>();
    handles->pid = pid;
    handles->input = toChild[1];
    handles->output = fromChild[0];
    return std::unique_ptr<ChildProcess>(new ChildProcess(std::move(handles)));
}

bool ChildProcess::send(const void* data, std::size_t length) {
    const auto* bytes = static_cast<const char*>(data);
    while (length > 0) {
        if (handles_->input < 0)
            return false;
        const ssize_t written = ::write(handles_->input, bytes, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            closeQuietly(handles_->input);
            return false;
        }
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

ChildProcess::Received ChildProcess::receive(void* data, std::size_t length,
                                             std::chrono::milliseconds timeout) {
    auto* bytes = static_cast<char*>(data);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (length > 0) {
        if (handles_->output < 0)
            return Received::Closed;
        int wait = -1;
        if (timeout.count() >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return Received::TimedOut;
            wait = static_cast<int>(left.count());
        }
        pollfd ready{handles_->output, POLLIN, 0};
        const int polled = ::poll(&ready, 1, wait);
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled == 0)
            return Received::TimedOut;
        const ssize_t got = polled < 0 ? -1 : ::read(handles_->output, bytes, length);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            closeQuietly(handles_->output);
            return Received::Closed;
        }
        bytes += got;
        length -= static_cast<std::size_t>(got);
    }
    return Received::Complete;
}

long ChildProcess::processId() const {
    return handles_->pid;
}

void ChildProcess::finish() {
    if (!handles_ || handles_->pid < 0)
        return;
    closeQuietly(handles_->input);
    closeQuietly(handles_->output);
    const pid_t pid = handles_->pid;
    handles_->pid = -1;
    int status = 0;
    for (auto waited = std::chrono::milliseconds(0); waited < GraceToEnd; waited += ExitPoll) {
        if (::waitpid(pid, &status, WNOHANG) != 0) {
            releaseGroup(pid);
            return;
        }
        std::this_thread::sleep_for(ExitPoll);
    }
    // Whatever the child started in its group goes with it: a hung program behind a helper
    // would otherwise outlive it.
    ::kill(-pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    releaseGroup(pid);
}

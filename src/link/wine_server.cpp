/*
 * Finds or starts the wineserver of a Wine prefix so that the server leads no session and so takes
 * no terminal. ensureWineServer first searches /proc for a running wineserver that holds the
 * prefix folder open, matched by device and inode. Failing that, it makes the folder, starts
 * `wineserver -f` detached through a double fork, and polls /proc/locks until the new process
 * holds a POSIX lock, ends, or ten seconds pass. The small /proc readers take a fresh look on
 * every call, so each poll sees the process as it is now. Every outcome leaves a note for the log,
 * and a processId of 0 leaves Wine to start a server of its own.
 */
#include "link/wine_server.h"

#include "link/child_process.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A server starts in a few milliseconds; a loaded machine may take much longer.
constexpr std::chrono::seconds ServerStartWait{10};
// Polling interval: ServerStartWait / StartPoll allows up to about 1000 checks of state and locks
// before giving up.
constexpr std::chrono::milliseconds StartPoll{10};

// Only a non-empty run of ASCII digits passes, so /proc entries such as "self" or "sys" are
// skipped.
bool isNumber(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// An unreadable or vanished file, such as a process gone since the /proc listing, gives an empty
// line, which every caller treats as no match.
std::string firstLineOf(const std::string& path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

// state is the one-letter state from /proc/PID/stat (for example 'S' or 'Z'), and session is the
// session id.
struct ProcessState {
    char state = 0;
    long session = 0;
};

// From /proc/PID/stat: after "PID (name)" come the state, the parent, the process group and
// the session.
std::optional<ProcessState> processState(long processId) {
    const std::string line = firstLineOf("/proc/" + std::to_string(processId) + "/stat");
    // rfind, not find, because the name in parentheses may itself hold ')' or spaces. For example,
    // "12 (a) b) S 1 12 12" leaves " S 1 12 12", which gives state 'S' and session 12.
    const std::size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos)
        return std::nullopt;
    std::istringstream fields(line.substr(nameEnd + 1));
    ProcessState found;
    long parent = 0;
    long group = 0;
    // parent and group are read only to get past them to the session.
    if (!(fields >> found.state >> parent >> group >> found.session))
        return std::nullopt;
    return found;
}

bool isRunning(long processId) {
    const auto state = processState(processId);
    // A zombie ('Z') or dead ('X') process counts as not running, and so does one missing from
    // /proc.
    return state && state->state != 'Z' && state->state != 'X';
}

// Whether the process holds a POSIX lock: a wineserver takes the prefix's lock first of all, and
// serves once it has it.
bool holdsALock(long processId) {
    // Lines read like "1: POSIX ADVISORY WRITE 1234 ...", and the fifth field is the holder's pid.
    // Lines with "->" are waiters blocked on a lock, not holders, so they never count, and FLOCK
    // locks fail the kind check.
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number;
        std::string kind;
        std::string mode;
        std::string access;
        std::string holder;
        if (line.find("->") == std::string::npos &&
            fields >> number >> kind >> mode >> access >> holder && kind == "POSIX" &&
            holder == std::to_string(processId))
            return true;
    }
    return false;
}

// Starts the server handed to init at once: a child starts it and ends, so it is nobody's
// child here and no zombie is left behind. Only async-signal-safe calls between fork and exec.
long startDetached(std::vector<std::string> command, std::vector<std::string> environment,
                   int errorOutput, std::string& failure) {
    // The pointers refer into `command` and `environment`, which are taken by value, so they stay
    // valid up to execve in the child.
    std::vector<char*> argv;
    for (std::string& argument : command)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& setting : environment)
        envp.push_back(setting.data());
    envp.push_back(nullptr);
    // The report pipe carries the server's pid from the middle child to this process. O_CLOEXEC
    // keeps it out of the exec'd server.
    int report[2] = {-1, -1};
    if (::pipe2(report, O_CLOEXEC) != 0) {
        failure = std::string("cannot make a pipe: ") + std::strerror(errno);
        return 0;
    }
    const pid_t middle = ::fork();
    if (middle == 0) {
        const pid_t server = ::fork();
        if (server == 0) {
            ::setpgid(0, 0);
            // Standard input and output go to /dev/null, and standard error goes to errorOutput
            // when one is given. setpgid above puts the server in its own group, so a terminal's
            // Ctrl-C does not reach it.
            const int nothing = ::open("/dev/null", O_RDWR);
            ::dup2(nothing, STDIN_FILENO);
            ::dup2(nothing, STDOUT_FILENO);
            ::dup2(errorOutput >= 0 ? errorOutput : nothing, STDERR_FILENO);
            // Whatever else this program holds open stays here: a lock must not outlive it.
            ::close_range(3, ~0U, 0);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        // The middle child reports the server's pid and ends at once, so the server is re-parented
        // away from this program and never needs reaping here.
        const long started = server;
        [[maybe_unused]] const ssize_t written = ::write(report[1], &started, sizeof started);
        ::_exit(0);
    }
    ::close(report[1]);
    long server = 0;
    if (middle < 0) {
        failure = std::string("cannot start a process: ") + std::strerror(errno);
    } else {
        int status = 0;
        // Reaps the middle child, retrying on EINTR. Once it is gone and this side's write end is
        // closed, the read below gets either the pid or end of file, so it cannot block.
        while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
        }
        // A short read (the middle child ended before writing) or a pid of -1 (its fork failed)
        // both end as "cannot start a process" with 0 returned.
        if (::read(report[0], &server, sizeof server) != static_cast<ssize_t>(sizeof server) ||
            server <= 0) {
            failure = "cannot start a process";
            server = 0;
        }
    }
    ::close(report[0]);
    return server;
}

std::string serverText(long processId) {
    return "wineserver (process " + std::to_string(processId) + ")";
}

// The server found running, used as it is.
WineServerStart runningServer(long processId, const std::string& prefix) {
    WineServerStart found;
    found.processId = processId;
    // Worked out for a server found running too, since it may be Wine's own daemon, which leads
    // its session.
    found.takesNoTerminal = !leadsASession(processId);
    found.note = "the " + serverText(processId) + " of " + prefix + " runs already" +
                 (found.takesNoTerminal
                      ? ""
                      : "; it leads a session of its own (Wine started it for another program), "
                        "so a serial device it opens can become its controlling terminal");
    return found;
}

} // namespace

std::string wineServerBeside(const std::string& wine) {
    // For example, /opt/wine/bin/wine gives /opt/wine/bin/wineserver when that is an executable
    // regular file. With an empty `wine` only the PATH is searched.
    const fs::path beside = fs::path(wine).parent_path() / "wineserver";
    std::error_code error;
    if (!wine.empty() && fs::is_regular_file(beside, error) && ::access(beside.c_str(), X_OK) == 0)
        return beside.string();
    return findOnPath("wineserver");
}

std::optional<long> wineServerOf(const std::string& prefix) {
    struct stat folder {};
    // The prefix is matched by device and inode, not by name, so a symlink or a differently
    // spelled path to the same folder still matches a server's open descriptor.
    if (::stat(prefix.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))
        return std::nullopt;
    std::error_code error;
    for (fs::directory_iterator entry("/proc", error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        // Takes any process whose name begins with "wineserver".
        if (!isNumber(name) || firstLineOf("/proc/" + name + "/comm").rfind("wineserver", 0) != 0)
            continue;
        const long processId = std::stol(name);
        if (!isRunning(processId))
            continue;
        // A process whose fd folder cannot be listed, such as another user's, is passed over
        // without ending the search.
        std::error_code fdError;
        for (fs::directory_iterator fd(entry->path() / "fd", fdError), fdEnd;
             !fdError && fd != fdEnd; fd.increment(fdError)) {
            struct stat held {};
            // stat follows each descriptor link to what it names. The first server found holding
            // the prefix folder is returned.
            if (::stat(fd->path().c_str(), &held) == 0 && S_ISDIR(held.st_mode) &&
                held.st_dev == folder.st_dev && held.st_ino == folder.st_ino)
                return processId;
        }
    }
    return std::nullopt;
}

bool isStopped(long processId) {
    const auto state = processState(processId);
    // 'T' is stopped by a signal; 't' is stopped by a tracer.
    return state && (state->state == 'T' || state->state == 't');
}

bool leadsASession(long processId) {
    const auto state = processState(processId);
    // A process's session id equals its own pid only when it leads that session.
    return state && state->session == processId;
}

WineServerStart ensureWineServer(const std::string& wineserver, const std::string& prefix,
                                 const std::vector<std::string>& environment, int errorOutput) {
    // A server already running is used in preference to starting another one for the same prefix.
    if (const auto running = wineServerOf(prefix))
        return runningServer(*running, prefix);
    WineServerStart start;
    if (wineserver.empty()) {
        start.note = "no wineserver beside wine or on the PATH: Wine starts its own for " + prefix;
        return start;
    }
    // Wine makes a missing prefix folder this way before its first program; the server cannot
    // start without it.
    ::mkdir(prefix.c_str(), 0777);
    std::string failure;
    const long server =
        startDetached({wineserver, "-f"}, mergedEnvironment(environment), errorOutput, failure);
    if (server == 0) {
        start.note = "could not start " + wineserver + " -f for " + prefix + ": " + failure;
        return start;
    }
    const auto deadline = std::chrono::steady_clock::now() + ServerStartWait;
    // The loop stops when the server holds its lock (and so serves), when it has ended, or at the
    // deadline.
    while (isRunning(server) && !holdsALock(server) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(StartPoll);
    // Checked again after the loop, since the loop also stops on the deadline or on the server
    // ending.
    if (isRunning(server) && holdsALock(server)) {
        start.processId = server;
        start.takesNoTerminal = !leadsASession(server);
        start.note = "started " + serverText(server) + " in the foreground for " + prefix;
        return start;
    }
    // Another program's server may have won the lock in the meantime.
    if (const auto running = wineServerOf(prefix))
        return runningServer(*running, prefix);
    // A failed start writes its reasons through errorOutput, which is why the note points at the
    // log.
    start.note = wineserver + " -f did not start for " + prefix +
                 " (what it said is in the log above): Wine starts its own";
    return start;
}

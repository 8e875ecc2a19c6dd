#include "link/wine_output.h"

#include "platform/path_text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <unordered_set>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The most of one writer's output the log takes: enough for every message a failed start has,
// bounded so that a flood cannot push everything else out of the log.
constexpr std::size_t MostLogged = 64 * 1024;
// What is kept of the end of the output for lastWords().
constexpr std::size_t TailKept = 4096;
// A line longer than this is logged in pieces.
constexpr std::size_t LongestLine = 1024;
constexpr std::size_t ReasonLines = 3;
constexpr std::size_t LongestReason = 400;
// Output still on its way has come once nothing more comes for this long.
constexpr std::chrono::milliseconds Quiet{100};

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// "0024:err:module:import_dll ...": a line of one of Wine's debug channels.
bool isDebugChannelLine(const std::string& line) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0 || colon > 8)
        return false;
    if (!std::all_of(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(colon),
                     [](unsigned char c) { return std::isxdigit(c) != 0; }))
        return false;
    for (const char* level : {"err:", "fixme:", "warn:", "trace:"})
        if (line.compare(colon + 1, std::char_traits<char>::length(level), level) == 0)
            return true;
    return false;
}

// A line as it is compared with those the log holds: without the thread number of a debug
// channel's line ("0024:"), which differs from one start to the next.
std::string comparedForm(const std::string& line) {
    return isDebugChannelLine(line) ? line.substr(line.find(':') + 1) : line;
}

// The lines of Wine's output that the log holds already ("  " heads each of them in an entry),
// as comparedForm gives them.
std::unordered_set<std::string> linesLogged(const std::string& logPath) {
    std::unordered_set<std::string> lines;
    if (logPath.empty())
        return lines;
    std::ifstream log(pathFromText(logPath), std::ios::binary);
    std::string line;
    while (std::getline(log, line))
        if (line.rfind("  ", 0) == 0)
            lines.insert(comparedForm(line.substr(2)));
    return lines;
}

} // namespace

std::string wineReason(const std::string& output) {
    std::vector<std::string> said;
    std::string lastLine;
    for (const std::string& line : linesOf(output)) {
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue;
        lastLine = line;
        if (!isDebugChannelLine(line))
            said.push_back(line);
    }
    if (said.empty() && !lastLine.empty())
        said.push_back(lastLine);
    std::string reason;
    const std::size_t from = said.size() > ReasonLines ? said.size() - ReasonLines : 0;
    for (std::size_t i = from; i < said.size(); ++i)
        reason += (reason.empty() ? "" : " ") + said[i];
    reason = escapeControlCharacters(reason);
    if (reason.size() > LongestReason)
        reason = reason.substr(0, LongestReason) + "...";
    return reason;
}

struct WineOutput::Drain {
    ProgramLog log;
    std::string source;
    int readEnd = -1;

    std::mutex mutex;
    std::condition_variable changed;
    std::string tail;
    std::uint64_t received = 0;
    bool ended = false;

    // Only the drain's thread uses these.
    std::string pending; // the start of a line not yet ended
    std::size_t logged = 0;
    std::uint64_t leftOut = 0;
    // Wine says the same notes at every start: each is logged once, and later only counted.
    std::unordered_set<std::string> seen;
    std::uint64_t repeated = 0;

    void logLines(const std::string& text) {
        if (text.empty())
            return;
        if (logged + text.size() > MostLogged) {
            if (leftOut == 0)
                log.add(source + " said more than " + std::to_string(MostLogged / 1024) +
                        " KiB; the rest is left out of the log");
            leftOut += text.size();
            return;
        }
        logged += text.size();
        std::string entry;
        for (const std::string& line : linesOf(text)) {
            const std::string escaped = escapeControlCharacters(line);
            if (!seen.insert(comparedForm(escaped)).second) {
                ++repeated;
                continue;
            }
            entry += "\n  " + escaped;
        }
        if (!entry.empty())
            log.add(source + " said:" + entry);
    }

    void take(const char* bytes, std::size_t size) {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            tail.append(bytes, size);
            if (tail.size() > TailKept)
                tail.erase(0, tail.size() - TailKept);
            received += size;
        }
        changed.notify_all();
        pending.append(bytes, size);
        const std::size_t end = pending.rfind('\n');
        if (end != std::string::npos) {
            logLines(pending.substr(0, end));
            pending.erase(0, end + 1);
        } else if (pending.size() > LongestLine) {
            logLines(pending);
            pending.clear();
        }
    }

    void run() {
        seen = linesLogged(log.path);
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(readEnd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            take(buffer, static_cast<std::size_t>(got));
        }
        logLines(pending);
        if (repeated > 0)
            log.add(source + ": " + std::to_string(repeated) +
                    (repeated == 1 ? " line" : " lines") +
                    " of its output that the log holds already were left out");
        if (leftOut > 0)
            log.add(source + ": " + std::to_string(leftOut) + " bytes of its output were left out");
        ::close(readEnd);
        {
            const std::lock_guard<std::mutex> lock(mutex);
            ended = true;
        }
        changed.notify_all();
    }
};

WineOutput::WineOutput(ProgramLog log, std::string source) {
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC) == 0) {
        auto drain = std::make_shared<Drain>();
        drain->log = std::move(log);
        drain->source = std::move(source);
        drain->readEnd = ends[0];
        try {
            std::thread([drain] { drain->run(); }).detach();
            drain_ = std::move(drain);
            writeEnd_ = ends[1];
            return;
        } catch (...) {
            ::close(ends[0]);
            ::close(ends[1]);
        }
    }
    // Without a pipe to drain, what Wine says is lost rather than shown.
    writeEnd_ = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
}

WineOutput::~WineOutput() {
    closeWriteEnd();
}

void WineOutput::closeWriteEnd() {
    if (writeEnd_ >= 0)
        ::close(writeEnd_);
    writeEnd_ = -1;
}

std::string WineOutput::lastWords(std::chrono::milliseconds wait) const {
    if (!drain_)
        return {};
    Drain& drain = *drain_;
    std::unique_lock<std::mutex> lock(drain.mutex);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const std::uint64_t seen = drain.received;
        const auto until = std::min(deadline, std::chrono::steady_clock::now() + Quiet);
        const bool moved = drain.changed.wait_until(
            lock, until, [&] { return drain.ended || drain.received != seen; });
        if (!moved || drain.ended || std::chrono::steady_clock::now() >= deadline)
            break;
    }
    return wineReason(drain.tail);
}

// Times the manager's start-up against a bare Qt window of the same shape: the two are started
// in pairs, alternating which goes first, each until its window is on the screen (the X server
// maps it; the bench watches the server, the programs are not asked to tell) and killed there.
// Prints each one's median time to a visible window, peak memory and processor time, and the
// ratios; fails when the time or the memory ratio is above its limit in two measurements running.
//
//     startup_bench [--runs=N] [--time-limit=R] [--memory-limit=R] MANAGER BARE_WINDOW

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A program that shows no window within this long has failed, not merely been slow.
constexpr std::chrono::seconds ShowTimeout{30};
constexpr int LeastRuns = 3;
constexpr int MostRuns = 1000;
// Measurements taken in a row when the first is above a limit: a busy machine gets one retry.
constexpr int Tries = 2;

struct Start {
    double milliseconds;
    double cpuMilliseconds;
    long peakKilobytes;
};

double cpuMillisecondsOf(const rusage& usage) {
    const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

struct Options {
    int runs = 21;
    double timeLimit = 1.10;
    double memoryLimit = 1.20;
    std::string manager;
    std::string bare;
};

std::optional<double> number(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !(value > 0))
        return std::nullopt;
    return value;
}

std::optional<Options> readOptions(int argc, char** argv) {
    Options options;
    std::vector<std::string> programs;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        std::optional<double> value;
        if (arg.starts_with("--runs=") && (value = number(arg.substr(7))) && *value >= LeastRuns &&
            *value <= MostRuns && *value == static_cast<int>(*value))
            options.runs = static_cast<int>(*value);
        else if (arg.starts_with("--time-limit=") && (value = number(arg.substr(13))))
            options.timeLimit = *value;
        else if (arg.starts_with("--memory-limit=") && (value = number(arg.substr(15))))
            options.memoryLimit = *value;
        else if (!arg.starts_with("--"))
            programs.emplace_back(arg);
        else
            return std::nullopt;
    }
    if (programs.size() != 2)
        return std::nullopt;
    options.manager = programs[0];
    options.bare = programs[1];
    return options;
}

// The X server the programs show their windows on, watched for a top-level window being mapped:
// that is the moment a window is on the screen, for the manager and the bare window alike.
class MapWatch {
public:
    MapWatch() : connection_(xcb_connect(nullptr, nullptr)) {}
    ~MapWatch() { xcb_disconnect(connection_); }
    MapWatch(const MapWatch&) = delete;
    MapWatch& operator=(const MapWatch&) = delete;

    // Asks the server for every change among the root window's children; false without a
    // server to ask.
    bool start() {
        if (xcb_connection_has_error(connection_))
            return false;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        const auto asked =
            xcb_change_window_attributes_checked(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        const std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> refused(
            xcb_request_check(connection_, asked), &std::free);
        return !refused;
    }

    // Drops what the server told so far (the last program's windows going away).
    void forget() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
            std::free(event);
    }

    // Waits until a top-level window is mapped (menus and tips, which bypass a window manager,
    // do not count), or the deadline.
    bool waitForMap(Clock::time_point deadline) {
        const int fd = xcb_get_file_descriptor(connection_);
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                bool mapped = false;
                if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                    const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
                    mapped = map->event == root_ && !map->override_redirect;
                }
                std::free(event);
                if (mapped)
                    return true;
            }
            if (xcb_connection_has_error(connection_))
                return false;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return false;
            pollfd watched{fd, POLLIN, 0};
            const int ready = poll(&watched, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno != EINTR)
                return false;
        }
    }

private:
    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
};

[[noreturn]] void runChild(const std::string& program, int errorPipe) {
    dup2(errorPipe, STDERR_FILENO);
    const int nothing = open("/dev/null", O_RDWR);
    if (nothing >= 0)
        dup2(nothing, STDOUT_FILENO);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

// What the child wrote on stderr, as far as it is there to read now.
std::string saidSoFar(int errorPipe) {
    std::string said;
    char chunk[4096];
    fcntl(errorPipe, F_SETFL, fcntl(errorPipe, F_GETFL) | O_NONBLOCK);
    ssize_t got = 0;
    while ((got = read(errorPipe, chunk, sizeof chunk)) > 0)
        said.append(chunk, static_cast<size_t>(got));
    return said;
}

std::optional<Start> timeOneStart(MapWatch& watch, const std::string& program) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return std::nullopt;
    watch.forget();
    const auto started = Clock::now();
    const pid_t child = fork();
    if (child < 0) {
        close(ends[0]);
        close(ends[1]);
        return std::nullopt;
    }
    if (child == 0)
        runChild(program, ends[1]);
    close(ends[1]);
    const bool shown = watch.waitForMap(started + ShowTimeout);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    kill(child, SIGKILL);
    const std::string said = shown ? std::string() : saidSoFar(ends[0]);
    close(ends[0]);
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    if (!shown) {
        std::fprintf(stderr, "startup_bench: %s showed no window within %lld s; it wrote:\n%s\n",
                     program.c_str(), static_cast<long long>(ShowTimeout.count()), said.c_str());
        return std::nullopt;
    }
    return Start{ms, cpuMillisecondsOf(usage), usage.ru_maxrss};
}

template <typename Value> Value median(std::vector<Value> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Verdict {
    bool measured = false;
    bool withinLimits = false;
};

struct Medians {
    double milliseconds;
    double cpuMilliseconds;
    long peakKilobytes;
};

Medians mediansOf(const std::vector<Start>& starts) {
    std::vector<double> ms, cpu;
    std::vector<long> kb;
    for (const Start& start : starts) {
        ms.push_back(start.milliseconds);
        cpu.push_back(start.cpuMilliseconds);
        kb.push_back(start.peakKilobytes);
    }
    return {median(ms), median(cpu), median(kb)};
}

// The median over the runs of the manager's figure divided by the bare window's of the same run.
template <typename Figure>
double pairedRatio(const std::vector<Start>& manager, const std::vector<Start>& bare,
                   Figure Start::*figure) {
    std::vector<double> ratios;
    for (size_t i = 0; i < manager.size(); ++i)
        ratios.push_back(static_cast<double>(manager[i].*figure) /
                         static_cast<double>(bare[i].*figure));
    return median(ratios);
}

// One run of each, in the given order; nothing when either showed no window.
bool startBoth(MapWatch& watch, const Options& options, bool managerFirst,
               std::vector<Start>& manager, std::vector<Start>& bare) {
    const std::string& first = managerFirst ? options.manager : options.bare;
    const std::string& second = managerFirst ? options.bare : options.manager;
    const auto firstStart = timeOneStart(watch, first);
    const auto secondStart = firstStart ? timeOneStart(watch, second) : std::nullopt;
    if (!secondStart)
        return false;
    manager.push_back(managerFirst ? *firstStart : *secondStart);
    bare.push_back(managerFirst ? *secondStart : *firstStart);
    return true;
}

Verdict measure(MapWatch& watch, const Options& options) {
    std::vector<Start> manager, bare;
    // One start of each first, not counted: it fills the file caches for both alike.
    if (!startBoth(watch, options, true, manager, bare))
        return {};
    manager.clear();
    bare.clear();
    std::printf("%-4s %10s %10s %10s %10s %10s %10s\n", "run", "manager", "bare", "manager", "bare",
                "manager", "bare");
    std::printf("%-4s %10s %10s %10s %10s %10s %10s\n", "", "ms", "ms", "cpu ms", "cpu ms",
                "peak kB", "peak kB");
    for (int run = 0; run < options.runs; ++run) {
        // Alternating which goes first evens out a machine that gets busier or quieter.
        if (!startBoth(watch, options, run % 2 == 0, manager, bare))
            return {};
        const Start& m = manager.back();
        const Start& b = bare.back();
        std::printf("%-4d %10.1f %10.1f %10.1f %10.1f %10ld %10ld\n", run + 1, m.milliseconds,
                    b.milliseconds, m.cpuMilliseconds, b.cpuMilliseconds, m.peakKilobytes,
                    b.peakKilobytes);
    }
    const Medians m = mediansOf(manager);
    const Medians b = mediansOf(bare);
    // Each pair ran back to back under much the same load, so the median of the pairs' ratios
    // is what a busy machine disturbs least; the ratio of the medians is printed beside it.
    const double timeRatio = pairedRatio(manager, bare, &Start::milliseconds);
    const double memoryRatio = pairedRatio(manager, bare, &Start::peakKilobytes);
    std::printf("time to a visible window: median manager %.1f ms, bare window %.1f ms "
                "(ratio of the medians %.2f); median ratio of the pairs %.2f (limit %.2f)\n",
                m.milliseconds, b.milliseconds, m.milliseconds / b.milliseconds, timeRatio,
                options.timeLimit);
    std::printf("peak memory: median manager %ld kB, bare window %ld kB (ratio of the medians "
                "%.2f); median ratio of the pairs %.2f (limit %.2f)\n",
                m.peakKilobytes, b.peakKilobytes,
                static_cast<double>(m.peakKilobytes) / static_cast<double>(b.peakKilobytes),
                memoryRatio, options.memoryLimit);
    std::printf("processor time, for comparison: median manager %.1f ms, bare window %.1f ms; "
                "median ratio of the pairs %.2f\n",
                m.cpuMilliseconds, b.cpuMilliseconds,
                pairedRatio(manager, bare, &Start::cpuMilliseconds));
    std::fflush(stdout);
    return {true, timeRatio <= options.timeLimit && memoryRatio <= options.memoryLimit};
}

} // namespace

int main(int argc, char** argv) {
    const auto options = readOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: startup_bench [--runs=N] [--time-limit=R] "
                             "[--memory-limit=R] MANAGER BARE_WINDOW\n");
        return 2;
    }
    MapWatch watch;
    if (!watch.start()) {
        std::fprintf(stderr, "startup_bench: no X server to watch the windows on (DISPLAY)\n");
        return 2;
    }
    for (int attempt = 1; attempt <= Tries; ++attempt) {
        const Verdict verdict = measure(watch, *options);
        if (!verdict.measured)
            return 2;
        if (verdict.withinLimits)
            return 0;
        if (attempt < Tries)
            std::printf("above a limit: measuring once more\n");
    }
    std::printf("above a limit twice running\n");
    return 1;
}

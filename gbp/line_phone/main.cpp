// gbp-line-phone: the emulated phone at the far end of a serial line. It serves a memory folder
// on a pseudo-terminal, whose path it prints on its standard output, until SIGTERM or SIGINT.

#include "emulated_phone.h"
#include "line_server.h"
#include "pseudo_terminal.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Set by the signal handler and read by LineServer::run on each loop.
std::atomic<bool> stopRequested{false};

void requestStop(int) {
    stopRequested = true;
}

const char* const Usage =
    "Usage: gbp-line-phone [OPTION]...\n"
    "Serves the emulated phone's memory folder on a pseudo-terminal, whose path is printed on\n"
    "standard output, until SIGTERM or SIGINT.\n"
    "\n"
    "  --memory=DIR          the memory folder (default: $GBP_PHONE_DIR, else ./phone-nvm)\n"
    "  --baud=N              pace the answers at N baud, 8N1 (default 0: no pacing)\n"
    "  --corrupt-answer=N    damage the result of the Nth answer\n"
    "  --corrupt-header=N    damage the length of the Nth answer\n"
    "  --pull-cable-at=N     end, as a pulled cable, on the Nth request before answering it\n"
    "  --help                show this help\n";

// Answers false, leaving value alone, when the argument does not start with option=. If it does
// but the number is bad, the program exits with status 2 instead, so a matching option never falls
// through to the unknown-argument error.
bool numberAfter(const std::string& argument, const char* option, long& value) {
    const std::string prefix = std::string(option) + "=";
    if (argument.rfind(prefix, 0) != 0)
        return false;
    const std::string text = argument.substr(prefix.size());
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // Rejects empty text, trailing characters (strtol stops at the first non-digit, so *end is not
    // the terminator), overflow reported through errno, and values outside 0 to 100000000; that
    // bound also keeps baud within int.
    if (text.empty() || *end != '\0' || errno != 0 || parsed < 0 || parsed > 100000000) {
        std::fprintf(stderr, "gbp-line-phone: %s needs a number from 0 to 100000000\n", option);
        std::exit(2);
    }
    value = parsed;
    return true;
}

struct Arguments {
    std::filesystem::path memory;
    LineServerOptions options;
};

Arguments parseArguments(int argc, char** argv) {
    Arguments parsed;
    const char* variable = std::getenv("GBP_PHONE_DIR");
    // An empty GBP_PHONE_DIR counts as unset.
    parsed.memory = variable && *variable ? variable : "phone-nvm";
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // Scratch for --baud, because numberAfter fills a long while options.baud is an int.
        long baud = 0;
        if (argument == "--help") {
            std::fputs(Usage, stdout);
            std::exit(0);
        } else if (argument.rfind("--memory=", 0) == 0) {
            // 9 is the length of the --memory= prefix; the rest of the argument is taken as it
            // stands.
            parsed.memory = argument.substr(9);
        } else if (numberAfter(argument, "--baud", baud)) {
            parsed.options.baud = static_cast<int>(baud);
        } else if (!numberAfter(argument, "--corrupt-answer", parsed.options.corruptAnswer) &&
                   !numberAfter(argument, "--corrupt-header", parsed.options.corruptHeader) &&
                   !numberAfter(argument, "--pull-cable-at", parsed.options.pullCableAt)) {
            // Each numberAfter in the chain either matches and stores into its field or declines,
            // so only an argument no option claims reaches here.
            std::fprintf(stderr, "gbp-line-phone: unknown argument '%s'\n%s", argv[i], Usage);
            std::exit(2);
        }
    }
    // Made absolute before serving starts, so the folder no longer depends on the working
    // directory.
    parsed.memory = std::filesystem::absolute(parsed.memory);
    return parsed;
}

} // namespace

int main(int argc, char** argv) {
    const Arguments arguments = parseArguments(argc, argv);
    // The handler only sets the flag; run notices it within a poll interval and returns Stopped.
    struct sigaction action {};
    action.sa_handler = requestStop;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    PseudoTerminal terminal;
    std::string failure;
    if (!openPseudoTerminal(terminal, failure)) {
        std::fprintf(stderr, "gbp-line-phone: no pseudo-terminal: %s\n", failure.c_str());
        return 1;
    }
    // The path is flushed at once, so a program reading standard output through a pipe sees it
    // before serving begins.
    std::printf("%s\n", terminal.path.c_str());
    std::fflush(stdout);

    // The phone asks this function for its folder, and it always returns the same absolute path.
    EmulatedPhone phone([memory = arguments.memory] { return memory; });
    LineServer server(terminal.master, phone, arguments.options);
    const LineServer::Ended ended = server.run(stopRequested);
    // Closed on both endings; a pulled cable is reported but still exits with 0.
    closePseudoTerminal(terminal);
    if (ended == LineServer::Ended::CablePulled)
        std::fprintf(stderr, "gbp-line-phone: cable pulled\n");
    return 0;
}

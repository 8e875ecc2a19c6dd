#include "cli/interrupts.h"

#include <csignal>
#include <cstddef>

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace {

volatile std::sig_atomic_t requested = 0;
int depth = 0;

// Closing the terminal (SIGHUP), Ctrl-\ (SIGQUIT), or a signal whose default is to end the
// program (SIGUSR1, SIGUSR2, SIGALRM: a script's timer, a stray kill -USR1) must not end a
// conversion between its erase and its write-back any more than Ctrl-C or SIGTERM may. On
// Windows Ctrl-Break is the console's other way to stop a program.
constexpr int StopSignals[] = {
    SIGINT,
    SIGTERM,
#if defined(_WIN32)
    SIGBREAK,
#else
    SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
#endif
};

extern "C" void noteInterrupt(int signal) {
    requested = signal;
#if !defined(_WIN32)
    constexpr char note[] =
        "\nzav3ctl: stopping: nothing more is changed, and a section under way is finished "
        "first...\n";
    [[maybe_unused]] const auto written = ::write(2, note, sizeof note - 1);
#else
    std::signal(signal, noteInterrupt); // the Windows runtime resets the handler
#endif
}

constexpr std::size_t StopSignalCount = sizeof StopSignals / sizeof StopSignals[0];

// What each signal did before the deferral: given back when it ends. A signal the program was
// started with ignored (nohup) stays ignored.
#if defined(_WIN32)
using SignalAction = void (*)(int);
#else
using SignalAction = struct sigaction;
#endif
SignalAction previous[StopSignalCount];

void deferSignals() {
    for (std::size_t i = 0; i < StopSignalCount; ++i) {
#if defined(_WIN32)
        previous[i] = std::signal(StopSignals[i], noteInterrupt);
        if (previous[i] == SIG_IGN)
            std::signal(StopSignals[i], SIG_IGN);
#else
        sigaction(StopSignals[i], nullptr, &previous[i]);
        if (previous[i].sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = noteInterrupt;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART; // a link call under way goes on
        sigaction(StopSignals[i], &action, nullptr);
#endif
    }
}

void restoreSignals() {
    for (std::size_t i = 0; i < StopSignalCount; ++i) {
#if defined(_WIN32)
        std::signal(StopSignals[i], previous[i]);
#else
        sigaction(StopSignals[i], &previous[i], nullptr);
#endif
    }
}

} // namespace

InterruptDeferral::InterruptDeferral() {
    if (depth++ == 0) {
        requested = 0;
        deferSignals();
    }
}

InterruptDeferral::~InterruptDeferral() {
    if (--depth == 0)
        restoreSignals();
}

int interruptSignal() {
    return requested;
}

int interruptedStatus() {
    return 128 + static_cast<int>(requested);
}

const char* interruptName(int signal) {
    switch (signal) {
#if defined(_WIN32)
    case SIGINT:
        return "Ctrl-C";
    case SIGBREAK:
        return "Ctrl-Break";
#else
    case SIGINT:
        return "SIGINT";
#endif
    case SIGTERM:
        return "SIGTERM";
#if !defined(_WIN32)
    case SIGHUP:
        return "SIGHUP";
    case SIGQUIT:
        return "SIGQUIT";
    case SIGUSR1:
        return "SIGUSR1";
    case SIGUSR2:
        return "SIGUSR2";
    case SIGALRM:
        return "SIGALRM";
#endif
    default:
        break;
    }
    return "a signal";
}

void simulateInterrupt(int signal) {
    requested = signal;
}

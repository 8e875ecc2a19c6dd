#include "cli/interrupts.h"

#include <csignal>

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace {

volatile std::sig_atomic_t requested = 0;
int depth = 0;

extern "C" void noteInterrupt(int signal) {
    requested = signal;
#if !defined(_WIN32)
    constexpr char note[] = "\nzav3ctl: stopping once the section under way is done...\n";
    [[maybe_unused]] const auto written = ::write(2, note, sizeof note - 1);
#else
    std::signal(signal, noteInterrupt); // the Windows runtime resets the handler
#endif
}

void setHandlers(void (*handler)(int)) {
#if defined(_WIN32)
    std::signal(SIGINT, handler);
    std::signal(SIGTERM, handler);
#else
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART; // a link call under way goes on
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
#endif
}

} // namespace

InterruptDeferral::InterruptDeferral() {
    if (depth++ == 0) {
        requested = 0;
        setHandlers(noteInterrupt);
    }
}

InterruptDeferral::~InterruptDeferral() {
    if (--depth == 0)
        setHandlers(SIG_DFL);
}

int interruptSignal() { return requested; }

int interruptedStatus() { return 128 + static_cast<int>(requested); }

void simulateInterrupt(int signal) { requested = signal; }

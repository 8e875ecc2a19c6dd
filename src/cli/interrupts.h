#pragma once

// Ctrl-C (SIGINT) and SIGTERM while a command changes the phone: the section under way is
// finished (a Convert's erase and write-back included) before the command stops, so the phone is
// never left between an erase and its write-back. Outside such a scope the signals end the
// program at once, as usual.
class InterruptDeferral {
public:
    InterruptDeferral();
    ~InterruptDeferral();
    InterruptDeferral(const InterruptDeferral&) = delete;
    InterruptDeferral& operator=(const InterruptDeferral&) = delete;
};

// The signal that asked to stop since the deferral began, or 0.
int interruptSignal();

// The exit status of a command that stopped for that signal: 128 plus its number.
int interruptedStatus();

// For tests: as if the signal had come.
void simulateInterrupt(int signal);

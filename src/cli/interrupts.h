#pragma once

// A request to stop while a command changes the phone: Ctrl-C (SIGINT), SIGTERM, and SIGHUP
// (the terminal was closed) and SIGQUIT (Ctrl-\) alike. A stop that comes before the command's
// first change to the phone ends it with nothing changed; once a change has begun, the section
// under way is finished (a Convert's erase, write-back and check included) before the command
// stops, so the phone is never left between an erase and its write-back. Outside such a scope
// the signals end the program at once, as usual.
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

// The signal's name as a user knows it ("SIGHUP"); "a signal" for one without a name here.
const char* interruptName(int signal);

// Raised by a command that was asked to stop before it changed anything on the phone; the
// phone is as it was.
struct StoppedBeforeChange {};

// For tests: as if the signal had come.
void simulateInterrupt(int signal);

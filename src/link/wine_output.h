#pragma once

#include "platform/state_log.h"

#include <chrono>
#include <memory>
#include <string>

// What Wine writes on its standard error, kept off the user's terminal: a pipe that the bridge
// (and so Wine, and every program Wine starts for it) or a wineserver of ours writes to,
// drained by a thread of its own into the program's log. A writer never waits for it, however
// much it writes; the log takes a bounded part of it. The drain goes on after this object is
// gone, until the last writer has closed the pipe (a wineserver may outlive the bridge).
class WineOutput {
public:
    // `source` names the writer in the log ("gbp-bridge32.exe", "wineserver").
    WineOutput(ProgramLog log, std::string source);
    ~WineOutput();
    WineOutput(const WineOutput&) = delete;
    WineOutput& operator=(const WineOutput&) = delete;

    // The descriptor to give a writer as its standard error: the pipe, or /dev/null when no
    // pipe could be made. -1 once closed.
    int writeEnd() const { return writeEnd_; }

    // This process's copy of the write end, closed once the writers have theirs, so that the
    // drain sees the end of the output when they end.
    void closeWriteEnd();

    // What Wine said last: its own messages rather than its debug channels' lines (the last
    // few of them, control characters escaped, on one line); empty when it said nothing.
    // Waits up to `wait` for output still on its way: until the writers are gone or nothing
    // more has come for a moment.
    std::string lastWords(std::chrono::milliseconds wait) const;

    struct Drain;

private:
    std::shared_ptr<Drain> drain_;
    int writeEnd_ = -1;
};

// The reason in what Wine wrote: the last few lines that are none of its debug channels'
// ("0024:err:module:..."), else the last line; control characters escaped, on one line.
std::string wineReason(const std::string& output);

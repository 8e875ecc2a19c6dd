#include "cli/standard_streams.h"
#include "cli/terminal.h"
#include "cli/zav3ctl_run.h"
#include "platform/program_layout.h"
#include "platform/state_log.h"

#include <iostream>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <csignal>
#endif

int main(int argc, char** argv) {
#if defined(_WIN32)
    // "read G-S -" writes a section's bytes to standard output as they are, "write G-S -" reads
    // them from standard input.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stdin), _O_BINARY);
#else
    // A file that outgrows the user's file size limit is a failed write to report, not a reason
    // to die half-way; a reader of standard output that went away is told apart and ends the
    // command quietly, whatever the program was started with (a bridge to the link library
    // needs SIGPIPE ignored too).
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
#endif
    const ClosedStandardStreams closed = occupyClosedStandardStreams();
    StandardInputBuffer inputBuffer(closed.input);
    StandardOutputBuffer outputBuffer(closed.output);
    std::istream input(&inputBuffer);
    std::ostream output(&outputBuffer);
    const CliEnvironment environment{runningProgramPath(),
                                     output,
                                     std::cerr,
                                     input,
                                     standardInputIsTerminal(),
                                     standardErrorIsTerminal(),
                                     {},
                                     programLogPath(),
                                     [&outputBuffer] { return outputBuffer.readerGone(); }};
    return runZav3ctl(std::vector<std::string>(argv, argv + argc), environment);
}

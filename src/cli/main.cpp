#include "cli/standard_streams.h"
#include "cli/terminal.h"
#include "cli/zav3ctl_run.h"
#include "platform/program_layout.h"
#include "platform/state_log.h"

#include <iostream>
#include <string>
#include <vector>

#if defined(_WIN32)
#include "platform/path_text.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>
#else
#include <csignal>
#endif

namespace {

// The command line as text (UTF-8). On Windows read as UTF-16: the narrow arguments hold only
// what the system's code page can say, and a file named in another script would not be found.
std::vector<std::string> commandArguments(int argc, char** argv) {
#if defined(_WIN32)
    int count = 0;
    if (wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count)) {
        std::vector<std::string> texts;
        for (int i = 0; i < count; ++i)
            texts.push_back(textFromWide(arguments[i]));
        LocalFree(arguments);
        return texts;
    }
#endif
    return std::vector<std::string>(argv, argv + argc);
}

} // namespace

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
    const ConsoleText console;
    const ClosedStandardStreams closed = occupyClosedStandardStreams();
    StandardInputBuffer inputBuffer(closed.input);
    StandardOutputBuffer outputBuffer(closed.output);
    std::istream input(&inputBuffer);
    std::ostream output(&outputBuffer);
#if defined(_WIN32)
    // The C runtime would hand a console the bytes of the program's UTF-8 one at a time, in the
    // console's code page.
    StandardOutputBuffer errorBuffer(closed.error, 2);
    std::ostream errors(&errorBuffer);
    errors.setf(std::ios::unitbuf);
#else
    std::ostream& errors = std::cerr;
#endif
    CliEnvironment environment{runningProgramPath(),
                               output,
                               errors,
                               input,
                               standardInputIsTerminal(),
                               standardErrorIsTerminal(),
                               {},
                               programLogPath(),
                               [&outputBuffer] { return outputBuffer.readerGone(); }};
    environment.errorTakesEscapes = console.errorTakesEscapes();
    return runZav3ctl(commandArguments(argc, argv), environment);
}

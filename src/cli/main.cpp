#include "cli/terminal.h"
#include "cli/zav3ctl_run.h"
#include "platform/program_layout.h"

#include <iostream>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char** argv) {
#if defined(_WIN32)
    // "read G-S -" writes a section's bytes to standard output as they are.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    const CliEnvironment environment{
        runningProgramPath(),     std::cout, std::cerr, std::cin, standardInputIsTerminal(),
        standardErrorIsTerminal()};
    return runZav3ctl(std::vector<std::string>(argv, argv + argc), environment);
}

#pragma once

#include <stdexcept>
#include <string>

// How zav3ctl ends.
enum ExitStatus : int {
    ExitSuccess = 0,
    ExitPhoneFailed = 1, // the phone or the link failed
    ExitUsage = 2,       // the command line asks for something that cannot be done as asked
    ExitFileFailed = 3,  // a file could not be read or written
    // Nothing reads standard output any more (zav3ctl list | head -1): the status a shell gives a
    // program ended by SIGPIPE, reached quietly.
    ExitReaderGone = 141,
};

// A command line that cannot be carried out as written; nothing has been sent to the phone.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string& text) : std::runtime_error(text) {}
};

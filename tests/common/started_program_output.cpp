// What a started program does on every system: the files its output goes to, and the wait for a
// text in them.

#include "started_program.h"

#include "temp_folder.h"

#include <thread>

namespace {

// Counts the runs of every StartedProgram in this process, so two programs sharing a folder get
// different names: program1, program2 and so on.
int numberOfNextRun() {
    static int runs = 0;
    return ++runs;
}

} // namespace

void StartedProgram::nameOutputFiles(const std::filesystem::path& folder) {
    const std::string name = "program" + std::to_string(numberOfNextRun());
    outputFile_ = folder / (name + ".out");
    errorFile_ = folder / (name + ".err");
}

bool StartedProgram::waitForOutput(const std::string& text, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (started()) {
        if (output().find(text) != std::string::npos)
            return true;
        // The output is checked once more after the end or the deadline, since the program may
        // have written the text just before it stopped.
        if (endedByNow() || std::chrono::steady_clock::now() > deadline)
            return output().find(text) != std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::string StartedProgram::output() const {
    std::error_code error;
    // Before the file exists, as after a failed start, the output is empty rather than an error.
    return std::filesystem::exists(outputFile_, error) ? readFileText(outputFile_) : std::string();
}

std::string StartedProgram::errors() const {
    std::error_code error;
    return std::filesystem::exists(errorFile_, error) ? readFileText(errorFile_) : std::string();
}

#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

// A program a test starts and watches while it runs: its standard output and error go to files
// of its own in the given folder, its input is a pipe the test may close. Killed and waited for
// when the object goes, if it still runs.
class StartedProgram {
public:
    // Starts the command with this process's environment and the "NAME=value" settings laid
    // over it.
    StartedProgram(const std::vector<std::string>& command, const std::filesystem::path& folder,
                   const std::vector<std::string>& environment = {});
    ~StartedProgram();
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    bool started() const { return pid_ > 0; }
    long processId() const { return pid_; }

    // Waits until its output holds the text, for at most the time given; false when it ended
    // first or the time ran out.
    bool waitForOutput(const std::string& text, std::chrono::milliseconds timeout);

    // Waits for its end (reaped: its number may then be another process's); the exit status,
    // or 1000 plus the signal that ended it. Later calls give the same.
    int wait();

    // Sends the signal (the program may have ended already). On Windows every signal ends the
    // program at once, with 1000 plus the signal's number as its status.
    void signal(int number);

    void closeInput();

    std::string output() const;
    std::string errors() const;

private:
    // Names its output and error files in the folder, apart from every other run's.
    void nameOutputFiles(const std::filesystem::path& folder);
    // Whether it has ended, without waiting for it; when it has, its status is taken.
    bool endedByNow();

    long pid_ = -1;
    int input_ = -1;
#if defined(_WIN32)
    void* process_ = nullptr;   // the process's handle
    void* inputPipe_ = nullptr; // the writing end of its input
#endif
    bool ended_ = false;
    int status_ = -1;
    std::filesystem::path outputFile_;
    std::filesystem::path errorFile_;
};

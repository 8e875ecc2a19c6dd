#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// A program started with pipes to its standard input and output; its standard error is ours
// unless it is given another. Used for the bridge that serves a gbp.dll in a Windows process of
// its own.
class ChildProcess {
public:
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts command[0] (looked up on the PATH when it names no folder) with the rest as its
    // arguments, and this process's environment with the given "NAME=value" settings laid over
    // it (this process's own is never changed). It inherits its pipes and standard error only;
    // off Windows, `errorOutput` (a file descriptor) takes the place of our standard error when
    // it is not -1. Nothing, with the reason in `failure`, when it cannot be started.
    static std::unique_ptr<ChildProcess> start(const std::vector<std::string>& command,
                                               const std::vector<std::string>& environment,
                                               std::string& failure, int errorOutput = -1);

    // Writes all bytes to the child's input; false when the child no longer reads it.
    bool send(const void* data, std::size_t length);

    enum class Received { Complete, Closed, TimedOut };

    // Reads exactly `length` bytes of the child's output: Closed when the output ends first,
    // TimedOut when they have not all come within `timeout` (a negative one waits for ever).
    Received receive(void* data, std::size_t length, std::chrono::milliseconds timeout);

    // The system's number for the child process.
    long processId() const;

private:
    struct Handles;
    explicit ChildProcess(std::unique_ptr<Handles> handles);
    // Closes the child's input, gives it a moment to end by itself, then ends it.
    void finish();

    std::unique_ptr<Handles> handles_;
};

// The full path of a program on the PATH, or empty.
std::string findOnPath(const std::string& program);

inline constexpr std::chrono::milliseconds WaitForever{-1};

#if !defined(_WIN32)
// This process's environment with the "NAME=value" settings laid over it, one entry a name.
std::vector<std::string> mergedEnvironment(const std::vector<std::string>& changes);
#endif

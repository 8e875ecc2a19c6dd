#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

// One end of a serial line: a COM port on Windows, a terminal device in the tests.
class LinePort {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~LinePort() = default;

    // Sends every byte before the deadline; false when the line failed or time ran out.
    virtual bool send(const std::uint8_t* data, std::size_t size, Clock::time_point deadline) = 0;

    // Receives at most size bytes of what has come, waiting until the deadline for the first.
    // Answers the count, 0 when nothing came in time, or -1 when the line is gone.
    virtual long receive(std::uint8_t* data, std::size_t size, Clock::time_point deadline) = 0;

    // Drops whatever is waiting to be read, the rest of an answer that came too late.
    virtual void discardInput() = 0;
};

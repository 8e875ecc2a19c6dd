#pragma once

#include "line_frame.h"
#include "line_port.h"

#include <memory>
#include <vector>

// Carries one request at a time over a line and waits for its answer. Only an answer with an
// intact frame, the request's own kind and sequence number counts; anything before it on the
// line (the rest of an answer that came too late, noise) is skipped. Every wait is bounded.
class LineClient {
public:
    struct Answer {
        int result = line::LineLost;
        std::vector<std::uint8_t> data; // what followed the result in the answer
    };

    explicit LineClient(std::unique_ptr<LinePort> port);

    // The phone's answer, or a result of LineLost (no answer in time, the line failed) or
    // DamagedFrame (the answer's checks failed, or the phone found the request damaged).
    Answer call(line::Op op, const std::vector<std::uint8_t>& payload, std::size_t dataExpected);

    // Whether the line has failed for good (the device went away); every later call fails.
    bool lost() const { return lost_; }

private:
    enum class Fill { Got, TimedOut, Lost };
    Fill fill(std::size_t wanted, LinePort::Clock::time_point deadline);
    Answer receiveAnswer(std::uint8_t kind, LinePort::Clock::time_point deadline);

    std::unique_ptr<LinePort> port_;
    std::vector<std::uint8_t> pending_; // received, not yet taken
    std::uint8_t sequence_ = 0;
    bool lost_ = false;
};

// How long a frame of this many bytes takes on the line at 115200 baud.
std::chrono::milliseconds wireTime(std::size_t bytes);

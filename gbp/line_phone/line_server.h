#pragma once

#include "emulated_phone.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

// What the line program does besides answering, for tests: pace its bytes as a real line
// would, damage one answer, or pull the cable.
struct LineServerOptions {
    int baud = 0;           // 0: bytes go as fast as the terminal takes them
    long corruptAnswer = 0; // the Nth answer (from 1) gets a damaged result byte
    long corruptHeader = 0; // the Nth answer gets a damaged length
    long pullCableAt = 0;   // the Nth request ends the program before it is answered
};

// Serves the emulated phone on a line (the master side of a pseudo-terminal): reads request
// frames, hands each to the phone, writes the answer frame.
class LineServer {
public:
    enum class Ended { Stopped, CablePulled };

    LineServer(int fd, EmulatedPhone& phone, LineServerOptions options);

    // Serves until stop is set (checked at least every 100 ms) or the cable is pulled.
    Ended run(const std::atomic<bool>& stop);

private:
    using Clock = std::chrono::steady_clock;

    // Takes every complete frame from the input; false once the cable is pulled.
    bool takeFrames(const std::atomic<bool>& stop);
    std::vector<std::uint8_t> answer(std::uint8_t kind, const std::uint8_t* payload,
                                     std::size_t size);
    bool sendAnswer(std::vector<std::uint8_t> frame, const std::atomic<bool>& stop);
    bool writeAll(const std::uint8_t* data, std::size_t size, const std::atomic<bool>& stop);
    Clock::duration byteTime(std::size_t bytes) const;

    int fd_;
    EmulatedPhone& phone_;
    LineServerOptions options_;
    std::vector<std::uint8_t> input_;
    Clock::time_point firstByteAt_;  // when the oldest byte in input_ came
    Clock::time_point lineFreeAt_{}; // when the last byte sent has crossed the line
    long requests_ = 0;
    long answers_ = 0;
};

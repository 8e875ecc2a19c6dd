#pragma once

#include "gbp_phone.h"
#include "line_client.h"

#include <functional>
#include <memory>

// The six entry points of a link library whose phone is at the far end of a serial line. GBP
// mode opens the port that InitGBPMode names and EndGBPMode closes it; each call is one request
// and its answer. The answers are the phone's own, so they are those of the emulated phone in
// this process; a line that fails or brings a damaged answer makes the call fail, never return
// wrong data.
class SerialPhone final : public GbpPhone {
public:
    // Opens COMn and sets the line, or answers null when the port cannot be had.
    using PortOpener = std::function<std::unique_ptr<LinePort>(int port)>;

    explicit SerialPhone(PortOpener opener);

    int initGbpMode(int port) override;
    int endGbpMode() override;
    int readSection(std::uint8_t group, std::uint8_t slot, void* buffer, int size) override;
    int writeSection(std::uint8_t group, std::uint8_t slot, const void* data,
                     int length) override;
    int clearSection(std::uint8_t group, std::uint8_t slot) override;
    int sectionSize(std::uint8_t group, std::uint8_t slot) override;

private:
    int simpleCall(line::Op op, std::vector<std::uint8_t> payload);

    PortOpener opener_;
    std::unique_ptr<LineClient> client_; // while the port is open
    int port_ = 1;                       // the port of the last InitGBPMode
    bool gbpMode_ = false;
};

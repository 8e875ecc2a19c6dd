// The serial library's own code (everything but the Windows port) against gbp-line-phone on a
// pseudo-terminal: the same answers and bytes as the emulated phone in this process, and a
// damaged answer, a pulled cable or a silent phone make the call fail, never hang or lie.

#include "line_phone_process.h"
#include "terminal_line_port.h"

#include "emulated_phone.h"
#include "gbp_results.h"
#include "phone_config.h"
#include "serial/serial_phone.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <optional>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

enum class Call { Init, End, Size, Read, Write, Clear };

struct Step {
    Call call;
    int group = 0;
    int slot = 0;
    int size = 0;       // the port of Init; the buffer's or data's length of Read and Write
    bool buffer = true; // whether Read and Write are given a buffer
};

// Every buffer is filled with this byte before a call, so bytes a phone writes, or wrongly leaves,
// stand out against it.
constexpr std::uint8_t Untouched = 0xEE;

// Runs one step on either phone; the buffer is what a read left (or the data written).
template <typename Phone>
int apply(Phone& phone, const Step& s, std::vector<std::uint8_t>& buffer) {
    const auto group = static_cast<std::uint8_t>(s.group);
    const auto slot = static_cast<std::uint8_t>(s.slot);
    // Eight bytes past the length catch writes beyond it: a 100-byte read gets 108 bytes, the size
    // the damage tests compare, and a negative size gives just 8.
    buffer.assign(static_cast<std::size_t>(std::max(s.size, 0)) + 8, Untouched);
    // Writes carry the pattern i*31+7, so both phones get identical data and their files can be
    // compared byte for byte.
    for (std::size_t i = 0; i < buffer.size() && s.call == Call::Write; ++i)
        buffer[i] = static_cast<std::uint8_t>(i * 31 + 7);
    void* data = s.buffer ? buffer.data() : nullptr;
    // The emulated phone takes an NvmSection and SerialPhone takes group and slot apart; apart
    // from that, the two branches make the same calls.
    if constexpr (std::is_same_v<Phone, EmulatedPhone>) {
        const NvmSection at{group, slot};
        switch (s.call) {
        case Call::Init:
            return phone.initGbpMode(s.size);
        case Call::End:
            return phone.endGbpMode();
        case Call::Size:
            return phone.sectionSize(at);
        case Call::Read:
            return phone.readSection(at, data, s.size);
        case Call::Write:
            return phone.writeSection(at, data, s.size);
        case Call::Clear:
            return phone.clearSection(at);
        }
    } else {
        switch (s.call) {
        case Call::Init:
            return phone.initGbpMode(s.size);
        case Call::End:
            return phone.endGbpMode();
        case Call::Size:
            return phone.sectionSize(group, slot);
        case Call::Read:
            return phone.readSection(group, slot, data, s.size);
        case Call::Write:
            return phone.writeSection(group, slot, data, s.size);
        case Call::Clear:
            return phone.clearSection(group, slot);
        }
    }
    return 0;
}

class SerialPhoneTest : public ::testing::Test {
protected:
    void start(const std::vector<std::string>& options) {
        linePhone.emplace(lineMemory, options);
        ASSERT_FALSE(linePhone->path().empty()) << "gbp-line-phone did not start";
        const std::string device = linePhone->path();
        // The factory gives the pseudo-terminal only to port 1, so the script's Init on port 2
        // finds no line and must answer as the twin does.
        phone.emplace([device](int port) -> std::unique_ptr<LinePort> {
            return port == 1 ? openTerminalLinePort(device) : nullptr;
        });
    }

    int run(const Step& s) { return apply(*phone, s, buffer); }

    TempFolder temp;
    const fs::path lineMemory = temp.path() / "line";
    // Members are destroyed in reverse order: phone lets go of the line first, then the process is
    // stopped, then the temp folder and its memory go.
    std::optional<LinePhoneProcess> linePhone;
    std::optional<SerialPhone> phone;
    std::vector<std::uint8_t> buffer;
};

TEST_F(SerialPhoneTest, EveryCallAnswersAsTheEmulatedPhoneInThisProcess) {
    start({});
    const fs::path twinMemory = temp.path() / "twin";
    EmulatedPhone twin([twinMemory] { return twinMemory; });
    // The script covers calls before Init, an Init on port 2, reads that are too long, empty,
    // without a buffer or of negative length, a 300000-byte write, and calls after End.
    const Step script[] = {
        {Call::Size, 18, 9},
        {Call::Read, 18, 9, 16},
        {Call::Init, 0, 0, 2},
        {Call::Init, 0, 0, 1},
        {Call::Size, 18, 9},
        {Call::Size, 18, 21},
        {Call::Read, 18, 9, 100},
        {Call::Read, 18, 9, 20000},
        {Call::Read, 18, 9, 0},
        {Call::Read, 18, 9, 16, false},
        {Call::Read, 18, 9, -1},
        {Call::Read, 18, 21, 16},
        {Call::Write, 18, 21, 3000},
        {Call::Read, 18, 21, 4000},
        {Call::Write, 18, 22, 5, false},
        {Call::Write, 18, 22, -1},
        {Call::Write, 18, 22, 0},
        {Call::Size, 18, 22},
        {Call::Write, 18, 23, 300000},
        {Call::Size, 18, 23},
        {Call::Clear, 18, 21},
        {Call::Size, 18, 21},
        {Call::End},
        {Call::Read, 18, 9, 16},
        {Call::Clear, 2, 12},
        {Call::End},
    };
    std::vector<std::uint8_t> twinBuffer;
    // The twin runs first, so its result and buffer are what the serial phone must match at each
    // step.
    for (std::size_t i = 0; i < std::size(script); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        const int expected = apply(twin, script[i], twinBuffer);
        EXPECT_EQ(run(script[i]), expected);
        EXPECT_EQ(buffer, twinBuffer);
    }
    // Each file the twin wrote must exist in the line phone's folder with the same bytes, and the
    // Clear after End must not have made a file.
    for (const auto& entry : fs::directory_iterator(twinMemory)) {
        const fs::path same = lineMemory / entry.path().filename();
        EXPECT_EQ(readBytes(same), readBytes(entry.path())) << same;
    }
    EXPECT_FALSE(fs::exists(lineMemory / "02-12.bin"));
}

// Answer 3 is the read's: the first two are InitGBPMode's and GetNVMFileSize's.
TEST_F(SerialPhoneTest, ADamagedAnswerFailsTheCallAndLeavesTheBufferAlone) {
    for (const char* damage : {"--corrupt-answer=3", "--corrupt-header=3"}) {
        SCOPED_TRACE(damage);
        start({damage});
        ASSERT_EQ(run({Call::Init, 0, 0, 1}), 0);
        ASSERT_EQ(run({Call::Size, 18, 9}), 9216);
        // The damaged answer must give -8 and leave all 108 buffer bytes holding Untouched.
        EXPECT_EQ(run({Call::Read, 18, 9, 100}), -8);
        EXPECT_EQ(buffer, std::vector<std::uint8_t>(108, Untouched));
        // The line comes back for the next call.
        EXPECT_EQ(run({Call::Read, 18, 9, 100}), 100);
        EXPECT_EQ(buffer[3], 0x20);
        // Ended here so that the next damage option starts its own process on a new device.
        linePhone.reset();
    }
}

TEST_F(SerialPhoneTest, APulledCableFailsThatCallAndEveryLaterOneAtOnce) {
    start({"--pull-cable-at=3"});
    ASSERT_EQ(run({Call::Init, 0, 0, 1}), 0);
    ASSERT_EQ(run({Call::Size, 18, 9}), 9216);
    const auto before = Clock::now();
    // The third request meets the pulled cable; the calls after it must fail without waiting for a
    // timeout, all within 2 s.
    EXPECT_EQ(run({Call::Read, 18, 9, 100}), -1);
    EXPECT_EQ(buffer, std::vector<std::uint8_t>(108, Untouched));
    EXPECT_EQ(run({Call::Size, 18, 9}), -1);
    EXPECT_EQ(run({Call::Write, 18, 21, 10}), -1);
    EXPECT_LT(Clock::now() - before, std::chrono::seconds(2));
    // Once the process has ended, its device no longer exists, so Init finds no phone.
    EXPECT_TRUE(linePhone->ended());
    EXPECT_EQ(run({Call::Init, 0, 0, 1}), GbpResult::NoPhone) << "the device is gone";
}

TEST_F(SerialPhoneTest, APhoneThatStopsAnsweringFailsTheCallInBoundedTime) {
    start({});
    ASSERT_EQ(run({Call::Init, 0, 0, 1}), 0);
    // SIGSTOP keeps the process and its line open, but nothing answers until thaw.
    linePhone->freeze();
    const auto before = Clock::now();
    EXPECT_EQ(run({Call::Size, 18, 9}), -1);
    EXPECT_LT(Clock::now() - before, std::chrono::seconds(8));
    linePhone->thaw();
    // After thaw, the frozen phone answers the earlier Size request; this call must still get its
    // own answer.
    EXPECT_EQ(run({Call::Size, 18, 9}), 9216) << "the late answer is not taken for this one";
}

} // namespace

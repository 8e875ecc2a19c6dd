// The binding's side of the bridge, against a bridge native to this system that serves a phone
// held in memory or misbehaves on purpose.

#include "link/bridge_link.h"
#include "running_in_group.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

namespace {

using namespace std::chrono_literals;
using bridge::Op;

// With the fake bridge, this mask serves every entry point the tests call; the 56 in the failure
// cases below, 0x38, holds exactly the bits this one and RequiredOnly share none of.
constexpr std::uint16_t AllEntryPoints = 0x3F;
// The tests expect a bridge with only this mask to lack WriteNVMFile, ClearNVMFile and
// GetNVMFileSize, while InitGBPMode still works.
constexpr std::uint16_t RequiredOnly = 0x07;

class BridgeLinkTest : public ::testing::Test {
protected:
    std::unique_ptr<BridgeLink> start(std::vector<std::string> arguments,
                                      std::chrono::milliseconds wait = 5000ms) {
        // The fake bridge's path goes first as the program to run, so the given arguments become
        // its mode and that mode's arguments.
        arguments.insert(arguments.begin(), FAKE_BRIDGE);
        // Cleared so that the message a test reads after a failed start belongs to this start and
        // was not left by an earlier one.
        failure.clear();
        return BridgeLink::start(arguments, {}, wait, failure);
    }

    std::unique_ptr<BridgeLink> serve(std::uint16_t mask, std::vector<std::string> extra = {}) {
        // The mask is passed as decimal text because that is how the fake bridge parses it; log is
        // the file it appends each request's op name to.
        std::vector<std::string> arguments{"serve", std::to_string(mask), log};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return start(arguments);
    }

    // The operations the bridge was asked for, in order.
    std::vector<std::string> asked() const {
        std::vector<std::string> ops;
        std::string text = readFileText(log);
        // The fake bridge ends every entry with a newline, so each find lands on one and the last
        // step sets at to exactly text.size().
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = text.find('\n', at);
            ops.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        return ops;
    }

    TempFolder temp;
    // The log does not exist until the first request arrives, so its absence shows that nothing
    // reached the bridge.
    std::string log = temp.file("requests.log");
    std::string failure;
};

int call(BridgeLink& link, Op op, int group, int slot, int value, const void* data = nullptr,
         void* buffer = nullptr) {
    // Group and slot are narrowed to a byte each, as the request carries them.
    return link.call({op, static_cast<std::uint8_t>(group), static_cast<std::uint8_t>(slot), value},
                     data, buffer);
}

TEST_F(BridgeLinkTest, EachCallIsOneRoundTripWithItsResultAndBytes) {
    const auto link = serve(AllEntryPoints);
    ASSERT_TRUE(link) << failure;
    // The fake bridge answers 0 only for mode 1 and -4 for any other value, and -153 for a section
    // that was never written.
    EXPECT_EQ(call(*link, Op::InitGBPMode, 0, 0, 2), -4);
    EXPECT_EQ(call(*link, Op::InitGBPMode, 0, 0, 1), 0);
    EXPECT_EQ(call(*link, Op::GetNVMFileSize, 18, 9, 0), -153);
    std::vector<std::uint8_t> program(3000);
    for (std::size_t i = 0; i < program.size(); ++i)
        program[i] = static_cast<std::uint8_t>(i * 7);
    EXPECT_EQ(call(*link, Op::WriteNVMFile, 18, 9, 3000, program.data()), 3000);
    EXPECT_EQ(call(*link, Op::GetNVMFileSize, 18, 9, 0), 3000);

    // A read fills no more than the bytes that came, and never more than its buffer.
    std::vector<std::uint8_t> buffer(4000, 0xEE);
    // Asking for 128 of the 3000 stored bytes makes the fake bridge answer 128, so byte 128 must
    // still hold the 0xEE filler.
    EXPECT_EQ(call(*link, Op::ReadNVMFile, 18, 9, 128, nullptr, buffer.data()), 128);
    EXPECT_TRUE(std::equal(program.begin(), program.begin() + 128, buffer.begin()));
    EXPECT_EQ(buffer[128], 0xEE);
    EXPECT_EQ(call(*link, Op::ReadNVMFile, 18, 9, 4000, nullptr, buffer.data()), 3000);
    EXPECT_TRUE(std::equal(program.begin(), program.end(), buffer.begin()));
    EXPECT_EQ(buffer[3000], 0xEE);

    EXPECT_EQ(call(*link, Op::WriteNVMFile, 18, 10, 0, nullptr), 0);
    EXPECT_EQ(call(*link, Op::GetNVMFileSize, 18, 10, 0), 0);
    EXPECT_EQ(call(*link, Op::ClearNVMFile, 18, 9, 0), 0);
    EXPECT_EQ(call(*link, Op::ReadNVMFile, 18, 9, 128, nullptr, buffer.data()), -153);
    EXPECT_EQ(call(*link, Op::EndGBPMode, 0, 0, 0), 0);
    // Twelve calls were made above, each logged once, so each call was exactly one request.
    EXPECT_EQ(asked().size(), 12u);
}

TEST_F(BridgeLinkTest, ALibraryThatClaimsMoreThanItsBufferHeldFillsOnlyTheBuffer) {
    const auto link = serve(AllEntryPoints, {"overclaim"});
    ASSERT_TRUE(link) << failure;
    const std::vector<std::uint8_t> program(500, 0x42);
    call(*link, Op::WriteNVMFile, 18, 9, 500, program.data());
    std::vector<std::uint8_t> buffer(200, 0);
    // The overclaiming bridge answers 500 to a 128-byte read; the buffer is 200 bytes so that byte
    // 128 shows whether anything was copied past the 128 asked for.
    EXPECT_EQ(call(*link, Op::ReadNVMFile, 18, 9, 128, nullptr, buffer.data()), 500);
    EXPECT_EQ(buffer[127], 0x42);
    EXPECT_EQ(buffer[128], 0) << "nothing past the buffer's 128 bytes";
    // The frames stay in step: the next answer is the next call's.
    EXPECT_EQ(call(*link, Op::GetNVMFileSize, 18, 9, 0), 500);
}

TEST_F(BridgeLinkTest, MissingOptionalEntryPointsAnswerWithoutARoundTrip) {
    const auto link = serve(RequiredOnly);
    ASSERT_TRUE(link) << failure;
    const std::uint8_t data[4] = {1, 2, 3, 4};
    EXPECT_EQ(call(*link, Op::WriteNVMFile, 18, 9, 4, data), -1);
    EXPECT_EQ(call(*link, Op::ClearNVMFile, 18, 9, 0), -1);
    EXPECT_EQ(call(*link, Op::GetNVMFileSize, 18, 9, 0), -1);
    EXPECT_EQ(call(*link, Op::InitGBPMode, 0, 0, 1), 0);
    // The fake bridge would also answer -1 for these ops, but it would log them; a log holding
    // only InitGBPMode shows the link answered the other three itself.
    EXPECT_EQ(asked(), std::vector<std::string>{"InitGBPMode"});
}

TEST_F(BridgeLinkTest, TransfersWithoutABufferOrTooLargeToCarryAreRefusedHere) {
    const auto link = serve(AllEntryPoints);
    ASSERT_TRUE(link) << failure;
    std::vector<std::uint8_t> buffer(16);
    // Reads without a buffer, writes without data, and transfers above bridge::MaxTransfer are all
    // answered with -1 before any request is sent.
    EXPECT_EQ(call(*link, Op::ReadNVMFile, 18, 9, 16, nullptr, nullptr), -1);
    EXPECT_EQ(call(*link, Op::WriteNVMFile, 18, 9, 16, nullptr), -1);
    EXPECT_EQ(call(*link, Op::ReadNVMFile, 18, 9, bridge::MaxTransfer + 1, nullptr, buffer.data()),
              -1);
    EXPECT_FALSE(std::filesystem::exists(log)) << "nothing was asked";
    // Nothing to carry needs no buffer.
    EXPECT_EQ(call(*link, Op::WriteNVMFile, 18, 9, 0, nullptr), 0);
}

TEST_F(BridgeLinkTest, WhatAWineWritesBeforeTheHelloIsSkipped) {
    // The junk argument makes the fake bridge write text before its hello, and the link must still
    // find the hello after it.
    const auto link = serve(AllEntryPoints, {"junk"});
    ASSERT_TRUE(link) << failure;
    EXPECT_EQ(call(*link, Op::InitGBPMode, 0, 0, 1), 0);
}

TEST_F(BridgeLinkTest, ABridgeThatCannotServeSaysWhy) {
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::string failure;
    };
    const Case cases[] = {
        {"it lacks required entry points",
         {"serve", "56", "/dev/null"},
         "it lacks InitGBPMode, EndGBPMode, ReadNVMFile"},
        {"it could not load the library",
         {"error", "cannot load Z:\\gbp.dll: error 193"},
         "the bridge could not load it: cannot load Z:\\gbp.dll: error 193"},
        {"it writes no hello", {"garbage"}, "the bridge wrote something that is no hello"},
        {"it ends at once", {"unknown-mode"}, "the bridge ended before it answered"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The garbage mode writes 70000 bytes and then sleeps for five seconds, so that case fails
        // on what it wrote rather than on the bridge ending; unknown-mode makes the fake bridge
        // return at once without writing anything.
        EXPECT_FALSE(start(c.arguments));
        EXPECT_EQ(failure, c.failure);
    }
    EXPECT_FALSE(BridgeLink::start({temp.file("no-such-bridge")}, {}, 1000ms, failure));
    EXPECT_NE(failure.find("cannot start"), std::string::npos) << failure;
}

TEST_F(BridgeLinkTest, ABridgeThatDoesNotGreetIsGivenUpAfterTheWait) {
    const auto before = std::chrono::steady_clock::now();
    // The silent bridge reads its input until it closes, so a start that stays well under three
    // seconds means that giving up also stops the bridge rather than waiting out its own end.
    EXPECT_FALSE(start({"silent"}, 300ms));
    EXPECT_EQ(failure, "the bridge did not answer in time");
    EXPECT_LT(std::chrono::steady_clock::now() - before, 3s) << "and the silent bridge is ended";
}

TEST_F(BridgeLinkTest, ABridgeThatDiesMakesThisAndEveryLaterCallFail) {
    auto link = serve(AllEntryPoints);
    ASSERT_TRUE(link) << failure;
    ASSERT_EQ(call(*link, Op::InitGBPMode, 0, 0, 1), 0);
    ::kill(static_cast<pid_t>(link->processId()), SIGKILL);
    std::vector<std::uint8_t> buffer(128);
    EXPECT_EQ(call(*link, Op::ReadNVMFile, 18, 9, 128, nullptr, buffer.data()), -1);
    const std::vector<std::uint8_t> data(100, 1);
    EXPECT_EQ(call(*link, Op::WriteNVMFile, 18, 9, 100, data.data()), -1);
    EXPECT_EQ(call(*link, Op::EndGBPMode, 0, 0, 0), -1);
}

TEST_F(BridgeLinkTest, EndingTheLinkEndsTheBridge) {
    auto link = serve(AllEntryPoints);
    ASSERT_TRUE(link) << failure;
    const auto pid = static_cast<pid_t>(link->processId());
    link.reset();
    // An uncollected zombie would still pass kill with signal 0, so this also requires the reset
    // to have reaped the process.
    EXPECT_NE(::kill(pid, 0), 0) << "the bridge's process is gone";
}

// A child that does not end when its input closes is ended, and with it whatever it started:
// Wine may run a program behind a helper process.
TEST(ChildProcessTest, AChildThatHangsIsEndedWithEverythingItStarted) {
    std::string failure;
    auto child = ChildProcess::start({"/bin/sh", "-c", "sleep 60 & sleep 60"}, {}, failure);
    ASSERT_TRUE(child) << failure;
    // The child's process id is used as the group id, so this test relies on the child leading a
    // process group of its own.
    const auto group = static_cast<pid_t>(child->processId());
    const auto before = std::chrono::steady_clock::now();
    // The group is polled until the shell and its first sleep are both running, giving up after
    // five seconds.
    while (runningInGroup(group) < 2 && std::chrono::steady_clock::now() - before < 5s)
        std::this_thread::sleep_for(10ms);
    ASSERT_GE(runningInGroup(group), 2) << "the child and the sleep it started";
    child.reset();
    // Both sleeps would last sixty seconds, so staying under ten shows the reset did not wait for
    // them to finish.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 10s);
    // A killed process that is not our child takes a moment to be gone.
    const auto killed = std::chrono::steady_clock::now();
    while (runningInGroup(group) > 0 && std::chrono::steady_clock::now() - killed < 2s)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(runningInGroup(group), 0);
}

// A program that exits while it still holds a child (no destructor ran) takes the child's group
// with it.
TEST(ChildProcessTest, AChildStillHeldAtExitIsEnded) {
    FILE* holder = ::popen(FAKE_BRIDGE " hold /bin/sleep 60", "r");
    ASSERT_TRUE(holder);
    long group = 0;
    // The hold mode prints the group id and then exits without destroying its child, so its own
    // exit status, read by pclose, must be 0.
    const bool read = std::fscanf(holder, "%ld", &group) == 1;
    EXPECT_EQ(::pclose(holder), 0);
    ASSERT_TRUE(read);
    const auto exited = std::chrono::steady_clock::now();
    // The group is given two seconds after the holder exits to empty out, since only that exit can
    // have ended it.
    while (runningInGroup(static_cast<pid_t>(group)) > 0 &&
           std::chrono::steady_clock::now() - exited < 2s)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(runningInGroup(static_cast<pid_t>(group)), 0);
}

} // namespace

// What Wine writes on standard error goes to the program's log, never to a terminal: a writer
// is never held up, however much it writes, the log takes a bounded part of it, the drain goes
// on for writers that outlive the bridge, and Wine's own reason for a failure is picked out of
// its debug channels' lines.

#include "link/child_process.h"
#include "link/wine_output.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::string logOf(const fs::path& log) {
    std::error_code error;
    return fs::exists(log, error) ? readFileText(log) : std::string();
}

// The log once it holds `part`, or as it is after a while.
std::string logOnceItHolds(const fs::path& log, const std::string& part) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    std::string text = logOf(log);
    while (!contains(text, part) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(20ms);
        text = logOf(log);
    }
    return text;
}

void writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        ASSERT_GT(written, 0);
        done += static_cast<std::size_t>(written);
    }
}

TEST(WineReason, IsWhatWineSaysItselfNotItsDebugChannels) {
    struct Case {
        const char* what;
        std::string output;
        std::string reason;
    };
    const Case cases[] = {
        {"a prefix of another user", "wine: '/home/x/.wine' is not owned by you\n",
         "wine: '/home/x/.wine' is not owned by you"},
        {"Debian's hint after the channels' lines",
         "it looks like wine32 is missing, you should install it.\n"
         "as root, please execute \"apt-get install wine32:i386\"\n"
         "0044:err:winediag:nodrv_CreateWindow Application tried to create a window\n"
         "00e8:err:module:load_wow64_ntdll failed to load L\"ntdll.dll\" error c0000135\n",
         "it looks like wine32 is missing, you should install it. as root, please execute "
         "\"apt-get install wine32:i386\""},
        {"the last three of many", "one\ntwo\nthree\nfour\r\n\n   \n", "two three four"},
        {"only the channels' lines", "0024:fixme:x:y first\n0024:err:x:y last\n",
         "0024:err:x:y last"},
        {"control characters", "wine: \033[31mred\a\n", "wine: \\x1B[31mred\\x07"},
        {"nothing", "", ""},
        {"a line that only looks like a channel's", "12345678901:err:no\n", "12345678901:err:no"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wineReason(c.output), c.reason) << c.what;
    EXPECT_EQ(wineReason(std::string(5000, 'x')).size(), 403u) << "cut short";
}

TEST(WineOutput, WhatAWriterSaysIsLoggedWithItsNameAndItsLastWordsKept) {
    TempFolder temp;
    const fs::path log = temp.path() / "state" / "zav3manager.log";
    WineOutput output({log.string(), "zav3ctl"}, "gbp-bridge32.exe");
    ASSERT_GE(output.writeEnd(), 0);
    writeAll(output.writeEnd(), "0024:err:module:x failed\nwine: '/p' is not owned by you\n");
    output.closeWriteEnd();
    EXPECT_EQ(output.writeEnd(), -1);
    EXPECT_EQ(output.lastWords(5s), "wine: '/p' is not owned by you");
    const std::string logged = logOnceItHolds(log, "not owned by you");
    EXPECT_TRUE(contains(logged, " zav3ctl: gbp-bridge32.exe said:\n  0024:err:module:x failed\n"
                                 "  wine: '/p' is not owned by you\n"))
        << logged;
}

// Wine says the same notes at every start (each debug channel's line under another thread's
// number): the log keeps each once and counts the repeats, so that it stays about the commands.
TEST(WineOutput, NotesTheLogHoldsAlreadyAreCountedNotRepeated) {
    TempFolder temp;
    const fs::path log = temp.path() / "zav3manager.log";
    const auto start = [&](const std::string& said, const std::string& last) {
        WineOutput output({log.string(), "zav3ctl"}, "gbp-bridge32.exe");
        writeAll(output.writeEnd(), said);
        output.closeWriteEnd();
        return logOnceItHolds(log, last);
    };
    start("0024:fixme:ntdll:NtQuerySystemInformation info_class 0x4a\n"
          "wine: using the fallback\n0024:fixme:ntdll:NtQuerySystemInformation info_class 0x4a\n",
          "1 line of its output that the log holds already");
    const std::string logged =
        start("0030:fixme:ntdll:NtQuerySystemInformation info_class 0x4a\nwine: using the "
              "fallback\nwine: something new\n",
              "2 lines of its output that the log holds already");
    EXPECT_TRUE(contains(logged, " zav3ctl: gbp-bridge32.exe said:\n"
                                 "  0024:fixme:ntdll:NtQuerySystemInformation info_class 0x4a\n"
                                 "  wine: using the fallback\n"))
        << logged;
    EXPECT_TRUE(contains(logged, " zav3ctl: gbp-bridge32.exe said:\n  wine: something new\n"))
        << logged;
    EXPECT_FALSE(contains(logged, "0030:")) << logged;
    EXPECT_TRUE(contains(logged, " zav3ctl: gbp-bridge32.exe: 2 lines of its output that the log "
                                 "holds already were left out\n"))
        << logged;
}

// A flood (a wineserver dumping its state) never waits on the log, and the log keeps a
// bounded part of it.
TEST(WineOutput, AFloodIsDrainedWithoutHoldingTheWriterAndTheLogStaysSmall) {
    TempFolder temp;
    const fs::path log = temp.path() / "zav3manager.log";
    WineOutput output({log.string(), "zav3manager"}, "wineserver");
    const std::string line = "0x5631185086c0:1: Port fd=0x5631184d6580 mask=0\n";
    std::string flood;
    while (flood.size() < 4 * 1024 * 1024)
        flood += line;
    const auto start = std::chrono::steady_clock::now();
    writeAll(output.writeEnd(), flood);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
    output.closeWriteEnd();
    const std::string logged = logOnceItHolds(log, "bytes of its output were left out");
    EXPECT_TRUE(contains(logged, "zav3manager: wineserver said more than 64 KiB; the rest is "
                                 "left out of the log"))
        << logged.substr(0, 200);
    EXPECT_TRUE(contains(logged, "bytes of its output were left out"));
    EXPECT_LT(fs::file_size(log), 80u * 1024);
}

// A wineserver outlives the bridge that started it: what it says later is still logged, and a
// program without a log loses it rather than showing it.
TEST(WineOutput, TheDrainOutlivesTheObjectForWritersThatOutliveTheBridge) {
    TempFolder temp;
    const fs::path log = temp.path() / "zav3manager.log";
    std::unique_ptr<ChildProcess> late;
    {
        WineOutput output({log.string(), "zav3ctl"}, "wineserver");
        std::string failure;
        late = ChildProcess::start({"/bin/sh", "-c", "sleep 0.3; echo said late >&2"}, {}, failure,
                                   output.writeEnd());
        ASSERT_TRUE(late) << failure;
    }
    EXPECT_TRUE(
        contains(logOnceItHolds(log, "said late"), "zav3ctl: wineserver said:\n  said late"));

    WineOutput unlogged({}, "wineserver");
    writeAll(unlogged.writeEnd(), "wine: nobody reads this\n");
    unlogged.closeWriteEnd();
    EXPECT_EQ(unlogged.lastWords(5s), "wine: nobody reads this");
}

} // namespace

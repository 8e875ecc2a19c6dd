// The real zav3ctl program with its standard streams as a shell may leave them: an input that
// ends at once, is closed or is a folder is never written into a section; an output that nobody
// reads any more ends the command quietly; a closed output is a failed write, never a file that
// happened to take its number.

#include "zav3ctl_outcome_checks.h"
#include "zav3ctl_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;
using zav3ctl_process::Finished;
using zav3ctl_process::Streams;

std::map<std::string, std::vector<std::uint8_t>> filesIn(const fs::path& folder) {
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = readBytes(entry.path());
    return files;
}

class Zav3ctlStreams : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(zav3ctl_process::run(temp, {"list", "--sizes-only"}).status, 0); // the demo
    }

    TempFolder temp;
    const fs::path memory = temp.path() / "phone-nvm";
    ScopedEnvironment phoneFolder{"GBP_PHONE_DIR", memory.c_str()};
};

TEST_F(Zav3ctlStreams, EmptyClosedOrUnreadableInputIsNeverWritten) {
    struct Case {
        const char* what;
        Streams streams;
        int status;
        const char* said;
    };
    const Case cases[] = {
        {"false | zav3ctl write 18-9 -",
         {Streams::Input::EmptyPipe, "", Streams::Output::File},
         2,
         "zav3ctl: standard input is empty: nothing was sent. To empty section 18-9, use "
         "zav3ctl erase 18-9\n"},
        {"zav3ctl write 18-9 - </dev/null",
         {Streams::Input::Null, "", Streams::Output::File},
         2,
         "standard input is empty"},
        {"zav3ctl write 18-9 - <&-",
         {Streams::Input::Closed, "", Streams::Output::File},
         3,
         "zav3ctl: cannot read standard input: it is closed\n"},
        {"zav3ctl write 18-9 - </tmp",
         {Streams::Input::Path, "/tmp", Streams::Output::File},
         3,
         "zav3ctl: cannot read standard input: Is a directory\n"},
    };
    const auto before = filesIn(memory);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Finished write =
            zav3ctl_process::run(temp, {"--trace", "write", "18-9", "-"}, c.streams);
        EXPECT_EQ(write.status, c.status);
        EXPECT_TRUE(has(write.err, c.said)) << write.err;
        EXPECT_FALSE(has(write.err, "gbp:")) << "no call at all: " << write.err;
        EXPECT_FALSE(has(write.err, "sucsessfully")) << write.err;
    }
    EXPECT_EQ(filesIn(memory), before);
}

TEST_F(Zav3ctlStreams, AReaderThatWentAwayEndsTheCommandQuietly) {
    // zav3ctl list | head -1, once head has what it wanted; whether the program was started
    // with SIGPIPE as usual or ignored.
    for (const bool ignored : {false, true}) {
        SCOPED_TRACE(ignored ? "SIGPIPE ignored" : "SIGPIPE as usual");
        Streams streams{Streams::Input::Null, "", Streams::Output::PipeWithoutReader, ignored};
        const Finished list = zav3ctl_process::run(temp, {"list"}, streams);
        EXPECT_EQ(list.status, 141);
        EXPECT_EQ(list.err, "");

        // The listing stops at the first line it cannot hand on, its GBP mode period closed.
        const Finished traced = zav3ctl_process::run(temp, {"--trace", "list"}, streams);
        EXPECT_EQ(traced.status, 141);
        std::size_t probes = 0;
        for (std::size_t at = traced.err.find("gbp: GetNVMFileSize"); at != std::string::npos;
             at = traced.err.find("gbp: GetNVMFileSize", at + 1))
            ++probes;
        EXPECT_EQ(probes, 1u) << traced.err;
        EXPECT_TRUE(has(traced.err.substr(traced.err.rfind("gbp: ")), "gbp: EndGBPMode() = 0"))
            << traced.err;

        const Finished read = zav3ctl_process::run(temp, {"read", "18-19", "-"}, streams);
        EXPECT_EQ(read.status, 141);
        EXPECT_EQ(read.err, zav3ctl_process::EmulatedPhoneNote);
    }
}

TEST_F(Zav3ctlStreams, AClosedOutputIsAFailedWrite) {
    // Descriptor 1 is held by the null device so that no file the program opens takes its
    // number; what was meant for it is still a failed write, not data thrown away.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"list", "--big", "9-9", "--small", "10-10"},
          {"read", "2-18", "-"}}) {
        SCOPED_TRACE(args.front());
        const Finished closed =
            zav3ctl_process::run(temp, args, {Streams::Input::Null, "", Streams::Output::Closed});
        EXPECT_EQ(closed.status, 3);
        EXPECT_TRUE(has(closed.err, "zav3ctl: cannot write standard output")) << closed.err;
    }
    const Finished quiet = zav3ctl_process::run(
        temp, {"erase", "18-21"}, {Streams::Input::Null, "", Streams::Output::Closed});
    EXPECT_EQ(quiet.status, 0) << quiet.err << "a command that prints nothing loses nothing";
}

} // namespace

// The log an owner sends with a report: a line when each command starts and ends, naming the
// library, the port and how it ended, and every failed link call with its section and answer
// in between, a bounded number of them.

#include "cli/zav3ctl_run.h"
#include "link/phone_link.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// zav3ctl with the emulated phone's libgbp.so beside it, bound as an owner's would be.
class Zav3ctlLog : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(program);
        fs::copy_file(fs::path(GBP_LIBRARY_DIR) / "libgbp.so", library);
    }

    int run(std::vector<std::string> args) {
        args.insert(args.begin(), "zav3ctl");
        std::ostringstream out;
        std::ostringstream err;
        std::istringstream in;
        return runZav3ctl(
            args, {(program / "zav3ctl").string(), out, err, in, false, false, {}, log.string()});
    }

    TempFolder temp;
    const fs::path program = temp.path() / "bin";
    const std::string library = (program / "libgbp.so").string();
    const fs::path log = temp.path() / "state" / "zav3manager.log";
    ScopedEnvironment phone{"GBP_PHONE_DIR", temp.file("phone-nvm").c_str()};
};

TEST_F(Zav3ctlLog, EachCommandIsLoggedWithWhatItWentThroughAndEveryFailedCall) {
    const std::string place = "library " + library + " (the emulated phone), COM1";
    ASSERT_EQ(run({"list", "--sizes-only"}), 0);
    std::string logged = readFileText(log);
    EXPECT_TRUE(contains(logged, " zav3ctl: list --sizes-only starts: " + place + "\n")) << logged;
    EXPECT_TRUE(
        contains(logged, " zav3ctl: list --sizes-only ended with status 0: " + place + "\n"))
        << logged;
    // Empty slots answer their sizes that way: no failure.
    EXPECT_FALSE(contains(logged, "failed:")) << logged;

    writeFileText(temp.path() / "phone-nvm" / "phone.cfg", "fail.read.18-9 = -1\n");
    const std::string out = temp.file("clock.prg");
    EXPECT_EQ(run({"read", "18-9", out}), 1);
    logged = readFileText(log);
    const std::size_t start = logged.find(" zav3ctl: read 18-9 " + out + " starts: " + place);
    const std::size_t failed =
        logged.find(" zav3ctl: failed: ReadNVMFile of section 18-9 (size ", start);
    const std::size_t end =
        logged.find(" zav3ctl: read 18-9 " + out + " ended with status 1: " + place + "\n", failed);
    EXPECT_NE(start, std::string::npos) << logged;
    EXPECT_NE(failed, std::string::npos) << logged;
    EXPECT_NE(end, std::string::npos) << logged;
    EXPECT_TRUE(contains(logged.substr(failed), ") answered -1\n")) << logged;

    // A command that found no library beside it says so at its start (the system's library
    // search, which it tries last, may still find one).
    fs::remove(library);
    run({"list"});
    logged = readFileText(log);
    EXPECT_TRUE(contains(logged, " zav3ctl: list starts: no library found, COM1\n")) << logged;
    EXPECT_TRUE(contains(logged, " zav3ctl: list ended with status ")) << logged;
}

int failingSize(unsigned char, unsigned char) {
    return -1;
}
int failingRead(unsigned char, unsigned char, void*, int) {
    return -7;
}
int answeringInit(int) {
    return 0;
}
int failingEnd() {
    return 2;
}

// A phone that fails every call fills no log: the first failed calls of a command are kept,
// which say why, then one line that more failed.
TEST(LinkFailureLog, EveryFailedCallIsLoggedUpToABound) {
    TempFolder temp;
    const fs::path log = temp.path() / "zav3manager.log";
    PhoneLink link;
    link.setLog({log.string(), "zav3manager"});
    GbpEntryPoints entryPoints;
    entryPoints.InitGBPMode = answeringInit;
    entryPoints.EndGBPMode = failingEnd;
    entryPoints.ReadNVMFile = failingRead;
    entryPoints.GetNVMFileSize = failingSize;
    ASSERT_TRUE(link.bindEntryPoints(entryPoints));
    EXPECT_EQ(link.EndGBPMode(), 2);
    char buffer[16];
    for (int slot = 0; slot < 30; ++slot)
        EXPECT_EQ(link.ReadNVMFile(18, slot, buffer, sizeof buffer), -7);
    EXPECT_EQ(link.GetNVMFileSize(18, 40), -1);
    const std::string logged = readFileText(log);
    EXPECT_TRUE(contains(logged, " zav3manager: failed: EndGBPMode answered 2\n")) << logged;
    EXPECT_TRUE(contains(
        logged, " zav3manager: failed: ReadNVMFile of section 18-0 (size 16) answered -7\n"))
        << logged;
    EXPECT_TRUE(contains(logged, "ReadNVMFile of section 18-18 (size 16)")) << logged;
    EXPECT_FALSE(contains(logged, "ReadNVMFile of section 18-19 ")) << logged; // the 21st
    EXPECT_TRUE(contains(logged, " zav3manager: more calls failed; the log keeps the first 20 of "
                                 "a command\n"))
        << logged;
    EXPECT_FALSE(contains(logged, "GetNVMFileSize")) << logged;

    // A new command starts the count again.
    link.logFailuresAnew();
    EXPECT_EQ(link.GetNVMFileSize(18, 40), -1);
    EXPECT_TRUE(
        contains(readFileText(log), "failed: GetNVMFileSize of section 18-40 answered -1\n"));
}

} // namespace

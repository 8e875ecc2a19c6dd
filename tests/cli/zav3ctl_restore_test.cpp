// zav3ctl restore changes only what differs: every section is read first, one that already
// holds the backup's bytes is left alone, and --force writes them all.

#include "zav3ctl_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

class Zav3ctlRestore : public Zav3ctl {
protected:
    void SetUp() override {
        Zav3ctl::SetUp();
        ASSERT_EQ(run({"backup", backup.string()}).status, 0);
    }

    const fs::path backup = temp.path() / "backup";
};

TEST_F(Zav3ctlRestore, APhoneThatAlreadyMatchesGetsNoWrite) {
    const auto before = filesIn(memory);
    const Outcome restore = run({"restore", backup.string(), "--yes"});
    EXPECT_EQ(restore.status, 0) << restore.err;
    EXPECT_EQ(changes(restore.calls), Calls{});
    EXPECT_EQ(restore.err, EmulatedPhoneNote + "Restored 0 sections, 17 already matched; restored: none\n");
    EXPECT_EQ(filesIn(memory), before);
    // Each section is read whole, in a GBP mode period of its own.
    EXPECT_EQ(std::count(restore.calls.begin(), restore.calls.end(), "InitGBPMode(1)"), 17);
    EXPECT_NE(std::find(restore.calls.begin(), restore.calls.end(), "ReadNVMFile(18,19,30720)"),
              restore.calls.end());
}

TEST_F(Zav3ctlRestore, OnlyTheSectionsThatDifferAreWritten) {
    std::vector<std::uint8_t> changed = section("18-11.bin");
    changed[200] ^= 0xff;
    writeBytes(memory / "18-11.bin", changed);
    fs::remove(memory / "02-18.bin");
    const Outcome restore = run({"restore", backup.string(), "--yes"});
    EXPECT_EQ(restore.status, 0) << restore.err;
    EXPECT_EQ(changes(restore.calls), (Calls{"WriteNVMFile(18,11,5120)", "WriteNVMFile(2,18,12)"}));
    EXPECT_EQ(restore.err, EmulatedPhoneNote + "Restored 2 sections, 15 already matched; restored: 18-11, 2-18\n");
    EXPECT_EQ(section("18-11.bin"), readBytes(backup / "18-11.bin"));
    EXPECT_EQ(section("02-18.bin"), readBytes(backup / "02-18.bin"));

    // A section whose read fails cannot be compared: without a history to keep it in, it is
    // written, and then checked; with one, what it holds cannot be kept, and nothing is written.
    writeFileText(memory / "phone.cfg", "fail.read.18-10 = -7\n");
    const Outcome unkept = run({"restore", backup.string(), "--yes"});
    EXPECT_EQ(unkept.status, 1);
    EXPECT_EQ(changes(unkept.calls), Calls{});
    EXPECT_TRUE(has(unkept.err, "section 18-10 could not be read to keep what it holds in the "
                                "history; nothing was changed on the phone"))
        << unkept.err;
    const Outcome unread = run({"restore", backup.string(), "--yes", "--no-history"});
    writeFileText(memory / "phone.cfg", "");
    EXPECT_EQ(changes(unread.calls), Calls{"WriteNVMFile(18,10,6144)"});
    EXPECT_EQ(unread.status, 1) << "its read-back fails too: " << unread.err;
    // Every section is compared before the first write, so the sections that matched are all
    // named, and the one that failed is the only one not restored.
    EXPECT_TRUE(has(unread.err, "restoring section 18-10 failed: it could not be read back to "
                                "check it; restored before it: none; already matched: 18-9, "
                                "18-11, "))
        << unread.err;
    EXPECT_TRUE(has(unread.err, ", 2-18; not restored: 18-10\n")) << unread.err;
}

TEST_F(Zav3ctlRestore, ForceWritesEverySection) {
    const Outcome forced = run({"restore", backup.string(), "--yes", "--force"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(changes(forced.calls).size(), 17u);
    EXPECT_TRUE(has(forced.err, "Restored 17 sections, 0 already matched; restored: 18-9, "))
        << forced.err;
    EXPECT_EQ(run({"restore", backup.string(), "--force", "--dry-run"}).status, 2);
}

TEST_F(Zav3ctlRestore, AnEmptyFolderNameIsNoFolder) {
    // "" would otherwise be the current folder.
    const fs::path before = fs::current_path();
    fs::current_path(backup);
    struct Case {
        std::vector<std::string> args;
        const char* said;
    };
    const Case cases[] = {
        {{"restore", "", "--yes"}, "restore needs the name of a backup folder, not an empty one"},
        {{"verify", ""}, "verify needs the name of a backup folder"},
        {{"backup", ""}, "backup needs the name of a backup folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        const Outcome result = run(c.args);
        EXPECT_EQ(result.status, 2);
        EXPECT_TRUE(has(result.err, c.said)) << result.err;
        EXPECT_TRUE(result.calls.empty());
        EXPECT_TRUE(result.out.empty()) << result.out;
    }
    fs::current_path(before);
}

} // namespace

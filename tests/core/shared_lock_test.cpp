// The lock that the programs of every user take in one folder shared by all of them: one holder
// at a time, told by name (and, for another user's, by user and file); let go when the holder
// ends however it ends; and never kept from a user by what another user leaves in the folder.

#include "lock_holder_process.h"
#include "temp_folder.h"

#include "platform/lock_file.h"
#include "platform/shared_lock.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The files in the folder whose names start so.
std::vector<std::string> filesNamed(const fs::path& folder, const std::string& start) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 only matches at the start, so this keeps the names that begin with
        // start. Sorting gives a stable order to compare against.
        if (name.rfind(start, 0) == 0)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// lstat reads a link's own mode rather than its target's. Only the permission, setuid, setgid and
// sticky bits are kept, and 0 comes back when lstat fails.
unsigned modeOf(const fs::path& path) {
    struct stat about {};
    return ::lstat(path.c_str(), &about) == 0 ? about.st_mode & 07777 : 0;
}

// The lock's file is named from the lock name, the effective user id, sixteen hex digits and
// ".lock". It is the only file under that name after taking, with mode 0644 and the holder's text.
// A second taker of the same name gets heldBy instead of a lock, and another name is taken
// independently.
TEST(SharedLock, OneHolderAtATimeEachWithAFileOfItsOwnThatGoesWithIt) {
    TempFolder temp;
    const std::string folder = temp.path().string();
    const LockHolder self{"zav3ctl", currentProcessId()};
    SharedLock::Attempt held = SharedLock::take(folder, "zav3manager-COM1", self);
    ASSERT_TRUE(held.lock) << held.failure;
    const std::string own = fs::path(held.lock->path()).filename().string();
    EXPECT_TRUE(std::regex_match(
        own,
        std::regex("zav3manager-COM1\\." + std::to_string(::geteuid()) + "\\.[0-9a-f]{16}\\.lock")))
        << own;
    EXPECT_EQ(filesNamed(temp.path(), "zav3manager-COM1"), std::vector<std::string>{own})
        << "no draft left";
    EXPECT_EQ(modeOf(held.lock->path()), 0644u) << "every user's program reads who holds it";
    EXPECT_EQ(readFileText(held.lock->path()), LockFile::holderText(self));

    const SharedLock::Attempt second =
        SharedLock::take(folder, "zav3manager-COM1", {"zav3manager", currentProcessId()});
    EXPECT_FALSE(second.lock);
    ASSERT_TRUE(second.heldBy);
    EXPECT_EQ(*second.heldBy, self) << "this user's: no user or file named";
    EXPECT_EQ(SharedLock::holder(folder, "zav3manager-COM1"), self);
    EXPECT_TRUE(SharedLock::take(folder, "zav3manager-COM2", self).lock) << "another name";
    EXPECT_EQ(filesNamed(temp.path(), "zav3manager-COM1"), std::vector<std::string>{own})
        << "a refused taker leaves nothing";

    // Destroying the lock removes its file, after which nobody is named as holder and the name can
    // be taken again.
    held.lock.reset();
    EXPECT_TRUE(filesNamed(temp.path(), "zav3manager-COM1").empty());
    EXPECT_FALSE(SharedLock::holder(folder, "zav3manager-COM1"));
    EXPECT_TRUE(SharedLock::take(folder, "zav3manager-COM1", self).lock);
}

// LockHolderProcess holds the same lock from a separate process. Killing it leaves its file
// behind. The next take still succeeds, and afterwards only the taker's own file remains.
TEST(SharedLock, AKilledHoldersFileIsStaleAndTheNextTakerRemovesIt) {
    TempFolder temp;
    LockHolderProcess holder({"port", temp.path().string(), "1", "zav3ctl"}, temp.path());
    ASSERT_TRUE(holder.holds());
    SharedLock::Attempt attempt =
        SharedLock::take(temp.path().string(), "zav3manager-COM1", {"zav3manager", 1});
    ASSERT_TRUE(attempt.heldBy);
    EXPECT_EQ(*attempt.heldBy, (LockHolder{"zav3ctl", holder.processId()}));

    holder.kill();
    ASSERT_EQ(filesNamed(temp.path(), "zav3manager-COM1").size(), 1u) << "left behind";
    attempt = SharedLock::take(temp.path().string(), "zav3manager-COM1", {"zav3manager", 1});
    ASSERT_TRUE(attempt.lock) << attempt.failure;
    EXPECT_EQ(filesNamed(temp.path(), "zav3manager-COM1"),
              std::vector<std::string>{fs::path(attempt.lock->path()).filename().string()});
}

// Only the sticky 01777 folder is used. A 0777 folder, a regular file and a path never created are
// refused, with the path put in front of each message.
TEST(SharedLock, OnlyAFolderWhoseFilesOthersCannotRemoveIsUsed) {
    TempFolder temp;
    fs::create_directory(temp.path() / "open");
    fs::permissions(temp.path() / "open", fs::perms(0777));
    fs::create_directory(temp.path() / "sticky");
    fs::permissions(temp.path() / "sticky", fs::perms(01777));
    writeFileText(temp.path() / "file", "");
    struct Case {
        const char* folder;
        const char* failure; // empty when the lock is taken
    };
    const Case cases[] = {
        {"sticky", ""},
        {"open", ": every user may remove the files in it (it is not sticky)"},
        {"file", ": not a folder"},
        {"missing", ": No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const SharedLock::Attempt attempt =
            SharedLock::take(temp.file(c.folder), "zav3manager-COM1", {"zav3ctl", 1});
        EXPECT_EQ(attempt.failure, *c.failure ? temp.file(c.folder) + c.failure : "");
        EXPECT_EQ(bool(attempt.lock), !*c.failure);
    }
}

// What another user could leave under the lock's names in a folder everyone writes to: none of
// it keeps the lock from anyone, and nothing is written through a link.
void leaveSquats(const fs::path& folder) {
    writeFileText(folder / "target", "theirs");
    fs::create_symlink(folder / "target", folder / "zav3manager-COM1.0.0000000000000000.lock");
    ASSERT_EQ(::mkfifo((folder / "zav3manager-COM1.0.1111111111111111.lock").c_str(), 0600), 0);
    fs::create_directory(folder / "zav3manager-COM1.0.2222222222222222.lock");
    writeFileText(folder / "zav3manager-COM1.0.3333333333333333.lock", "1 init\n");
    fs::permissions(folder / "zav3manager-COM1.0.3333333333333333.lock", fs::perms(0));
    writeFileText(folder / "zav3manager-COM1.lock", "1 init\n"); // a fixed name of old
    fs::permissions(folder / "zav3manager-COM1.lock", fs::perms(0));
    writeFileText(folder / "zav3manager-COM1.new.4444444444444444", "");
}

TEST(SharedLock, NothingLeftUnderItsNamesKeepsItFromAnyone) {
    TempFolder temp;
    const fs::path folder = temp.path() / "shared";
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms(01777));
    leaveSquats(folder);

    SharedLock::Attempt attempt =
        SharedLock::take(folder.string(), "zav3manager-COM1", {"zav3ctl", currentProcessId()});
    // target keeping its text shows nothing was written through the link, and the FIFO still being
    // a FIFO shows it was not replaced.
    ASSERT_TRUE(attempt.lock) << attempt.failure;
    EXPECT_EQ(readFileText(folder / "target"), "theirs");
    EXPECT_TRUE(fs::is_fifo(folder / "zav3manager-COM1.0.1111111111111111.lock"));
}

// Another user's program, where this test may start one: as root, through setpriv.
class OtherUser : public ::testing::Test {
protected:
    // The test is skipped unless it runs as root with setpriv present. The temporary folder is
    // opened to 0755 so the user nobody can reach the sticky folder inside it.
    void SetUp() override {
        if (::geteuid() != 0 || !fs::exists("/usr/bin/setpriv"))
            GTEST_SKIP() << "needs root, to run a program as another user";
        fs::permissions(temp.path(), fs::perms(0755));
        fs::create_directory(folder);
        fs::permissions(folder, fs::perms(01777));
    }

    // lock_holder run as the user "nobody" (65534).
    std::unique_ptr<StartedProgram> holderAsNobody(const std::vector<std::string>& arguments) {
        // setpriv sets the real and effective user and group to 65534 and clears supplementary
        // groups before running LOCK_HOLDER with the given arguments.
        std::vector<std::string> command{"/usr/bin/setpriv", "--reuid=65534", "--regid=65534",
                                         "--clear-groups", LOCK_HOLDER};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return std::make_unique<StartedProgram>(command, temp.path());
    }

    TempFolder temp;
    const fs::path folder = temp.path() / "shared";
};

TEST_F(OtherUser, WhoseProgramHoldsItIsNamedWithTheUserAndTheFile) {
    auto nobody = holderAsNobody({"port", folder.string(), "1", "zav3ctl"});
    // The holder prints "held" once it has the lock, and the test waits up to ten seconds for
    // that.
    ASSERT_TRUE(nobody->waitForOutput("held\n", std::chrono::seconds(10))) << nobody->output();
    // Another user's holder is named with its program, process id, user name for 65534 and the
    // full path of its file, which carries 65534 in its name.
    const SharedLock::Attempt attempt =
        SharedLock::take(folder.string(), "zav3manager-COM1", {"zav3manager", 1});
    ASSERT_TRUE(attempt.heldBy) << attempt.failure;
    EXPECT_EQ(attempt.heldBy->program, "zav3ctl");
    EXPECT_EQ(attempt.heldBy->processId, nobody->processId());
    EXPECT_EQ(attempt.heldBy->user, userNameOf(65534));
    const auto files = filesNamed(folder, "zav3manager-COM1.65534.");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(attempt.heldBy->file, (folder / files.front()).string());
}

TEST_F(OtherUser, WhatAnotherUserLeavesInTheFolderKeepsNoOneFromIt) {
    // Left by root, whose files in a sticky folder nobody else may remove, open or replace.
    leaveSquats(folder);
    // root's holder is killed, so its stale file stays in the sticky folder. nobody can remove
    // neither that file nor the squats, so taking the lock must succeed around all of them.
    LockHolderProcess mine({"port", folder.string(), "1", "zav3manager"}, temp.path());
    ASSERT_TRUE(mine.holds());
    mine.kill(); // its file, root's, stays behind: stale

    auto nobody = holderAsNobody({"port", folder.string(), "1", "zav3ctl"});
    EXPECT_TRUE(nobody->waitForOutput("held\n", std::chrono::seconds(10)))
        << nobody->output() << nobody->errors();
    EXPECT_EQ(readFileText(folder / "target"), "theirs");
}

} // namespace
